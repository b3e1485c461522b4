/*
 * Defines and reads `books` and the three state commands. `books` alone lists books, optionally
 * filtered by `--state`; its `list`, `view` and `create` subcommands cover the rest. `unpublish`,
 * `retire` and `close` all use `define_state_args`, which gives a slug and a `--yes`/`-y` flag.
 * Which of the three ran is decided by the wrapper type in the command list.
 */
#include "cli/definitions/books.hpp"

#include <string>

namespace folimar::cli::definitions {
namespace {

// Accepted `--state` words, taken from `name_of` so they match the enum's names.
constexpr PossibleValue book_states[] = {
    {name_of(BookState::published), {}},
    {name_of(BookState::unpublished), {}},
    {name_of(BookState::stealthed), {}},
    {name_of(BookState::retired), {}},
};

// Choices for `--writing-mode`; `monaco` is also the default set in define_create_book_args.
constexpr PossibleValue book_writing_modes[] = {
    {name_of(BookWritingMode::monaco), "Write in the browser"},
    {name_of(BookWritingMode::github), {}},
    {name_of(BookWritingMode::upload), {}},
};

std::string_view view_slug_help() {
    static const std::string text = "The book's slug, as in " + std::string(default_host_name()) + "/<slug>";
    return text;
}

}  // namespace

Command& define_books_args(Command& command) {
    command.subcommand(build_subcommand("list", define_list_args, "List the books you're an author of"));
    command.subcommand(
        build_subcommand("view", define_view, "Show a book's details, sales totals and download links"));
    command.subcommand(build_subcommand("create", define_create_book_args, "Create a new, unpublished book"));
    // The same `--state` definition is added to `books` itself, so `books --state X` and `books
    // list --state X` are read by the same read_list_args.
    define_list_args(command);
    command.args_conflict_with_subcommands = true;
    return command;
}

Read<BooksArgs> read_books_args(ArgMatches& matches) {
    static constexpr Alternative<BooksAction> alternatives[] = {
        {"list", as_alternative<BooksAction, read_list_args>},
        {"view", as_alternative<BooksAction, read_view>},
        {"create", as_alternative<BooksAction, read_create_book_args>},
    };
    BooksArgs args;
    // read_list_args runs on the top-level matches even when a subcommand was chosen. Since
    // arguments conflict with subcommands, `--state` is then absent and `list.state` stays empty.
    FOLIMAR_TRY_ASSIGN(args.command, read_optional_subcommand(matches, alternatives));
    FOLIMAR_TRY_ASSIGN(args.list, read_list_args(matches));
    return args;
}

Command& define_list_args(Command& command) {
    command.arg(parser::option("state", "state", "STATE")
                    .describe("Only books in this state")
                    .parse_with(parser::one_of(book_states)));
    return command;
}

Read<ListArgs> read_list_args(ArgMatches& matches) {
    ListArgs args;
    FOLIMAR_TRY_ASSIGN(args.state, read_optional_choice<BookState>(matches, "state"));
    return args;
}

Command& define_view(Command& command) {
    command.arg(parser::positional("slug", "SLUG").describe(view_slug_help()).require());
    return command;
}

Read<View> read_view(ArgMatches& matches) {
    View args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    return args;
}

Command& define_create_book_args(Command& command) {
    command.arg(text_option("title", "title", "TITLE", "The book's title").require());
    command.arg(text_option("slug", "slug", "SLUG", "The book's URL slug").require());
    // Because this option has a default, read_choice, not the optional form, reads it below. With
    // no `--writing-mode` it yields `monaco`.
    command.arg(parser::option("writing_mode", "writing-mode", "WRITING_MODE")
                    .describe("How the book is written")
                    .parse_with(parser::one_of(book_writing_modes))
                    .defaults_to(name_of(BookWritingMode::monaco)));
    command.arg(github_repo());
    // Both branch options default to "main", so they are read with `one`. A GitHub book created
    // without them publishes and previews from "main".
    command.arg(text_option("publish_branch", "publish-branch", "PUBLISH_BRANCH",
                            "Branch to publish from, for GitHub books")
                    .defaults_to("main"));
    command.arg(text_option("preview_branch", "preview-branch", "PREVIEW_BRANCH",
                            "Branch to preview from, for GitHub books")
                    .defaults_to("main"));
    // No default here, so an absent language stays empty in the args rather than being filled in.
    command.arg(text_option("language", "language", "CODE",
                            "The book's language, as a code such as en or fr (English when left out)"));
    command.arg(text_option("publisher", "publisher", "SLUG",
                            "Create the book under a publisher you belong to, by its slug"));
    return command;
}

Read<CreateBookArgs> read_create_book_args(ArgMatches& matches) {
    CreateBookArgs args;
    FOLIMAR_TRY_ASSIGN(args.title, matches.one<std::string>("title"));
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    FOLIMAR_TRY_ASSIGN(args.writing_mode, read_choice<BookWritingMode>(matches, "writing_mode"));
    FOLIMAR_TRY_ASSIGN(args.github_repo, matches.maybe<std::string>("github_repo"));
    FOLIMAR_TRY_ASSIGN(args.publish_branch, matches.one<std::string>("publish_branch"));
    FOLIMAR_TRY_ASSIGN(args.preview_branch, matches.one<std::string>("preview_branch"));
    FOLIMAR_TRY_ASSIGN(args.language, matches.maybe<std::string>("language"));
    FOLIMAR_TRY_ASSIGN(args.publisher, matches.maybe<std::string>("publisher"));
    return args;
}

Command& define_state_args(Command& command) {
    command.arg(book_slug());
    command.arg(parser::flag("yes", "yes").shorthand('y').describe("Don't ask for confirmation"));
    return command;
}

// These args are shared by three commands. Nothing read here says which command ran.
Read<StateArgs> read_state_args(ArgMatches& matches) {
    StateArgs args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    FOLIMAR_TRY_ASSIGN(args.yes, matches.flag("yes"));
    return args;
}

}  // namespace folimar::cli::definitions
