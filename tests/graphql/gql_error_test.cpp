/*
 * Tests reading the errors of a GraphQL answer and turning them into a command error. An entry is
 * either an object or an array `[message, path, extensions]` whose trailing items may be left out.
 * One bad entry, or input that is not an array, fails the whole list. `says_missing` matches its
 * phrases without regard to ASCII case.
 */
#include "graphql/gql_error.hpp"

#include <gtest/gtest.h>

#include "support/printers.hpp"

namespace folimar::graphql {
namespace {

using json::Json;

Json parse_json(std::string_view text) {
    return *json::parse(text);
}

TEST(ReadGqlErrors, ObjectAndArrayEntries) {
    auto errors = read_gql_errors(parse_json(
        R"([{"message":"a","path":["author",0],"extensions":{"code":"X"},"locations":[]}, ["b"], ["c", ["x"], 5]])"));
    ASSERT_TRUE(errors.has_value()) << errors.error();
    ASSERT_EQ(errors->size(), 3u);
    EXPECT_EQ((*errors)[0].message, "a");
    EXPECT_EQ((*errors)[0].path, (std::vector<Json>{"author", 0}));
    EXPECT_EQ((*errors)[0].extensions, (Json{{"code", "X"}}));
    EXPECT_TRUE((*errors)[1].path.empty());
    EXPECT_TRUE((*errors)[1].extensions.is_null());
    // In the array form, the third item is the extensions, whatever its type.
    EXPECT_EQ((*errors)[2].extensions, Json(5));
}

TEST(ReadGqlErrors, OneBadEntryFailsTheList) {
    // These fail in turn: no message, a null path, an empty array, four items, a number, an
    // object, null, and a numeric message.
    for (const char* input :
         {R"([{"message":"a"},{"path":[]}])", R"([{"message":"a","path":null}])", R"([[]])",
          R"([["a",[],null,1]])", R"([5])", R"({"message":"a"})", R"(null)", R"([{"message":7}])"}) {
        SCOPED_TRACE(input);
        EXPECT_FALSE(read_gql_errors(parse_json(input)).has_value());
    }
}

TEST(GraphqlErrorsError, JoinsMessagesAndSpotsApiDrift) {
    const GqlError plain{"Boom", {}, nullptr};
    const GqlError coded{"Unknown field", {}, Json{{"code", "undefinedField"}}};
    const GqlError numeric{"Odd", {}, Json{{"code", 5}}};
    // With no errors there is still a reason; only a string code marks a request the API doesn't
    // support.
    EXPECT_EQ(graphql_errors_error({}), general_error("Folimar couldn't run the request: no reason given"));
    EXPECT_EQ(graphql_errors_error({plain, numeric}),
              general_error("Folimar couldn't run the request: Boom; Odd"));
    EXPECT_EQ(graphql_errors_error({plain, coded}),
              (CommandError{"Folimar's API doesn't support this request: Boom; Unknown field",
                            std::string(UPDATE_HINT), ErrorKind::general}));
}

TEST(SaysMissing, AsciiCaseOnly) {
    EXPECT_TRUE(says_missing("Book Not Found"));
    EXPECT_TRUE(says_missing("NOT AUTHORIZED to see this"));
    // Spacing must match exactly, and non-ASCII letters such as Ö are not folded.
    EXPECT_FALSE(says_missing("not  found"));
    EXPECT_FALSE(says_missing("unauthorized"));
    EXPECT_FALSE(says_missing("N\xC3\x96T FOUND"));
}

}  // namespace
}  // namespace folimar::graphql
