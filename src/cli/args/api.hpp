#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace folimar::cli {

using KeyValue = std::pair<std::string, std::string>;

// `api graphql`.
struct GraphqlArgs {
    std::string query{};                 // the text, "@FILE" or "-" for stdin
    std::vector<KeyValue> raw_fields{};  // -f: string variables, in order
    std::vector<KeyValue> fields{};      // -F: typed variables, values as typed
    std::optional<std::string> operation_name{};

    friend bool operator==(const GraphqlArgs&, const GraphqlArgs&) = default;
};

using ApiAction = std::variant<GraphqlArgs>;

// The value of `api -X`, matched ignoring case; its name is the method sent.
enum class HttpMethod : std::uint8_t { get, post, put, patch, delete_ };

constexpr std::string_view name_of(HttpMethod method) {
    switch (method) {
        case HttpMethod::get:
            return "GET";
        case HttpMethod::post:
            return "POST";
        case HttpMethod::put:
            return "PUT";
        case HttpMethod::patch:
            return "PATCH";
        case HttpMethod::delete_:
            return "DELETE";
    }
    return {};
}

// The REST form of `api`: everything absent or empty with the subcommand.
struct RestArgs {
    std::optional<std::string> path{};
    std::optional<HttpMethod> method{};  // absent: POST with fields or input, else GET
    std::vector<KeyValue> fields{};      // never together with `input`
    std::optional<std::string> input{};  // a JSON body file, "-" for stdin

    friend bool operator==(const RestArgs&, const RestArgs&) = default;
};

// `api`.
struct ApiArgs {
    std::optional<ApiAction> command{};
    RestArgs rest{};

    friend bool operator==(const ApiArgs&, const ApiArgs&) = default;
};

// `update` (a record of its own beside `coupons::UpdateArgs`).
struct UpdateArgs {
    bool check = false;  // only say whether a newer version exists

    friend bool operator==(const UpdateArgs&, const UpdateArgs&) = default;
};

}  // namespace folimar::cli
