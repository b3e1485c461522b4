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

// Reads the book of a CliRoyalties answer; gives the reader's message at
// the first field that doesn't fit.
Result<CliRoyaltiesAuthorBook, std::string> read_royalties_book(const json::Json& value);

}  // namespace folimar::commands::sales
