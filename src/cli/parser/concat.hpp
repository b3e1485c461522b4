#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace folimar::cli::parser {

// Joins the pieces into one string sized once. The parser builds its texts
// this way rather than with `"literal" + std::string`, whose inlined form
// makes GCC 12 report false overlaps (-Wrestrict) in optimised builds.
inline std::string concat(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    std::string text;
    text.reserve(size);
    for (std::string_view piece : pieces) text.append(piece);
    return text;
}

}  // namespace folimar::cli::parser
