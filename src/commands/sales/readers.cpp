/*
 * Runs `folimar readers`: run_readers visits the subcommand, sending an emails record to
 * run_emails and the other record to the interested-readers fetch. run_emails checks that exactly
 * one of a slug and --all was given, then fetches either the book's customer list or the account's
 * reader emails, and print_reader_emails writes them. Each fetch reads its answer with a small
 * reader that required_field builds around one list field.
 */
#include "commands/sales/readers.hpp"

#include <optional>
#include <utility>
#include <variant>

#include "graphql/author_book.hpp"
#include "graphql/identity_user.hpp"
#include "json/nullable.hpp"
#include "json/record_reader.hpp"
#include "output/print.hpp"
#include "text/join.hpp"

namespace folimar::commands::sales {
namespace {

using json::Json;
using json::RecordReader;

// A reader of a record that holds one required field, read by read.
template <class T, class Read>
auto required_field(std::string_view record_name, std::string_view field, Read read) {
    // The lambda copies the string_views, so they must point at storage that outlives it; every
    // call here passes string literals.
    return [record_name, field, read](const Json& value) -> Result<T, std::string> {
        RecordReader record(value, record_name);
        T out{};
        record.field(field, out, read);
        return record.finish(std::move(out));
    };
}

using Emails = std::vector<std::string>;
// One reader for every list of strings read below, from the book and from the account alike.
const auto read_emails = json::list_of(json::read_string);

// CliBookReaderEmails: author.book.customersList.
Result<Emails> fetch_book_emails(Context& context, const std::string& slug) {
    return graphql::fetch_author_book(
        context, graphql::operations::book_reader_emails, slug,
        required_field<Emails>("CliBookReaderEmailsAuthorBook", "customersList", read_emails));
}

// CliAccountReaderEmails: identity.currentUser.readerEmails.
Result<Emails> fetch_account_emails(Context& context, cli::ReadersKind kind) {
    // The kind is sent by name as the query's type variable; a missing --type arrives here as
    // ReadersKind::all.
    return graphql::fetch_identity_user(
        context, graphql::operations::account_reader_emails, Json{{"type", cli::name_of(kind)}},
        required_field<Emails>("CliAccountReaderEmailsIdentityCurrentUser", "readerEmails", read_emails));
}

// Name and email are optional; share_email_with_author starts false and decides in
// print_interested whether the person is shown.
struct PossibleReader {
    std::optional<std::string> name;
    std::optional<std::string> email;
    bool share_email_with_author = false;
};
using PossibleReaders = std::vector<PossibleReader>;

Result<PossibleReader, std::string> read_possible_reader(const Json& value) {
    RecordReader record(value, "CliInterestedReadersAuthorBookPossibleReaders");
    PossibleReader reader;
    record.field("name", reader.name);
    record.field("email", reader.email);
    record.field("shareEmailWithAuthor", reader.share_email_with_author);
    return record.finish(std::move(reader));
}

// CliInterestedReaders: author.book.possibleReaders.
Result<PossibleReaders> fetch_interested(Context& context, const std::string& slug) {
    return graphql::fetch_author_book(
        context, graphql::operations::interested_readers, slug,
        required_field<PossibleReaders>("CliInterestedReadersAuthorBook", "possibleReaders",
                                        json::list_of(read_possible_reader)));
}

void print_interested(Context& context, const PossibleReaders& readers) {
    Json objects = Json::array();
    for (const PossibleReader& reader : readers) {
        // People who did not agree to share are dropped before either output form is built.
        if (!reader.share_email_with_author) continue;
        objects.push_back(Json{{"name", json::or_null(reader.name)}, {"email", json::or_null(reader.email)}});
    }
    // The JSON objects are built first, so the table reads the same filtered values, with a
    // missing name or email as null.
    if (context.json) {
        output::print_json(output::stdout_writer(context.system), objects);
        return;
    }
    std::vector<output::Row> rows;
    rows.reserve(objects.size());
    for (const Json& object : objects) {
        rows.push_back({output::cell_text(object["email"]), output::cell_text(object["name"])});
    }
    output::print_table(context.system, {"Email", "Name"}, std::move(rows), "Nobody yet.");
}

Status run_emails(Context& context, const cli::Emails& args) {
    // The two are equal only for both or neither: a slug with --all, or no slug and no --all, is a
    // usage error.
    if (args.slug.has_value() == args.all) return fail(usage_error("Give a book's slug, or --all."));
    Emails emails;
    if (args.slug) {
        FOLIMAR_TRY_ASSIGN(emails, fetch_book_emails(context, *args.slug));
    } else {
        FOLIMAR_TRY_ASSIGN(emails, fetch_account_emails(context, args.kind.value_or(cli::ReadersKind::all)));
    }
    print_reader_emails(context, emails);
    return {};
}

}  // namespace

void print_reader_emails(Context& context, const std::vector<std::string>& emails) {
    if (context.json) {
        output::print_json(output::stdout_writer(context.system), Json(emails));
        return;
    }
    // The addresses as received, so a script reads exactly what readers
    // shared; the console keeps their control characters off a terminal.
    if (!emails.empty()) context.system.write_stdout(text::join(emails, "\n") + "\n");
    // The count goes through print_status, so piped output holds only addresses; 1 gives "1
    // reader." and 0 gives "0 readers.".
    if (context.system.stdout_is_terminal()) {
        const std::size_t n = emails.size();
        output::print_status(context.system, std::to_string(n) + (n == 1 ? " reader." : " readers."));
    }
}

Status run_readers(Context& context, const cli::ReadersArgs& args) {
    return std::visit(
        [&](const auto& action) -> Status {
            using Action = std::decay_t<decltype(action)>;
            // Any other alternative is read as carrying a slug and lists the interested readers.
            if constexpr (std::is_same_v<Action, cli::Emails>) {
                return run_emails(context, action);
            } else {
                FOLIMAR_TRY_ASSIGN(const PossibleReaders readers, fetch_interested(context, action.slug));
                print_interested(context, readers);
                return {};
            }
        },
        args.command);
}

}  // namespace folimar::commands::sales
