#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "json/json.hpp"

namespace folimar::commands::sales {

// A book's royalty and sales totals, as CliRoyalties selects them; the
// amounts exactly as the service gives them.
struct CliRoyaltiesAuthorBook {
    std::optional<double> total_royalties;
    double royalties_bundled = 0;
    double royalties_unbundled = 0;
    std::optional<double> last_week_royalties;
    std::optional<double> total_revenue;
    std::int64_t total_copies_sold = 0;
    std::int64_t num_copies_sold_bundled = 0;
    std::int64_t num_copies_sold_unbundled = 0;
};

struct CliRoyaltiesAuthor {
    std::optional<CliRoyaltiesAuthorBook> book;  // absent: no such book of this author
};

// Reads the value under data.author of a CliRoyalties answer; a null or
// missing book is an author without one. Gives the reader's message at the
// first field that doesn't fit.
Result<CliRoyaltiesAuthor, std::string> read_royalties_author(const json::Json& value);

}  // namespace folimar::commands::sales
