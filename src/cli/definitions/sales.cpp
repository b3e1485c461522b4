/*
 * Defines and reads `sales`, a book's purchases shown a page at a time or all together, and
 * `readers` with its `emails` and `interested` subcommands. read_readers_args picks a subcommand's
 * reader by name, and each reader fetches the ids its definer registered. In emails the slug is
 * optional, because --all takes its place.
 */
#include "cli/definitions/sales.hpp"

namespace folimar::cli::definitions {
namespace {

// read_optional_choice casts the index to ReadersKind, so keep the enum's order.
constexpr PossibleValue readers_kinds[] = {
    {name_of(ReadersKind::all), {}},
    {name_of(ReadersKind::book), {}},
    {name_of(ReadersKind::course), {}},
};

}  // namespace

Command& define_sales_args(Command& command) {
    command.arg(book_slug());
    // positive_u32 allows 1 to 4294967295, which rules out page 0; --page and --all exclude each
    // other.
    command.arg(parser::option("page", "page", "PAGE")
                    .describe("Which page of 50 to show")
                    .parse_with(positive_u32())
                    .conflicts_with("all"));
    command.arg(parser::flag("all", "all").describe("Fetch every page"));
    command.arg(text_option("email", "email", "EMAIL",
                            "Only purchases by this reader (readers who share their email)"));
    return command;
}

Read<SalesArgs> read_sales_args(ArgMatches& matches) {
    SalesArgs args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    // Read as a signed 64-bit number and narrowed to std::uint32_t, which the range 1..4294967295
    // fits; empty when --page is not given.
    FOLIMAR_TRY_ASSIGN(args.page, read_optional_number<std::uint32_t>(matches, "page"));
    FOLIMAR_TRY_ASSIGN(args.all, matches.flag("all"));
    FOLIMAR_TRY_ASSIGN(args.email, matches.maybe<std::string>("email"));
    return args;
}

Command& define_readers_args(Command& command) {
    command.subcommand(build_subcommand(
        "emails", define_emails,
        "Readers of a book who share their email with you, or of everything you've published with --all"));
    command.subcommand(
        build_subcommand("interested", define_interested,
                         "People waiting for an unpublished book who share their email with you"));
    command.subcommand_required = true;
    command.help_when_bare = true;
    return command;
}

Read<ReadersArgs> read_readers_args(ArgMatches& matches) {
    static constexpr Alternative<ReadersAction> alternatives[] = {
        {"emails", as_alternative<ReadersAction, read_emails>},
        {"interested", as_alternative<ReadersAction, read_interested>},
    };
    ReadersArgs args;
    FOLIMAR_TRY_ASSIGN(args.command, read_subcommand(matches, alternatives));
    return args;
}

Command& define_emails(Command& command) {
    // Required unless --all is given and refused alongside it, so exactly one of SLUG and --all
    // comes through.
    command.arg(parser::positional("slug", "SLUG")
                    .describe("The book's slug")
                    .unless_present("all")
                    .conflicts_with("all"));
    command.arg(parser::flag("all", "all").describe("Readers of all your books and courses"));
    // Users type --type, but the id, and the key the reader fetches, is kind. It is accepted only
    // together with --all.
    command.arg(parser::option("kind", "type", "KIND")
                    .describe("With --all, which products")
                    .parse_with(parser::one_of(readers_kinds))
                    .needs("all"));
    return command;
}

Read<Emails> read_emails(ArgMatches& matches) {
    Emails args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.maybe<std::string>("slug"));
    FOLIMAR_TRY_ASSIGN(args.all, matches.flag("all"));
    // Without --type this is an empty optional, not a default kind.
    FOLIMAR_TRY_ASSIGN(args.kind, read_optional_choice<ReadersKind>(matches, "kind"));
    return args;
}

Command& define_interested(Command& command) {
    command.arg(book_slug());
    return command;
}

Read<Interested> read_interested(ArgMatches& matches) {
    Interested args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    return args;
}

}  // namespace folimar::cli::definitions
