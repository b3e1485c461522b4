/*
 * Reads a CliRoyalties book record into CliRoyaltiesAuthorBook one field at a time, each JSON name
 * bound to its member, with the record name given to the reader; finish hands back the filled book
 * or the reader's error.
 */
#include "commands/sales/royalties_records.hpp"

#include <utility>

#include "json/record_reader.hpp"

namespace folimar::commands::sales {

Result<CliRoyaltiesAuthorBook, std::string> read_royalties_book(const json::Json& value) {
    json::RecordReader record(value, "CliRoyaltiesAuthorBook");
    CliRoyaltiesAuthorBook book;
    record.field("totalRoyalties", book.total_royalties);
    record.field("royaltiesBundled", book.royalties_bundled);
    record.field("royaltiesUnbundled", book.royalties_unbundled);
    record.field("lastWeekRoyalties", book.last_week_royalties);
    record.field("totalRevenue", book.total_revenue);
    record.field("totalCopiesSold", book.total_copies_sold);
    record.field("numCopiesSoldBundled", book.num_copies_sold_bundled);
    record.field("numCopiesSoldUnbundled", book.num_copies_sold_unbundled);
    return record.finish(std::move(book));
}

}  // namespace folimar::commands::sales
