/*
 * Starts previews. run_preview hands a --file to preview_file, or else starts a whole-book or
 * subset preview. Both paths resolve the book id, run the preview mutation, print a status line
 * and then follow the job. preview_file reads and checks the text before looking the book up, so
 * an empty input fails without any request.
 */
#include "commands/books/preview.hpp"

#include <string>
#include <utility>

#include "commands/books/book_id.hpp"
#include "context/argument_text.hpp"
#include "context/path_name.hpp"
#include "graphql/payload_mutation.hpp"
#include "jobs/follow_job.hpp"
#include "output/print.hpp"
#include "text/unicode.hpp"

namespace folimar::commands::books {
namespace {

using json::Json;

std::string input_name(const std::string& path) {
    // Messages name "-" as stdin; any other path gets its display name.
    return path == "-" ? "stdin" : display_name(path);
}

Status preview_file(Context& context, const cli::PreviewArgs& args, const std::string& path) {
    FOLIMAR_TRY_ASSIGN(std::string content, read_input(context.system, path));
    const std::string name = input_name(path);
    // Text made only of whitespace counts as empty too.
    if (text::trim(content).empty()) {
        return fail(usage_error(name + " is empty: there's nothing to preview."));
    }
    FOLIMAR_TRY_ASSIGN(std::string book_id, fetch_book_id(context, args.slug));
    FOLIMAR_TRY(
        graphql::run_payload_mutation(context, graphql::operations::preview_file,
                                      Json{{"bookId", std::move(book_id)}, {"content", std::move(content)}},
                                      {"author", "previewSingleBook"}, graphql::preview_fallback));
    output::print_status(context.system, "Previewing " + name + " for " + args.slug + ".");
    return jobs::follow_job(context, args.slug, args.wait.timeout, args.wait.wait, "The single-file preview",
                            false);
}

}  // namespace

Status run_preview(Context& context, cli::PreviewArgs args) {
    if (args.file) return preview_file(context, args, *args.file);
    FOLIMAR_TRY_ASSIGN(std::string book_id, fetch_book_id(context, args.slug));
    // The whole-book mutation sends subset as a boolean and reads its payload under
    // generation.previewBook, while a file preview reads author.previewSingleBook.
    FOLIMAR_TRY(graphql::run_payload_mutation(context, graphql::operations::preview_book,
                                              Json{{"bookId", std::move(book_id)}, {"subset", args.subset}},
                                              {"generation", "previewBook"}, graphql::preview_fallback));
    std::string line = args.subset ? "Subset preview of " : "Preview of ";
    line.append(args.slug).append(" started.");
    output::print_status(context.system, line);
    return jobs::follow_job(context, args.slug, args.wait.timeout, args.wait.wait, "Preview", true);
}

}  // namespace folimar::commands::books
