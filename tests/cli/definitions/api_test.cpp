/*
 * Checks the api command in its two forms, and the update command. When "graphql" directly follows
 * api, the line fills GraphqlArgs under command. Any other first word is a REST path stored in
 * ApiArgs.rest, with command left at its default. Each -f or -F value splits at its first '=' into
 * a key and a value, so "a=x=y" gives key "a" and value "x=y". Empty values are allowed, empty
 * keys are not, and repeated keys are kept in order.
 */
#include <gtest/gtest.h>

#include "support/command_line.hpp"

namespace folimar::cli {
namespace {

using testing::parse_fails;

// Under graphql, -f fills raw_fields and -F fills fields. Under a REST path, -f/--field fill
// rest.fields. The short forms "-Fn=1" and "-F=m=2" both give a single pair, because a leading '='
// after a short option is dropped. -X matches method names in any case. Once an option comes
// before "graphql", that word is taken as a REST path instead, and "--" lets a path start with a
// dash.
TEST(ApiCommandLine, Accepted) {
    // The braces and spaces travel as one argument, and the query is stored unchanged.
    const std::string query = "{ identity { currentUser { username } } }";
    const testing::AcceptedLine cases[] = {
        {{"api", "graphql", query}, ApiArgs{.command = ApiAction(GraphqlArgs{.query = query})}},
        {{"api", "graphql", "Q", "-f", "a=1", "-f", "b=", "-F", "n=2", "-F", "a=x=y"},
         ApiArgs{.command = ApiAction(GraphqlArgs{.query = "Q",
                                                  .raw_fields = {{"a", "1"}, {"b", ""}},
                                                  .fields = {{"n", "2"}, {"a", "x=y"}}})}},
        {{"api", "graphql", "-", "--raw-field=k=v", "-Fn=1", "-F=m=2", "--operation-name", "Op"},
         ApiArgs{.command = ApiAction(GraphqlArgs{.query = "-",
                                                  .raw_fields = {{"k", "v"}},
                                                  .fields = {{"n", "1"}, {"m", "2"}},
                                                  .operation_name = "Op"})}},
        {{"api", "/books.json"}, ApiArgs{.rest = {.path = "/books.json"}}},
        {{"api", "/x", "-X", "patch"}, ApiArgs{.rest = {.path = "/x", .method = HttpMethod::patch}}},
        {{"api", "/x", "-X", "Patch"}, ApiArgs{.rest = {.path = "/x", .method = HttpMethod::patch}}},
        {{"api", "/x", "-XPATCH"}, ApiArgs{.rest = {.path = "/x", .method = HttpMethod::patch}}},
        {{"api", "/x", "--method=delete"}, ApiArgs{.rest = {.path = "/x", .method = HttpMethod::delete_}}},
        {{"api", "/x", "--input", "-"}, ApiArgs{.rest = {.path = "/x", .input = "-"}}},
        {{"api", "/x", "-f", "page=2", "--field", "q=a b"},
         ApiArgs{.rest = {.path = "/x", .fields = {{"page", "2"}, {"q", "a b"}}}}},
        {{"api", "-X", "GET", "graphql"}, ApiArgs{.rest = {.path = "graphql", .method = HttpMethod::get}}},
        {{"api", "--", "-odd"}, ApiArgs{.rest = {.path = "-odd"}}},
        {{"update"}, UpdateArgs{}},
        {{"update", "--check"}, UpdateArgs{.check = true}},
    };
    testing::expect_accepted(cases);
}

// A REST call takes exactly one path, so any further word is refused, "graphql" included. Form
// fields and --input exclude each other. A method outside the fixed list is refused even though
// matching ignores case.
TEST(ApiCommandLine, Rejected) {
    const testing::RejectedLine cases[] = {
        {{"api", "graphql", "Q", "-f", "=1"},
         "error: invalid value '=1' for '--raw-field <KEY=VALUE>': must be KEY=VALUE"},
        {{"api", "graphql", "Q", "-F", "a"},
         "error: invalid value 'a' for '--field <KEY=VALUE>': must be KEY=VALUE"},
        {{"api", "/x", "-f", "a"}, "error: invalid value 'a' for '--field <KEY=VALUE>': must be KEY=VALUE"},
        {{"api"}, "error: the following required arguments were not provided:"},
        {{"api", "graphql"}, "error: the following required arguments were not provided:"},
        {{"api", "/x", "-X", "FETCH"}, "error: invalid value 'FETCH' for '--method <METHOD>'"},
        {{"api", "/x", "-f", "a=1", "--input", "body.json"},
         "error: the argument '--field <KEY=VALUE>' cannot be used with '--input <FILE>'"},
        {{"api", "/books.json", "graphql"}, "error: unexpected argument 'graphql' found"},
        {{"api", "-X", "GET", "/books.json", "graphql"}, "error: unexpected argument 'graphql' found"},
        {{"api", "/x", "/y"}, "error: unexpected argument '/y' found"},
        {{"api", "/x", "--bogus"}, "error: unexpected argument '--bogus' found"},
        {{"update", "--check", "now"}, "error: unexpected argument 'now' found"},
    };
    testing::expect_rejected(cases);
}

// The hint lists the methods in upper case, in the order GET, POST, PUT, PATCH, DELETE.
TEST(ApiCommandLine, ABadMethodListsTheMethodsInOrder) {
    const std::string text = parse_fails({"api", "/x", "-X", "FETCH"}).text;
    // On a mismatch the full error text is printed after the failure.
    EXPECT_NE(text.find("  [possible values: GET, POST, PUT, PATCH, DELETE]\n"), std::string::npos) << text;
}

// An unknown dashed word after a path gets a tip showing that "--" makes it a literal value.
TEST(ApiCommandLine, AnUnknownOptionOfAPositionalCommandShowsHowToPassItAsAValue) {
    const std::string text = parse_fails({"api", "/x", "--bogus"}).text;
    EXPECT_NE(text.find("  tip: to pass '--bogus' as a value, use '-- --bogus'\n"), std::string::npos)
        << text;
}

}  // namespace
}  // namespace folimar::cli
