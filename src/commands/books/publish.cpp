/*
 * Publishes a book. run_publish reads any release notes and fetches the book's id and current
 * HTML-version setting. It then builds the mutation variables with publish_variables, starts the
 * publish and follows its job. The lookup has to come before the mutation because
 * enableHtmlVersion is always sent and defaults to the book's current value.
 */
#include "commands/books/publish.hpp"

#include <utility>

#include "context/argument_text.hpp"
#include "graphql/author_book.hpp"
#include "graphql/payload_mutation.hpp"
#include "jobs/follow_job.hpp"
#include "json/record_reader.hpp"
#include "output/print.hpp"
#include "text/unicode.hpp"

namespace folimar::commands::books {
namespace {

using json::Json;
using json::RecordReader;

struct CliBookForPublishAuthorBook {
    std::string id;
    bool enable_html_version = false;
};

Result<CliBookForPublishAuthorBook, std::string> read_book(const Json& value) {
    RecordReader record(value, "CliBookForPublishAuthorBook");
    CliBookForPublishAuthorBook book;
    record.field("id", book.id);
    record.field("enableHtmlVersion", book.enable_html_version);
    return record.finish(std::move(book));
}

}  // namespace

json::Json publish_variables(const cli::PublishArgs& args, const std::string& book_id, bool html_version_now,
                             const std::optional<std::string>& release_notes) {
    bool html_version = html_version_now;
    // --html-version is checked last, so when both flags are given the HTML version is turned on.
    if (args.no_html_version) html_version = false;
    if (args.html_version) html_version = true;
    Json variables{
        {"bookId", book_id}, {"emailReaders", args.email_readers}, {"enableHtmlVersion", html_version}};
    if (release_notes) variables["releaseNotes"] = *release_notes;
    if (args.note) {
        // A note made only of whitespace is left out, and a kept note is sent trimmed: "  hi "
        // goes as "hi".
        const std::string_view note = text::trim(*args.note);
        if (!note.empty()) variables["authorNote"] = std::string(note);
    }
    if (args.percent_complete) variables["percentComplete"] = *args.percent_complete;
    // Each of these keys is added only when its flag is set, always with the same fixed value, so
    // an unset flag sends no key.
    if (args.with_translations) variables["republishTranslations"] = true;
    if (args.no_pdf) variables["publishPdf"] = false;
    if (args.no_epub) variables["publishEpub"] = false;
    return variables;
}

Status run_publish(Context& context, cli::PublishArgs args) {
    // The release notes come from the text or the file through optional_text and are read before
    // any request, so a read failure stops the run early.
    FOLIMAR_TRY_ASSIGN(const std::optional<std::string> release_notes,
                       optional_text(context.system, args.release_notes, args.release_notes_file));
    FOLIMAR_TRY_ASSIGN(
        const CliBookForPublishAuthorBook book,
        graphql::fetch_author_book(context, graphql::operations::book_for_publish, args.slug, read_book));
    FOLIMAR_TRY(graphql::run_payload_mutation(
        context, graphql::operations::publish_book,
        publish_variables(args, book.id, book.enable_html_version, release_notes),
        {"generation", "publishBook"}, graphql::publish_fallback));
    std::string line = "Publishing ";
    line.append(args.slug).append(args.email_readers ? " (readers will be emailed)." : ".");
    output::print_status(context.system, line);
    return jobs::follow_job(context, args.slug, args.wait.timeout, args.wait.wait, "Publish", true);
}

}  // namespace folimar::commands::books
