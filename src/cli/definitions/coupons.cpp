/*
 * Defines and reads `coupons`, its four subcommands and the shared price options, plus the single
 * slug argument that `royalties` uses. Values are checked while parsing: dates by `validate_date`,
 * prices by `parse_price` and `parse_package_price`, and use limits by `positive_u32`. The readers
 * then only pick values out of the matches. `create` takes the code as `--code` and requires an
 * end date. `update` takes the code as a positional and leaves everything after it optional.
 */
#include "cli/definitions/coupons.hpp"

#include "cli/value_parsers.hpp"

namespace folimar::cli::definitions {
namespace {

Arg coupon_code() {
    return parser::positional("code", "CODE").describe("The coupon code").require();
}

// The id doubles as the long name, so `start` and `end` are both the match ids and the
// `--start`/`--end` flags. The value is checked here but read back as the typed string.
Arg date_option(std::string_view id, std::string_view value_name, std::string_view help) {
    return parser::option(id, id, value_name)
        .describe(help)
        .parse_with(parser::custom_value(checked<validate_date>));
}

// Parsed by positive_u32, so the readers take it as std::uint32_t through read_optional_number.
Arg max_uses(std::string_view help) {
    return parser::option("max_uses", "max-uses", "MAX_USES").describe(help).parse_with(positive_u32());
}

Arg note() {
    return text_option("note", "note", "NOTE", "A private note to yourself");
}

}  // namespace

Command& define_coupons_args(Command& command) {
    command.subcommand(build_subcommand("list", define_coupons_list, "List a book's coupons"));
    command.subcommand(build_subcommand("view", define_coupons_view, "Show one coupon"));
    command.subcommand(build_subcommand("create", define_coupons_create, "Create a coupon"));
    command.subcommand(build_subcommand("update", define_coupons_update,
                                        "Change a coupon. Anything you leave out stays as it is"));
    // Optional, so `coupons SLUG` can list a book's coupons. Since arguments conflict with
    // subcommands, this slug is absent whenever a subcommand ran, and it is read with `maybe`.
    command.arg(parser::positional("slug", "SLUG").describe("The book's slug (lists its coupons)"));
    command.args_conflict_with_subcommands = true;
    return command;
}

Read<CouponsArgs> read_coupons_args(ArgMatches& matches) {
    static constexpr Alternative<CouponsAction> alternatives[] = {
        {"list", as_alternative<CouponsAction, read_coupons_list>},
        {"view", as_alternative<CouponsAction, read_coupons_view>},
        {"create", as_alternative<CouponsAction, read_coupons_create>},
        {"update", as_alternative<CouponsAction, read_coupons_update>},
    };
    CouponsArgs args;
    FOLIMAR_TRY_ASSIGN(args.command, read_optional_subcommand(matches, alternatives));
    FOLIMAR_TRY_ASSIGN(args.slug, matches.maybe<std::string>("slug"));
    return args;
}

Command& define_coupons_list(Command& command) {
    command.arg(book_slug());
    return command;
}

Read<coupons::List> read_coupons_list(ArgMatches& matches) {
    coupons::List args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    return args;
}

Command& define_coupons_view(Command& command) {
    command.arg(book_slug());
    command.arg(coupon_code());
    return command;
}

Read<coupons::View> read_coupons_view(ArgMatches& matches) {
    coupons::View args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    FOLIMAR_TRY_ASSIGN(args.code, matches.one<std::string>("code"));
    return args;
}

Command& define_coupons_create(Command& command) {
    command.arg(book_slug());
    // Unlike `view` and `update`, where the code is a positional, `create` takes it as `--code`.
    // All three use the id `code`, so the readers look it up the same way.
    command.arg(text_option("code", "code", "CODE", "The coupon code readers enter").require());
    // Adds `--price` and `--package` to this command. read_prices must then read them from the
    // same matches.
    define_prices(command);
    command.arg(date_option("start", "START",
                            "First day the coupon works, YYYY-MM-DD, from midnight UTC (default: today)"));
    // The end date is required only on `create`, so it is read with `one` there and with `maybe`
    // in `update`.
    command.arg(
        date_option("end", "END", "Last day the coupon works, YYYY-MM-DD, until the end of that day UTC")
            .require());
    command.arg(max_uses("How many times it can be used (no limit when left out)"));
    command.arg(note());
    command.arg(parser::flag("suspended", "suspended").describe("Create it switched off"));
    return command;
}

Read<coupons::CreateArgs> read_coupons_create(ArgMatches& matches) {
    coupons::CreateArgs args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    FOLIMAR_TRY_ASSIGN(args.code, matches.one<std::string>("code"));
    FOLIMAR_TRY_ASSIGN(args.prices, read_prices(matches));
    FOLIMAR_TRY_ASSIGN(args.start, matches.maybe<std::string>("start"));
    FOLIMAR_TRY_ASSIGN(args.end, matches.one<std::string>("end"));
    FOLIMAR_TRY_ASSIGN(args.max_uses, read_optional_number<std::uint32_t>(matches, "max_uses"));
    FOLIMAR_TRY_ASSIGN(args.note, matches.maybe<std::string>("note"));
    FOLIMAR_TRY_ASSIGN(args.suspended, matches.flag("suspended"));
    return args;
}

Command& define_coupons_update(Command& command) {
    command.arg(book_slug());
    command.arg(coupon_code());
    define_prices(command);
    command.arg(date_option("start", "START", "First day the coupon works, YYYY-MM-DD, from midnight UTC"));
    command.arg(
        date_option("end", "END", "Last day the coupon works, YYYY-MM-DD, until the end of that day UTC"));
    command.arg(max_uses("How many times it can be used"));
    command.arg(note());
    // Two separate flags. When neither is given both read false, and the coupon's on/off state is
    // left as it is.
    command.arg(
        parser::flag("suspend", "suspend").describe("Switch the coupon off").conflicts_with("resume"));
    command.arg(parser::flag("resume", "resume").describe("Switch the coupon back on"));
    return command;
}

Read<coupons::UpdateArgs> read_coupons_update(ArgMatches& matches) {
    coupons::UpdateArgs args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    FOLIMAR_TRY_ASSIGN(args.code, matches.one<std::string>("code"));
    FOLIMAR_TRY_ASSIGN(args.prices, read_prices(matches));
    FOLIMAR_TRY_ASSIGN(args.start, matches.maybe<std::string>("start"));
    FOLIMAR_TRY_ASSIGN(args.end, matches.maybe<std::string>("end"));
    FOLIMAR_TRY_ASSIGN(args.max_uses, read_optional_number<std::uint32_t>(matches, "max_uses"));
    FOLIMAR_TRY_ASSIGN(args.note, matches.maybe<std::string>("note"));
    FOLIMAR_TRY_ASSIGN(args.suspend, matches.flag("suspend"));
    FOLIMAR_TRY_ASSIGN(args.resume, matches.flag("resume"));
    return args;
}

Command& define_prices(Command& command) {
    // One discounted price for the book package, or per-package prices through `--package`, but
    // not both on one command line.
    command.arg(parser::option("price", "price", "AMOUNT")
                    .describe("The discounted price of the book (the \"book\" package)")
                    .parse_with(parser::custom_value(checked<parse_price>))
                    .conflicts_with("package"));
    // Each `--package SLUG=PRICE` is parsed into a slug and price pair. Repeating the option gives
    // several pairs, read back with `many`.
    command.arg(parser::option("package", "package", "SLUG=PRICE")
                    .describe("The discounted price of one package, as SLUG=PRICE; repeat for several")
                    .parse_with(parser::custom_value(checked<parse_package_price>))
                    .repeatable());
    return command;
}

Read<Prices> read_prices(ArgMatches& matches) {
    Prices prices;
    FOLIMAR_TRY_ASSIGN(prices.price, matches.maybe<double>("price"));
    // The extra parentheses stop the comma inside the template argument from splitting the macro's
    // arguments.
    FOLIMAR_TRY_ASSIGN(prices.package, (matches.many<std::pair<std::string, double>>("package")));
    return prices;
}

// The whole of `royalties`' arguments: one required book slug.
Command& define_slug_arg(Command& command) {
    command.arg(book_slug());
    return command;
}

Read<SlugArg> read_slug_arg(ArgMatches& matches) {
    SlugArg args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    return args;
}

}  // namespace folimar::cli::definitions
