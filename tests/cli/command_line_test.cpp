/*
 * Checks the command-line definition against the exact help, usage and error texts it renders,
 * then walks the whole command tree that define_cli builds. Most tests feed word lists to
 * parse_fails or parse_ok and compare a ParserExit, whose text, to_stdout flag and exit status
 * together say how a help or error screen ends the program. help_of appends --help to a command
 * path, so its result is that command's long help. The walk recurses through every command, and
 * check_records_read builds lines that together name every argument of a command that runs on its
 * own. Conflicting arguments are kept on separate lines.
 */
#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "build_settings.hpp"
#include "cli/define_cli.hpp"
#include "cli/parser/parse.hpp"
#include "cli/parser/value_parser.hpp"
#include "cli/read_cli.hpp"
#include "support/command_line.hpp"

namespace folimar::cli {
namespace {

using testing::joined;
using testing::parse_fails;
using testing::parse_ok;
using testing::parse_words;

// The service's address is a setting of the build.
const std::string host = build::default_host;
const std::string host_name = host.substr(host.find("://") + 3);

// The whole top-level help, byte for byte; its command order matches the subcommand list checked
// in ErrorRendering, and its docs line ends with the build's host, so changing either changes this
// text.
const std::string top_help =
    "Work with your Folimar books from the command line\n"
    "\n"
    "Usage: folimar [OPTIONS] <COMMAND>\n"
    "\n"
    "Commands:\n"
    "  login      Store your Folimar API key for this computer\n"
    "  logout     Forget the API key stored for this computer\n"
    "  whoami     Show which Folimar account the CLI is using\n"
    "  books      List, inspect and create books\n"
    "  preview    Generate a preview of a book\n"
    "  publish    Publish a new version of a book\n"
    "  job        Show the book's running preview or publish job\n"
    "  upload     Upload a finished PDF or EPUB to a book in Upload mode\n"
    "  unpublish  Take a book out of the store. Readers who bought it keep it\n"
    "  retire     Stop selling a published book. Its page stays up and readers keep it\n"
    "  close      Close a book entirely: nobody can see or download it any more\n"
    "  coupons    List, create and change a book's coupons\n"
    "  royalties  Show a book's royalty and sales totals\n"
    "  sales      List a book's individual purchases, newest first\n"
    "  readers    Email addresses your readers have shared with you\n"
    "  courses    Create, preview and publish courses\n"
    "  bundles    Create bundles of books\n"
    "  tracks     Create tracks of courses\n"
    "  api        Make an authenticated GraphQL or REST request to the Folimar API and print the response\n"
    "  update     Update folimar to the latest version\n"
    "  help       Print this message or the help of the given subcommand(s)\n"
    "\n"
    "Options:\n"
    "      --json     Print results as JSON\n"
    "  -h, --help     Print help\n"
    "  -V, --version  Print version\n"
    "\n"
    "Get started:\n"
    "  folimar login\n"
    "  folimar books\n"
    "  folimar preview <slug> --wait\n"
    "\n"
    "Environment:\n"
    "  FOLIMAR_API_KEY      an API key to use instead of the stored one (for CI)\n"
    "  FOLIMAR_AUTO_UPDATE  `notify` to only announce new versions, `off` to never check\n"
    "\n"
    "Docs: " +
    host + "/help/cli\n";

// Takes the path by value so it can append --help without touching the caller's vector; with an
// empty path the words are just --help, the top help.
ParserExit help_of(std::vector<std::string> path) {
    path.push_back("--help");
    return parse_fails(std::move(path));
}

// --help, -h and the help command all print the same top help to stdout with status 0.
TEST(CommandLine, TopLevelHelpScreen) {
    const ParserExit help = parse_fails({"--help"});
    EXPECT_EQ(help, (ParserExit{top_help, true, 0}));
    EXPECT_EQ(parse_fails({"-h"}), help);
    EXPECT_EQ(parse_fails({"help"}), help);
    // Bare, the same help is an error.
    EXPECT_EQ(parse_fails({}), (ParserExit{top_help, false, 2}));
}

// The usage line names the program by the last part of argv[0] as typed: "/opt/bin/folimar.exe"
// gives "folimar.exe", suffix kept. The version line still says folimar for "./renamed", so only
// the usage takes the typed name.
TEST(CommandLine, UsageNamesTheProgramAsTyped) {
    const std::vector<std::string> args = {"/opt/bin/folimar.exe", "--json"};
    // Unlike the test helpers, parse_command_line takes the program's own path as its first word.
    const auto cli = parse_command_line(args);
    ASSERT_FALSE(cli.has_value());
    // --json alone fails for lack of a command, and the error's usage line carries the typed
    // program name.
    EXPECT_NE(cli.error().text.find("\nUsage: folimar.exe [OPTIONS] <COMMAND>\n"), std::string::npos)
        << cli.error().text;
    const std::vector<std::string> version = {"./renamed", "-V"};
    EXPECT_EQ(parse_command_line(version).error().text, "folimar 0.1.1\n");
}

// -V and --version exist only on the top command: after books, -V is an unknown argument and ends
// with status 2.
TEST(CommandLine, VersionOnlyAtTheTop) {
    EXPECT_EQ(parse_fails({"-V"}), (ParserExit{"folimar 0.1.1\n", true, 0}));
    EXPECT_EQ(parse_fails({"--version"}), (ParserExit{"folimar 0.1.1\n", true, 0}));
    // books has optional subcommands, so its usage shows two forms, its own options or a
    // subcommand.
    EXPECT_EQ(parse_fails({"books", "-V"}), (ParserExit{"error: unexpected argument '-V' found\n"
                                                        "\n"
                                                        "Usage: folimar books [OPTIONS]\n"
                                                        "       folimar books <COMMAND>\n"
                                                        "\n"
                                                        "For more information, try '--help'.\n",
                                                        false, 2}));
    // books view takes a positional slug, so its error for -V adds a tip to pass the word after
    // --.
    EXPECT_EQ(
        parse_fails({"books", "view", "-V"}).text.find("  tip: to pass '-V' as a value, use '-- -V'\n") !=
            std::string::npos,
        true);
}

// Each of these commands needs a subcommand, so naming one alone prints its long help, not to
// stdout and with status 2 instead of 0.
TEST(CommandLine, BareCommandsShowTheirHelpAsAnError) {
    for (const char* command : {"readers", "courses", "bundles", "tracks"}) {
        SCOPED_TRACE(command);
        const ParserExit bare = parse_fails({command});
        EXPECT_FALSE(bare.to_stdout);
        EXPECT_EQ(bare.status, 2);
        EXPECT_EQ(bare.text, help_of({command}).text);
    }
    // The readers help in full, long form: its subcommands, then the global --json and help.
    EXPECT_EQ(
        parse_fails({"readers"}).text,
        "Email addresses your readers have shared with you\n"
        "\n"
        "Usage: folimar readers [OPTIONS] <COMMAND>\n"
        "\n"
        "Commands:\n"
        "  emails      Readers of a book who share their email with you, or of everything you've published "
        "with --all\n"
        "  interested  People waiting for an unpublished book who share their email with you\n"
        "  help        Print this message or the help of the given subcommand(s)\n"
        "\n"
        "Options:\n"
        "      --json  Print results as JSON\n"
        "  -h, --help  Print help\n");
    // Given before the command, a global option leaves it bare.
    EXPECT_EQ(parse_fails({"--json", "readers"}).status, 2);
    EXPECT_EQ(parse_fails({"--json", "readers"}).text, parse_fails({"readers"}).text);
}

// books and coupons have subcommands they don't require, so alone they parse to their own action:
// books with default arguments, coupons with its slug taken as a positional.
TEST(CommandLine, OptionalSubcommandsLeaveCommandsComplete) {
    EXPECT_EQ(parse_ok({"books"}).command, Action(BooksArgs{}));
    EXPECT_EQ(parse_ok({"coupons", "SLUG"}).command, Action(CouponsArgs{.slug = "SLUG"}));
}

// help followed by a path gives the same screen as the path plus --help, and help may also sit
// inside a path, as in coupons help create.
TEST(CommandLine, HelpSubcommandNamesAnyCommand) {
    const ParserExit readers = parse_fails({"help", "readers"});
    EXPECT_EQ(readers, help_of({"readers"}));
    EXPECT_TRUE(readers.to_stdout);
    EXPECT_EQ(parse_fails({"help", "readers", "emails"}), help_of({"readers", "emails"}));
    EXPECT_EQ(parse_fails({"help", "coupons", "create"}), help_of({"coupons", "create"}));
    EXPECT_EQ(parse_fails({"coupons", "help", "create"}), help_of({"coupons", "create"}));
    // help help shows the help command's own page, which takes any number of command words.
    EXPECT_EQ(parse_fails({"help", "help"}).text,
              "Print this message or the help of the given subcommand(s)\n"
              "\n"
              "Usage: folimar help [COMMAND]...\n"
              "\n"
              "Arguments:\n"
              "  [COMMAND]...  Print help for the subcommand(s)\n");
    // An unknown name after help is reported against the top usage.
    EXPECT_EQ(parse_fails({"help", "bogus"}).text,
              "error: unrecognized subcommand 'bogus'\n"
              "\n"
              "Usage: folimar [OPTIONS] <COMMAND>\n"
              "\n"
              "For more information, try '--help'.\n");
}

TEST(CommandLine, ErrorRendering) {
    // A near miss gets a tip naming the known word: 'bokos' is close to 'books'.
    EXPECT_EQ(parse_fails({"bokos"}).text,
              "error: unrecognized subcommand 'bokos'\n"
              "\n"
              "  tip: a similar subcommand exists: 'books'\n"
              "\n"
              "Usage: folimar [OPTIONS] <COMMAND>\n"
              "\n"
              "For more information, try '--help'.\n");
    // Options get the same tip: '--jsn' is close to '--json', and the error uses the top usage
    // because the word came before any command.
    EXPECT_EQ(parse_fails({"--jsn", "whoami"}).text,
              "error: unexpected argument '--jsn' found\n"
              "\n"
              "  tip: a similar argument exists: '--json'\n"
              "\n"
              "Usage: folimar [OPTIONS] <COMMAND>\n"
              "\n"
              "For more information, try '--help'.\n");
    // --subset and --file conflict in preview; the error names --file with its value placeholder.
    EXPECT_EQ(parse_fails({"preview", "my-book", "--subset", "--file", "notes.md"}).text,
              "error: the argument '--subset' cannot be used with '--file <PATH>'\n"
              "\n"
              "Usage: folimar preview [OPTIONS] <SLUG>\n"
              "\n"
              "For more information, try '--help'.\n");
    // 2026-02-30 has the YYYY-MM-DD shape but no such day exists, so the date parser refuses it;
    // the usage lists the required --code and --end.
    EXPECT_EQ(parse_fails({"coupons", "create", "b", "--code", "C", "--end", "2026-02-30"}).text,
              "error: invalid value '2026-02-30' for '--end <END>': must be a date as YYYY-MM-DD\n"
              "\n"
              "Usage: folimar coupons create [OPTIONS] --code <CODE> --end <END> <SLUG>\n"
              "\n"
              "For more information, try '--help'.\n");
    // --json alone: the top command requires a subcommand, and the error lists 21 names while
    // define_cli declares 20 subcommands, so help is not among the defined ones.
    EXPECT_EQ(parse_fails({"--json"}).text,
              "error: 'folimar' requires a subcommand but one was not provided\n"
              "  [subcommands: login, logout, whoami, books, preview, publish, job, upload, unpublish, "
              "retire, close, "
              "coupons, royalties, sales, readers, courses, bundles, tracks, api, update, help]\n"
              "\n"
              "Usage: folimar [OPTIONS] <COMMAND>\n"
              "\n"
              "For more information, try '--help'.\n");
}

// --host and --graphql-url stay out of the help at the top, under whoami and under books view,
// while --json shows up in each.
TEST(CommandLine, HiddenOptionsStayOutOfHelpYetWork) {
    for (const auto& path : std::vector<std::vector<std::string>>{{}, {"whoami"}, {"books", "view"}}) {
        const std::string help = help_of(path).text;
        EXPECT_EQ(help.find("--host"), std::string::npos);
        EXPECT_EQ(help.find("--graphql-url"), std::string::npos);
        EXPECT_NE(help.find("      --json"), std::string::npos);
    }
    // A hidden option still parses: --host before the command sets Cli::host.
    EXPECT_EQ(parse_ok({"--host", "X", "whoami"}).host, "X");
}

// The fixed texts of every command: its about and each argument's help, as
// the summary (-h) shows them.
TEST(CommandLine, FixedTexts) {
    // Each fragment is searched for on its own, so the layout around it may change and the case
    // still holds.
    struct Case {
        std::vector<std::string> path;
        std::vector<std::string> texts;
    };
    // A trailing newline or spaces fix where a fragment ends: "Wait for the job to finish\n" fails
    // if anything follows that sentence on its line, and "--with-key  " fails if the option shows
    // a value placeholder.
    const Case cases[] = {
        {{"login"},
         {"Store your Folimar API key for this computer", "--with-key  ",
          "Read the API key from stdin instead of prompting",
          "Store the key in a plain file (readable only by you) instead of the system keychain",
          "\n\nYour API key is on " + host +
              "/account/api_key (a Scrivane membership or above includes the "
              "API).\nIn CI, skip login and set FOLIMAR_API_KEY instead.\n"}},
        {{"books", "list"},
         {"List the books you're an author of", "--state <STATE>", "Only books in this state"}},
        {{"books", "view"},
         {"Show a book's details, sales totals and download links",
          "<SLUG>  The book's slug, as in " + host_name + "/<slug>"}},
        {{"books", "create"},
         {"Create a new, unpublished book", "The book's title", "The book's URL slug",
          "How the book is written [default: monaco] [possible values: monaco, github, upload]",
          "--github-repo <OWNER/REPO>", "The repository (owner/repo), for --writing-mode github",
          "Branch to publish from, for GitHub books [default: main]",
          "Branch to preview from, for GitHub books [default: main]", "--language <CODE>",
          "The book's language, as a code such as en or fr (English when left out)", "--publisher <SLUG>",
          "Create the book under a publisher you belong to, by its slug"}},
        {{"preview"},
         {"Generate a preview of a book",
          "Preview only the files listed in Subset.txt (GitHub, Bitbucket and Dropbox books)",
          "--file <PATH>", "Preview a single Markdown/Quelmo file instead of the manuscript (- for stdin)",
          "Wait for the job to finish, showing its progress", "--timeout <MINUTES>",
          "Give up waiting after this many minutes [default: 30]"}},
        {{"publish"},
         {"Publish a new version of a book", "Release notes for this version",
          "Read the release notes from a file (- for stdin)",
          "Email your readers about this version (off unless you pass it)",
          "Turn the book's online (HTML) version on",
          "Turn the book's online version off (left as it is unless you pass one of these)",
          "--percent-complete <N>", "How complete the book is, 0 to 100",
          "A private note about this version, for you only",
          "Also republish the book's published translations",
          "Don't make a new PDF: readers keep the current one (not for Upload books)",
          "Don't make a new EPUB: readers keep the current one (not for Upload books)"}},
        {{"job"},
         {"Show the book's running preview or publish job", "--wait  ", "Wait for the job to finish\n"}},
        {{"upload"},
         {"Upload a finished PDF or EPUB to a book in Upload mode", "<FILE>  The .pdf or .epub file",
          "Which edition the file is [default: full] [possible values: full, sample, community]"}},
        {{"unpublish"},
         {"Take a book out of the store. Readers who bought it keep it", "-y, --yes",
          "Don't ask for confirmation"}},
        {{"retire"}, {"Stop selling a published book. Its page stays up and readers keep it"}},
        {{"close"}, {"Close a book entirely: nobody can see or download it any more"}},
        {{"coupons"},
         {"List, create and change a book's coupons", "[SLUG]  The book's slug (lists its coupons)"}},
        {{"coupons", "list"}, {"List a book's coupons", "<SLUG>  The book's slug\n"}},
        {{"coupons", "view"}, {"Show one coupon", "<CODE>  The coupon code\n"}},
        {{"coupons", "create"},
         {"Create a coupon", "The coupon code readers enter", "--price <AMOUNT>",
          "The discounted price of the book (the \"book\" package)", "--package <SLUG=PRICE>",
          "The discounted price of one package, as SLUG=PRICE; repeat for several",
          "First day the coupon works, YYYY-MM-DD, from midnight UTC (default: today)",
          "Last day the coupon works, YYYY-MM-DD, until the end of that day UTC", "--max-uses <MAX_USES>",
          "How many times it can be used (no limit when left out)", "A private note to yourself",
          "Create it switched off"}},
        {{"coupons", "update"},
         {"Change a coupon. Anything you leave out stays as it is",
          "First day the coupon works, YYYY-MM-DD, from midnight UTC\n", "How many times it can be used\n",
          "Switch the coupon off", "Switch the coupon back on"}},
        {{"royalties"}, {"Show a book's royalty and sales totals"}},
        {{"sales"},
         {"List a book's individual purchases, newest first", "--page <PAGE>", "Which page of 50 to show",
          "Fetch every page", "--email <EMAIL>",
          "Only purchases by this reader (readers who share their email)"}},
        {{"readers", "emails"},
         {"Readers of a book who share their email with you, or of everything you've published with --all",
          "[SLUG]  The book's slug", "Readers of all your books and courses",
          "--type <KIND>  With --all, which products [possible values: all, book, course]"}},
        {{"readers", "interested"},
         {"People waiting for an unpublished book who share their email with you"}},
        {{"courses", "create"},
         {"Create a new, unpublished course", "The course's title", "The course's URL slug",
          "The course's language, as a code such as en or fr (English when left out)",
          "How the course is written [default: monaco] [possible values: monaco, github]",
          "Branch to publish from, for GitHub courses", "Branch to preview from, for GitHub courses",
          "--publisher <SLUG>", "Create the course under an organization you belong to, by its slug"}},
        {{"courses", "preview"},
         {"Generate a preview of a course", "<SLUG>  The course's slug", "--publisher <PUBLISHER>",
          "The organization or university the course belongs to",
          "Preview only the online course, without making a PDF and EPUB (faster)"}},
        {{"courses", "publish"},
         {"Publish a new version of a course",
          "Email your learners about this version (off unless you pass it)",
          "How complete the course is, 0 to 100"}},
        {{"bundles"}, {"Create bundles of books"}},
        {{"tracks", "create"},
         {"Create a new, unpublished one", "Its title", "Its URL slug",
          "Create it under a publisher you belong to, by its slug"}},
        {{"api"},
         {"<PATH>  A REST endpoint, such as /books.json or /my-book/royalties.json", "-X, --method <METHOD>",
          "The HTTP method (POST when fields or input are given, else GET) [possible values: GET, POST, PUT, "
          "PATCH, "
          "DELETE]",
          "-f, --field <KEY=VALUE>", "A form field (a query parameter for GET), as KEY=VALUE; repeatable",
          "--input <FILE>", "Send this file as the JSON request body (- for stdin)",
          "\n\nExamples:\n"
          "  folimar api graphql '{ identity { currentUser { username } } }'\n"
          "  folimar api graphql 'query($slug: String!) { author { book(slug: $slug) { title } } }' -f "
          "slug=my-book\n"
          "  folimar api /my-book/individual_purchases.json -X GET -f page=2\n"
          "\n"
          "GraphQL schema: " +
              host +
              "/help/api/schema.graphql\n"
              "REST endpoints: " +
              host + "/help/api\n"}},
        {{"api", "graphql"},
         {"Run a GraphQL query or mutation and print the response",
          "<QUERY>  The query or mutation; @FILE reads it from a file, - from stdin",
          "-f, --raw-field <KEY=VALUE>", "A string variable, as KEY=VALUE; repeatable",
          "-F, --field <KEY=VALUE>",
          "A typed variable, as KEY=VALUE: true, false, null, numbers and JSON are parsed, @FILE reads a "
          "file",
          "--operation-name <OPERATION_NAME>", "Which operation to run, when the query has several"}},
        {{"update"}, {"Update folimar to the latest version", "Only say whether there is a newer version"}},
    };
    // -h is appended to each path, and the summary comes back as a ParserExit, like any screen
    // that ends parsing.
    for (const Case& c : cases) {
        std::vector<std::string> line = c.path;
        line.push_back("-h");
        const std::string help = parse_fails(line).text;
        for (const std::string& text : c.texts) {
            // The trace names the path and fragment, so a failure points at the missing text; the
            // whole help goes with it.
            SCOPED_TRACE(joined(c.path) + ": " + text);
            EXPECT_NE(help.find(text), std::string::npos) << help;
        }
    }
}

// Where a value has a help text, the long help (--help, or the help
// command) shows it beside the value; -h stays a summary.
TEST(CommandLine, LongHelpShowsTheHelpOfValues) {
    // The long help puts each option's text on its own indented line, with its default and
    // possible values as separate paragraphs; only monaco has a value help, so only it gets a
    // description in the list.
    const std::string long_help =
        "Create a new, unpublished book\n"
        "\n"
        "Usage: folimar books create [OPTIONS] --title <TITLE> --slug <SLUG>\n"
        "\n"
        "Options:\n"
        "      --title <TITLE>\n"
        "          The book's title\n"
        "\n"
        "      --slug <SLUG>\n"
        "          The book's URL slug\n"
        "\n"
        "      --writing-mode <WRITING_MODE>\n"
        "          How the book is written\n"
        "\n"
        "          [default: monaco]\n"
        "\n"
        "          Possible values:\n"
        "          - monaco: Write in the browser\n"
        "          - github\n"
        "          - upload\n"
        "\n"
        "      --github-repo <OWNER/REPO>\n"
        "          The repository (owner/repo), for --writing-mode github\n"
        "\n"
        "      --publish-branch <PUBLISH_BRANCH>\n"
        "          Branch to publish from, for GitHub books\n"
        "\n"
        "          [default: main]\n"
        "\n"
        "      --preview-branch <PREVIEW_BRANCH>\n"
        "          Branch to preview from, for GitHub books\n"
        "\n"
        "          [default: main]\n"
        "\n"
        "      --language <CODE>\n"
        "          The book's language, as a code such as en or fr (English when left out)\n"
        "\n"
        "      --publisher <SLUG>\n"
        "          Create the book under a publisher you belong to, by its slug\n"
        "\n"
        "      --json\n"
        "          Print results as JSON\n"
        "\n"
        "  -h, --help\n"
        "          Print help (see a summary with '-h')\n";
    // --help and the help command give this same screen on stdout with status 0.
    EXPECT_EQ(help_of({"books", "create"}), (ParserExit{long_help, true, 0}));
    EXPECT_EQ(parse_fails({"help", "books", "create"}).text, long_help);

    // The -h summary keeps the default and the possible values on the option's one line, padded to
    // a shared column.
    const std::string summary = parse_fails({"courses", "create", "-h"}).text;
    EXPECT_NE(
        summary.find("      --writing-mode <WRITING_MODE>      How the course is written [default: monaco] "
                     "[possible values: monaco, github]\n"),
        std::string::npos)
        << summary;
    // In a summary that hides value help, the help line points to --help for more.
    EXPECT_NE(summary.find("  -h, --help                             Print help (see more with '--help')\n"),
              std::string::npos)
        << summary;
    // The long help of courses create describes monaco the same way books create does.
    EXPECT_NE(help_of({"courses", "create"})
                  .text.find("          Possible values:\n"
                             "          - monaco: Write in the browser\n"
                             "          - github\n"),
              std::string::npos);
    // Without a value help, --help and -h are the same summary.
    EXPECT_EQ(help_of({"books", "list"}), parse_fails({"books", "list", "-h"}));
}

// Checks that the long help lists each option after the one defined before it, with the global
// --json and help last.
TEST(CommandLine, HelpListsArgumentsInDefinitionOrder) {
    const std::string help = help_of({"courses", "create"}).text;
    std::size_t last = 0;
    for (const char* option :
         {"--title", "--slug", "--language", "--writing-mode", "--github-repo", "--publish-branch",
          "--preview-branch", "--publisher", "--json", "-h, --help"}) {
        // The leading space keeps a match from starting in the middle of another word.
        const std::size_t at = help.find(std::string(" ") + option);
        ASSERT_NE(at, std::string::npos) << option;
        // Each first appearance must come after the previous option's, so a single option out of
        // order fails here.
        EXPECT_GT(at, last) << option;
        last = at;
    }
}

// read_cli turns ArgMatches into a Cli; these matches are built by hand, without parsing, to reach
// read_cli's own errors.
TEST(CommandLine, ReadingErrorsRenderWithTheTopLevelUsage) {
    parser::ArgMatches no_command;
    // json is given a bool, the type read_cli reads it as.
    no_command.entry("json").values.emplace_back(false);
    auto missing = read_cli(no_command);
    ASSERT_FALSE(missing.has_value());
    const std::vector<std::string> args = {"/usr/bin/folimar", "whoami"};
    // A read error is rendered with the top usage whatever the words named: the args say whoami,
    // yet the usage is the top one.
    EXPECT_EQ(render_read_error(missing.error(), args),
              "error: a subcommand is required but one was not provided\n"
              "\n"
              "Usage: folimar [OPTIONS] <COMMAND>\n"
              "\n"
              "For more information, try '--help'.\n");

    parser::ArgMatches login;
    login.entry("json").values.emplace_back(false);
    login.set_subcommand("login", parser::ArgMatches());
    // login without with_key: the message names the argument's id, not its --with-key flag.
    EXPECT_EQ(read_cli(login).error().message, "the following required argument was not provided: with_key");

    parser::ArgMatches unknown;
    unknown.entry("json").values.emplace_back(false);
    unknown.set_subcommand("bogus", parser::ArgMatches());
    EXPECT_EQ(read_cli(unknown).error().message, "the subcommand 'bogus' wasn't recognized");

    parser::ArgMatches mistyped;
    // json holds a string where a bool is read, so reading fails with a downcast mismatch naming
    // both types.
    mistyped.entry("json").values.emplace_back(std::string("yes"));
    EXPECT_EQ(read_cli(mistyped).error().message,
              "Mismatch between definition and access of `json`. Could not downcast to text, need to "
              "downcast to bool");
}

// A value that fits the argument, for lines that name every argument.
std::string sample_value(const parser::Arg& arg) {
    using Kind = parser::ValueParser::Kind;
    // Limits make samples that still parse: the largest integer the parser allows, the last of the
    // choices.
    switch (arg.parser.kind) {
        case Kind::unsigned_integer:
            return std::to_string(arg.parser.max_unsigned);
        case Kind::signed_integer:
            return std::to_string(arg.parser.max_signed);
        case Kind::choice:
            return std::string(arg.parser.choices.back().name);
        case Kind::custom:
            // A custom parser is tried on a date, a decimal and a KEY=VALUE pair in turn; the
            // first it accepts is used, and an argument none fits fails the test with its id.
            for (const char* candidate : {"2026-01-31", "1.5", "a=1"}) {
                if (arg.parser.custom(candidate).has_value()) return candidate;
            }
            ADD_FAILURE() << "no sample for " << arg.id;
            return {};
        default:
            // Any other kind takes free text.
            return "sample";
    }
}

// Two arguments clash when either names the other in its conflicts, so a conflict declared on only
// one side still counts.
bool clashes(const parser::Arg& arg, const std::vector<const parser::Arg*>& chosen) {
    return std::any_of(chosen.begin(), chosen.end(), [&](const parser::Arg* other) {
        const auto names = [](const parser::Arg& a, std::string_view id) {
            return std::find(a.conflicts.begin(), a.conflicts.end(), id) != a.conflicts.end();
        };
        return names(arg, other->id) || names(*other, arg.id);
    });
}

// Lines that together name every argument of the command (conflicting ones
// on lines of their own), each of which must parse and read.
void check_records_read(const parser::Command& command, const std::vector<std::string>& path) {
    // left holds arguments no line has named yet; each round builds one line from what is left and
    // removes what it used.
    std::vector<const parser::Arg*> left;
    for (const parser::Arg& arg : command.args) left.push_back(&arg);
    while (!left.empty()) {
        std::vector<const parser::Arg*> chosen;
        for (const parser::Arg& arg : command.args) {
            // Required arguments go on every line, since a line without them can't parse; others
            // only while still left.
            const bool wanted = arg.required || std::find(left.begin(), left.end(), &arg) != left.end();
            // In preview, --subset and --file conflict: the first round takes whichever comes
            // first in the definition, and a later round takes the other.
            if (!wanted || clashes(arg, chosen)) continue;
            std::vector<const parser::Arg*> needed;
            // An argument comes with the ones it requires; if any of them clashes with what is
            // already chosen, the argument waits for a later line.
            for (std::string_view id : arg.requires_ids) needed.push_back(command.find_arg(id));
            if (std::any_of(needed.begin(), needed.end(),
                            [&](const parser::Arg* other) { return clashes(*other, chosen); })) {
                continue;
            }
            // A pointer may enter chosen twice; the line is built by walking command.args and
            // testing membership, so each argument is still written once per its count.
            chosen.insert(chosen.end(), needed.begin(), needed.end());
            chosen.push_back(&arg);
        }
        std::vector<std::string> line = path;
        std::vector<std::string> positionals;
        for (const parser::Arg& arg : command.args) {
            if (std::find(chosen.begin(), chosen.end(), &arg) == chosen.end()) continue;
            // An append argument is given twice to show it repeats; a set_true flag is written
            // without a value.
            const int times = arg.action == parser::ArgAction::append ? 2 : 1;
            for (int i = 0; i < times; ++i) {
                if (arg.positional) {
                    positionals.push_back(sample_value(arg));
                } else {
                    line.push_back("--" + std::string(arg.long_name));
                    if (arg.action != parser::ArgAction::set_true) line.push_back(sample_value(arg));
                }
            }
        }
        // Positionals go after all options, in definition order.
        line.insert(line.end(), positionals.begin(), positionals.end());
        SCOPED_TRACE(joined(line));
        auto cli = parse_words(line);
        EXPECT_TRUE(cli.has_value()) << cli.error().text;
        const auto before = left.size();
        std::erase_if(left, [&](const parser::Arg* arg) {
            return std::find(chosen.begin(), chosen.end(), arg) != chosen.end();
        });
        // A round that removes nothing would repeat forever, such as when a left argument clashes
        // with a required one; the test fails and stops instead.
        if (left.size() == before) {
            ADD_FAILURE() << "no line can name what is left";
            return;
        }
    }
}

// Checks one command's help both ways, its arguments and its sample lines, then recurses into each
// subcommand with the path extended by its name.
void walk(const parser::Command& command, std::vector<std::string> path) {
    SCOPED_TRACE("folimar " + joined(path));
    const ParserExit help = help_of(path);
    EXPECT_TRUE(help.to_stdout);
    EXPECT_EQ(help.status, 0);
    // Every help opens with the command's about followed by a blank line.
    EXPECT_TRUE(help.text.starts_with(std::string(command.about) + "\n\n")) << help.text;
    std::string usage = "Usage: folimar";
    if (!path.empty()) usage.append(" ").append(joined(path));
    EXPECT_NE(help.text.find(usage), std::string::npos);
    // The top command has no help-command form to compare; every other path must give the same
    // exit through help.
    if (!path.empty()) {
        std::vector<std::string> help_path = {"help"};
        help_path.insert(help_path.end(), path.begin(), path.end());
        EXPECT_EQ(parse_fails(help_path), help);
    }
    for (const parser::Arg& arg : command.args) {
        // Sample lines write options as --name, so an option without a long name couldn't be
        // named.
        EXPECT_TRUE(arg.positional || !arg.long_name.empty()) << arg.id;
        if (arg.default_value) {
            // A default must itself be a value its parser accepts.
            EXPECT_TRUE(parser::parse_value(arg.parser, *arg.default_value).has_value()) << arg.id;
        }
    }
    // Lines are built only for named commands that can run without a subcommand.
    if (!path.empty() && !command.subcommand_required) check_records_read(command, path);
    for (const parser::Command& sub : command.subcommands) {
        std::vector<std::string> sub_path = path;
        sub_path.emplace_back(sub.name);
        walk(sub, sub_path);
    }
}

TEST(CommandLine, EveryCommandHelpsAndEveryRecordReads) {
    const parser::Command top = define_cli();
    // 20 defined subcommands; help, which the error lists add, is not counted here.
    ASSERT_EQ(top.subcommands.size(), 20u);
    walk(top, {});
    // All three global options given before the command land in Cli.
    EXPECT_EQ(parse_ok({"--host", "h", "--graphql-url", "u", "--json", "whoami"}),
              (Cli{.host = "h", .graphql_url = "u", .json = true, .command = Whoami{}}));
}

// Parsing --help against two separately built definitions must render identical text.
TEST(CommandLine, DefinitionIsTheSameOnEveryCall) {
    const parser::Command first = define_cli();
    const parser::Command second = define_cli();
    // parser::parse takes the program name as its first word, as parse_command_line does.
    const std::vector<std::string> args = {"folimar", "--help"};
    EXPECT_EQ(parser::render(parser::parse(first, args).error()),
              parser::render(parser::parse(second, args).error()));
}

}  // namespace
}  // namespace folimar::cli
