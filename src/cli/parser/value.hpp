#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace folimar::cli::parser {

// The position of a value in its argument's list of possible values.
struct Choice {
    std::size_t index = 0;

    friend bool operator==(const Choice&, const Choice&) = default;
};

// A parsed argument value, tagged with its type so that a reader asking for
// another type is caught as a disagreement between definition and reader.
using Value = std::variant<bool, std::string, std::filesystem::path, std::uint64_t, std::int64_t, double,
                           std::pair<std::string, std::string>, std::pair<std::string, double>, Choice>;

// The name of a value type as the disagreement message shows it.
template <class T>
constexpr std::string_view value_type_name() {
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, std::string>)
        return "text";
    else if constexpr (std::is_same_v<T, std::filesystem::path>)
        return "path";
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return "u64";
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return "i64";
    else if constexpr (std::is_same_v<T, double>)
        return "f64";
    else if constexpr (std::is_same_v<T, std::pair<std::string, std::string>>)
        return "(text, text)";
    else if constexpr (std::is_same_v<T, std::pair<std::string, double>>)
        return "(text, f64)";
    else
        return "choice";
}

std::string_view value_type_name(const Value& value);

}  // namespace folimar::cli::parser
