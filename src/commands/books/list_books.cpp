/*
 * Lists the account's books. fetch_identity_user returns the current user's four state lists,
 * which read_current_user and read_book type-check into records. kept_books then filters them by
 * state and drops repeated slugs, and list_books prints the result as a JSON array or a table.
 */
#include "commands/books/list_books.hpp"

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphql/identity_user.hpp"
#include "json/nullable.hpp"
#include "json/record_reader.hpp"
#include "output/print.hpp"

namespace folimar::commands::books {
namespace {

using json::Json;
using json::RecordReader;

// subtitle and last_published_at are optional, and book_to_json writes them as null when they hold
// nothing.
struct CliBookListFields {
    std::string slug;
    std::string title;
    std::optional<std::string> subtitle;
    std::string state;
    std::string sync_mode;
    std::string landing_page_path;
    std::optional<std::string> last_published_at;
};

// The four lists in the order of the state values.
using CliBooksIdentityCurrentUser = std::array<std::vector<CliBookListFields>, 4>;

Result<CliBookListFields, std::string> read_book(const Json& value) {
    RecordReader record(value, "CliBookListFields");
    CliBookListFields book;
    record.field("slug", book.slug);
    record.field("title", book.title);
    record.field("subtitle", book.subtitle);
    record.field("state", book.state);
    record.field("syncMode", book.sync_mode);
    record.field("landingPagePath", book.landing_page_path);
    record.field("lastPublishedAt", book.last_published_at);
    return record.finish(std::move(book));
}

Result<CliBooksIdentityCurrentUser, std::string> read_current_user(const Json& value) {
    RecordReader record(value, "CliBooksIdentityCurrentUser");
    CliBooksIdentityCurrentUser lists;
    // Index i holds the list of the state whose numeric value is i, which kept_books relies on
    // when it compares the requested state with the index.
    record.field("published", lists[0], json::list_of(read_book));
    record.field("unpublished", lists[1], json::list_of(read_book));
    record.field("stealthed", lists[2], json::list_of(read_book));
    record.field("retired", lists[3], json::list_of(read_book));
    return record.finish(std::move(lists));
}

// A book listed under two states is shown once, under the first.
std::vector<CliBookListFields> kept_books(CliBooksIdentityCurrentUser lists,
                                          std::optional<cli::BookState> state) {
    std::vector<CliBookListFields> kept;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // With a state given, only its list is scanned: a state whose value is 2, for example,
        // keeps only the stealthed list.
        if (state && static_cast<std::size_t>(*state) != i) continue;
        for (CliBookListFields& book : lists[i]) {
            // set::insert returns false for a slug already kept, so a book in both the published
            // and retired lists appears once, as its published entry with that entry's state.
            if (seen.insert(book.slug).second) kept.push_back(std::move(book));
        }
    }
    return kept;
}

Json book_to_json(const CliBookListFields& book) {
    return Json{{"slug", book.slug},
                {"title", book.title},
                {"subtitle", json::or_null(book.subtitle)},
                {"state", book.state},
                {"syncMode", book.sync_mode},
                {"landingPagePath", book.landing_page_path},
                {"lastPublishedAt", json::or_null(book.last_published_at)}};
}

}  // namespace

Status list_books(Context& context, std::optional<cli::BookState> state) {
    FOLIMAR_TRY_ASSIGN(
        CliBooksIdentityCurrentUser lists,
        graphql::fetch_identity_user(context, graphql::operations::books, Json(nullptr), read_current_user));
    // The lists are moved in so kept_books can move the books out instead of copying them.
    const std::vector<CliBookListFields> books = kept_books(std::move(lists), state);
    if (context.json) {
        Json array = Json::array();
        for (const CliBookListFields& book : books) array.push_back(book_to_json(book));
        output::print_json(output::stdout_writer(context.system), array);
        return {};
    }
    std::vector<output::Row> rows;
    rows.reserve(books.size());
    for (const CliBookListFields& book : books) {
        // The title is passed through cell_text as a JSON string, while the other text columns go
        // into the row as they are.
        rows.push_back({book.slug, book.state, book.sync_mode, output::date_cell(book.last_published_at),
                        output::cell_text(Json(book.title))});
    }
    output::print_table(context.system, {"Slug", "State", "Mode", "Last published", "Title"}, std::move(rows),
                        "No books found.");
    return {};
}

}  // namespace folimar::commands::books
