#include "json/json.hpp"

#include <algorithm>

namespace folimar::json {
namespace {

struct TooDeep {};

// The deepest nesting of arrays and objects in the text, counting brackets
// outside strings as the parser meets them. Over any prefix that the parser
// reads it agrees with the parser, so a text within the limit can't make
// the parser go deeper.
int deepest_nesting(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

Json parse_plain(std::string_view text) { return Json::parse(text.begin(), text.end()); }

// Stops at the first level beyond the limit, so a deep text never gets
// built; the callback makes it several times slower than parse_plain.
Json parse_limited(std::string_view text) {
    int depth = 0;
    const Json::parser_callback_t limit_depth = [&depth](int, Json::parse_event_t event, Json&) {
        if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
            if (++depth > max_depth) throw TooDeep{};
        } else if (event == Json::parse_event_t::object_end || event == Json::parse_event_t::array_end) {
            --depth;
        }
        return true;
    };
    return Json::parse(text.begin(), text.end(), limit_depth);
}

}  // namespace

Result<Json, std::string> parse(std::string_view text) {
    try {
        // Every answer is parsed, so the common case must not pay for the
        // depth callback.
        Json value = deepest_nesting(text) <= max_depth ? parse_plain(text) : parse_limited(text);
        if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
            const std::string_view before = text.substr(0, nul);
            const auto line_end = before.rfind('\n');
            const std::size_t line =
                1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
            const std::size_t column = line_end == std::string_view::npos ? nul + 1 : nul - line_end;
            std::string message = "parse error at line ";
            message.append(std::to_string(line))
                .append(", column ")
                .append(std::to_string(column))
                .append(": ");
            return Unexpected(message.append(nul_byte_reason));
        }
        return value;
    } catch (const Json::exception& error) {
        return Unexpected(without_library_tag(error.what()));
    } catch (const TooDeep&) {
        return Unexpected("nesting deeper than " + std::to_string(max_depth) + " levels");
    }
}

std::string without_library_tag(std::string message) {
    if (message.starts_with('[')) {
        const auto end = message.find("] ");
        if (end != std::string::npos) message.erase(0, end + 2);
    }
    return message;
}

std::string compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string pretty(const Json& value) {
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace folimar::json
