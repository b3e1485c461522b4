#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace folimar::cli {

// `sales`.
struct SalesArgs {
    std::string slug{};
    std::optional<std::uint32_t> page{};  // at least 1; never with `all`
    bool all = false;                     // fetch every page
    std::optional<std::string> email{};   // as typed, not checked

    friend bool operator==(const SalesArgs&, const SalesArgs&) = default;
};

// The value of `readers emails --type`.
enum class ReadersKind : std::uint8_t { all, book, course };

constexpr std::string_view name_of(ReadersKind kind) {
    switch (kind) {
        case ReadersKind::all:
            return "all";
        case ReadersKind::book:
            return "book";
        case ReadersKind::course:
            return "course";
    }
    return {};
}

// `readers emails`: exactly one of a slug and `all`.
struct Emails {
    std::optional<std::string> slug{};  // absent exactly when `all` is true
    bool all = false;                   // readers of everything the author published
    std::optional<ReadersKind> kind{};  // only with `all`

    friend bool operator==(const Emails&, const Emails&) = default;
};

// `readers interested`.
struct Interested {
    std::string slug{};

    friend bool operator==(const Interested&, const Interested&) = default;
};

using ReadersAction = std::variant<Emails, Interested>;

// `readers`: a subcommand is required.
struct ReadersArgs {
    ReadersAction command{};

    friend bool operator==(const ReadersArgs&, const ReadersArgs&) = default;
};

}  // namespace folimar::cli
