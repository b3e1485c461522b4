/*
 * Runs `folimar royalties`: fetches the book's totals with the royalties operation, turns them
 * into one JSON object, and prints either that object or detail rows read back from it.
 */
#include "commands/sales/run_royalties.hpp"

#include "commands/sales/royalties_records.hpp"
#include "graphql/author_book.hpp"
#include "json/nullable.hpp"
#include "output/print.hpp"

namespace folimar::commands::sales {
namespace {

using json::Json;

// Amounts go through finite_or_null while the copy counts pass unchanged; the keys are the names
// the service used.
Json royalties_to_json(const CliRoyaltiesAuthorBook& book) {
    return Json{{"totalRoyalties", json::finite_or_null(book.total_royalties)},
                {"royaltiesBundled", json::finite_or_null(book.royalties_bundled)},
                {"royaltiesUnbundled", json::finite_or_null(book.royalties_unbundled)},
                {"lastWeekRoyalties", json::finite_or_null(book.last_week_royalties)},
                {"totalRevenue", json::finite_or_null(book.total_revenue)},
                {"totalCopiesSold", book.total_copies_sold},
                {"numCopiesSoldBundled", book.num_copies_sold_bundled},
                {"numCopiesSoldUnbundled", book.num_copies_sold_unbundled}};
}

}  // namespace

Status run_royalties(Context& context, const cli::SlugArg& args) {
    // Runs the royalties operation for the slug and reads the book with read_royalties_book; any
    // failure returns here, so nothing is printed.
    FOLIMAR_TRY_ASSIGN(
        const CliRoyaltiesAuthorBook book,
        graphql::fetch_author_book(context, graphql::operations::royalties, args.slug, read_royalties_book));
    // Built once for both outputs, so the text and --json show the same values.
    const Json totals = royalties_to_json(book);
    // Made before the branch because both the JSON and the detail output write through it.
    const auto write = output::stdout_writer(context.system);
    if (context.json) {
        output::print_json(write, totals);
        return {};
    }
    // The text reads the object back, so an amount that JSON shows as null
    // shows as "-".
    output::print_details(write, {{"Royalties", output::money_cell(totals["totalRoyalties"])},
                                  {"  in bundles", output::money_cell(totals["royaltiesBundled"])},
                                  {"  on its own", output::money_cell(totals["royaltiesUnbundled"])},
                                  {"Last 7 days", output::money_cell(totals["lastWeekRoyalties"])},
                                  {"Revenue", output::money_cell(totals["totalRevenue"])},
                                  {"Copies sold", output::cell_text(totals["totalCopiesSold"])},
                                  {"  in bundles", output::cell_text(totals["numCopiesSoldBundled"])},
                                  {"  on its own", output::cell_text(totals["numCopiesSoldUnbundled"])}});
    return {};
}

}  // namespace folimar::commands::sales
