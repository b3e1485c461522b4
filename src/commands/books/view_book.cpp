/*
 * Shows one book. read_book takes the author's book fetched through fetch_author_book and copies
 * each expected field, type-checked, into a JSON object. view_book prints that object as it is for
 * --json, or turns it into detail lines. member, text_of and money_of read the object for those
 * lines, treating a missing key as null.
 */
#include "commands/books/view_book.hpp"

#include <optional>
#include <string>
#include <utility>

#include "graphql/author_book.hpp"
#include "json/record_reader.hpp"
#include "output/print.hpp"

namespace folimar::commands::books {
namespace {

using json::Json;
using json::RecordReader;

// Copies one field into the object under the same name: a required field always gets a value of T,
// and an optional one gets null when the reader leaves it empty.
template <class T>
void copy_field(RecordReader& record, Json& book, std::string_view name, bool required) {
    if (required) {
        // The value starts value-initialised, such as 0 or an empty string, so the object gets a T
        // even if the reader doesn't fill it.
        T value{};
        record.field(name, value);
        book[std::string(name)] = std::move(value);
    } else {
        std::optional<T> value;
        record.field(name, value);
        book[std::string(name)] = value ? Json(std::move(*value)) : Json(nullptr);
    }
}

// CliBookAuthorBook, kept as the JSON object that both outputs read: the
// reader checks every field's type and fills the object as it goes.
Result<Json, std::string> read_book(const Json& value) {
    RecordReader record(value, "CliBookAuthorBook");
    Json book = Json::object();
    copy_field<std::string>(record, book, "slug", true);
    copy_field<std::string>(record, book, "title", true);
    copy_field<std::string>(record, book, "subtitle", false);
    copy_field<std::string>(record, book, "authorString", true);
    copy_field<std::string>(record, book, "landingPagePath", true);
    copy_field<std::string>(record, book, "lastPublishedAt", false);
    // Counts are read as 64-bit integers and prices and revenue as doubles, so the JSON output
    // keeps those number types.
    copy_field<std::int64_t>(record, book, "pageCount", false);
    copy_field<std::int64_t>(record, book, "pageCountPublished", false);
    copy_field<std::int64_t>(record, book, "wordCount", false);
    copy_field<std::int64_t>(record, book, "wordCountPublished", false);
    copy_field<double>(record, book, "minimumPaidPrice", true);
    copy_field<double>(record, book, "suggestedPrice", true);
    copy_field<std::int64_t>(record, book, "totalCopiesSold", true);
    copy_field<double>(record, book, "totalRevenue", false);
    copy_field<std::string>(record, book, "pdfPreviewUrl", false);
    copy_field<std::string>(record, book, "epubPreviewUrl", false);
    copy_field<std::string>(record, book, "pdfPublishedUrl", false);
    copy_field<std::string>(record, book, "epubPublishedUrl", false);
    copy_field<std::string>(record, book, "lastJobError", false);
    return record.finish(std::move(book));
}

const Json& member(const Json& book, std::string_view key) {
    // A static null gives a reference that stays valid to return for a missing key.
    static const Json null;
    const auto found = book.find(key);
    return found == book.end() ? null : *found;
}

std::string text_of(const Json& book, std::string_view key) {
    return output::cell_text(member(book, key));
}
std::string money_of(const Json& book, std::string_view key) {
    return output::money_cell(member(book, key));
}

}  // namespace

std::string published_pair(const json::Json& book, std::string_view value_key,
                           std::string_view published_key) {
    std::string pair = text_of(book, value_key);
    pair.append(" (published: ").append(text_of(book, published_key)).append(")");
    return pair;
}

// The fetch fails before anything is written, so a missing book prints nothing.
Status view_book(Context& context, const cli::View& args) {
    FOLIMAR_TRY_ASSIGN(const Json book,
                       graphql::fetch_author_book(context, graphql::operations::book, args.slug, read_book));
    // The writer is made once and used by both output forms.
    const auto write = output::stdout_writer(context.system);
    if (context.json) {
        output::print_json(write, book);
        return {};
    }
    // The URL is the configured host followed by the landing page path. read_book always sets that
    // key as a string, so the lookup and get below find it.
    std::string url = context.host;
    url.append(book["landingPagePath"].get<std::string>());
    // Every value goes through the cell or money text of the object's member, so an absent
    // optional field shows whatever those functions give for null.
    output::print_details(write, {
                                     {"Title", text_of(book, "title")},
                                     {"Subtitle", text_of(book, "subtitle")},
                                     {"Author", text_of(book, "authorString")},
                                     {"URL", url},
                                     {"Last published", text_of(book, "lastPublishedAt")},
                                     {"Pages", published_pair(book, "pageCount", "pageCountPublished")},
                                     {"Words", published_pair(book, "wordCount", "wordCountPublished")},
                                     {"Minimum price", money_of(book, "minimumPaidPrice")},
                                     {"Suggested price", money_of(book, "suggestedPrice")},
                                     {"Copies sold", text_of(book, "totalCopiesSold")},
                                     {"Revenue", money_of(book, "totalRevenue")},
                                     {"Preview PDF", text_of(book, "pdfPreviewUrl")},
                                     {"Preview EPUB", text_of(book, "epubPreviewUrl")},
                                     {"Published PDF", text_of(book, "pdfPublishedUrl")},
                                     {"Published EPUB", text_of(book, "epubPublishedUrl")},
                                     {"Last build error", text_of(book, "lastJobError")},
                                 });
    return {};
}

}  // namespace folimar::commands::books
