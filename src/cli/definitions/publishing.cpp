/*
 * Defines and reads the arguments of the book jobs: preview, publish, job and upload. preview,
 * publish and upload end with define_wait_args, so --wait and --timeout come after each command's
 * own arguments, and their readers fill args.wait through read_wait_args from the same matches.
 * job declares its own --wait flag and no timeout. Each reader must use the ids its definer
 * registered.
 */
#include "cli/definitions/publishing.hpp"

namespace folimar::cli::definitions {
namespace {

// Keep these entries in Edition's order, since read_choice casts the choice index straight to
// Edition.
constexpr PossibleValue editions[] = {
    {name_of(Edition::full), {}},
    {name_of(Edition::sample), {}},
    {name_of(Edition::community), {}},
};

}  // namespace

Command& define_wait_args(Command& command) {
    command.arg(parser::flag("wait", "wait").describe("Wait for the job to finish, showing its progress"));
    // Accepts 1 to max_timeout_minutes. The default of 30 gives the option a value even when left
    // out, so read_wait_args fetches it with one<std::uint64_t>, the type of the unsigned parser.
    command.arg(parser::option("timeout", "timeout", "MINUTES")
                    .describe("Give up waiting after this many minutes")
                    .parse_with(parser::unsigned_range(1, max_timeout_minutes))
                    .defaults_to("30"));
    return command;
}

Read<WaitArgs> read_wait_args(ArgMatches& matches) {
    WaitArgs args;
    FOLIMAR_TRY_ASSIGN(args.wait, matches.flag("wait"));
    FOLIMAR_TRY_ASSIGN(args.timeout, matches.one<std::uint64_t>("timeout"));
    return args;
}

Command& define_preview_args(Command& command) {
    command.arg(book_slug());
    // --subset and --file exclude each other; the conflict is declared on subset only and names
    // file's id.
    command.arg(
        parser::flag("subset", "subset")
            .describe("Preview only the files listed in Subset.txt (GitHub, Bitbucket and Dropbox books)")
            .conflicts_with("file"));
    command.arg(text_option("file", "file", "PATH",
                            "Preview a single Markdown/Quelmo file instead of the manuscript (- for stdin)"));
    // Added last, so the wait options follow the preview ones.
    return define_wait_args(command);
}

Read<PreviewArgs> read_preview_args(ArgMatches& matches) {
    PreviewArgs args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    FOLIMAR_TRY_ASSIGN(args.subset, matches.flag("subset"));
    FOLIMAR_TRY_ASSIGN(args.file, matches.maybe<std::string>("file"));
    // Reads --wait and --timeout from this same command's matches, where define_preview_args added
    // them.
    FOLIMAR_TRY_ASSIGN(args.wait, read_wait_args(matches));
    return args;
}

Command& define_publish_args(Command& command) {
    command.arg(book_slug());
    command.arg(release_notes());
    command.arg(release_notes_file());
    command.arg(parser::flag("email_readers", "email-readers")
                    .describe("Email your readers about this version (off unless you pass it)"));
    // Only html_version declares the conflict. With neither flag given, both read false.
    command.arg(parser::flag("html_version", "html-version")
                    .describe("Turn the book's online (HTML) version on")
                    .conflicts_with("no_html_version"));
    command.arg(
        parser::flag("no_html_version", "no-html-version")
            .describe("Turn the book's online version off (left as it is unless you pass one of these)"));
    command.arg(percent_complete("How complete the book is, 0 to 100"));
    command.arg(version_note());
    command.arg(parser::flag("with_translations", "with-translations")
                    .describe("Also republish the book's published translations"));
    command.arg(parser::flag("no_pdf", "no-pdf")
                    .describe("Don't make a new PDF: readers keep the current one (not for Upload books)"));
    command.arg(parser::flag("no_epub", "no-epub")
                    .describe("Don't make a new EPUB: readers keep the current one (not for Upload books)"));
    return define_wait_args(command);
}

Read<PublishArgs> read_publish_args(ArgMatches& matches) {
    PublishArgs args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    FOLIMAR_TRY_ASSIGN(args.release_notes, matches.maybe<std::string>("release_notes"));
    FOLIMAR_TRY_ASSIGN(args.release_notes_file, matches.maybe<std::string>("release_notes_file"));
    FOLIMAR_TRY_ASSIGN(args.email_readers, matches.flag("email_readers"));
    FOLIMAR_TRY_ASSIGN(args.html_version, matches.flag("html_version"));
    FOLIMAR_TRY_ASSIGN(args.no_html_version, matches.flag("no_html_version"));
    // The parser accepts only 0 to 100, so narrowing to std::uint8_t keeps the value: 100 stays
    // 100.
    FOLIMAR_TRY_ASSIGN(args.percent_complete,
                       read_optional_number<std::uint8_t>(matches, "percent_complete"));
    FOLIMAR_TRY_ASSIGN(args.note, matches.maybe<std::string>("note"));
    FOLIMAR_TRY_ASSIGN(args.with_translations, matches.flag("with_translations"));
    FOLIMAR_TRY_ASSIGN(args.no_pdf, matches.flag("no_pdf"));
    FOLIMAR_TRY_ASSIGN(args.no_epub, matches.flag("no_epub"));
    FOLIMAR_TRY_ASSIGN(args.wait, read_wait_args(matches));
    return args;
}

// Unlike the other jobs, there is no define_wait_args here: only a bare --wait, read as a bool,
// and no --timeout.
Command& define_job_args(Command& command) {
    command.arg(book_slug());
    command.arg(parser::flag("wait", "wait").describe("Wait for the job to finish"));
    return command;
}

Read<JobArgs> read_job_args(ArgMatches& matches) {
    JobArgs args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    FOLIMAR_TRY_ASSIGN(args.wait, matches.flag("wait"));
    return args;
}

Command& define_upload_args(Command& command) {
    command.arg(book_slug());
    // path_value takes any bytes as a path, so read_upload_args fetches it as
    // std::filesystem::path rather than std::string.
    command.arg(parser::positional("file", "FILE")
                    .describe("The .pdf or .epub file")
                    .require()
                    .parse_with(parser::path_value()));
    // Defaults to full, so read_choice has a choice to turn into an Edition even when --edition is
    // left out.
    command.arg(parser::option("edition", "edition", "EDITION")
                    .describe("Which edition the file is")
                    .parse_with(parser::one_of(editions))
                    .defaults_to(name_of(Edition::full)));
    return define_wait_args(command);
}

Read<UploadArgs> read_upload_args(ArgMatches& matches) {
    UploadArgs args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    FOLIMAR_TRY_ASSIGN(args.file, matches.one<std::filesystem::path>("file"));
    FOLIMAR_TRY_ASSIGN(args.edition, read_choice<Edition>(matches, "edition"));
    FOLIMAR_TRY_ASSIGN(args.wait, read_wait_args(matches));
    return args;
}

}  // namespace folimar::cli::definitions
