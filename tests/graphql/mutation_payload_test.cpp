/*
 * Tests the mutation payload helpers. `payload_to_json` leaves out an absent error list.
 * `iter_payload_messages` collects the string messages of well-formed entries. `check_payload`
 * turns a status into success or an error whose kind depends on the status.
 * `read_mutation_payload` reads a null or missing `errors` as absent and reports missing required
 * fields by name.
 */
#include "graphql/mutation_payload.hpp"

#include <gtest/gtest.h>

#include "support/printers.hpp"

namespace folimar::graphql {
namespace {

using json::Json;

TEST(MutationPayload, JsonFormLeavesOutAbsentErrors) {
    EXPECT_EQ(payload_to_json({"OK", std::nullopt}), (Json{{"status", "OK"}}));
    EXPECT_EQ(
        payload_to_json({"FORBIDDEN", std::vector<PayloadError>{{{"a", "b"}}, {{}}}}),
        (Json{{"errors", Json::array({Json{{"messages", {"a", "b"}}}, Json{{"messages", Json::array()}}})},
              {"status", "FORBIDDEN"}}));
}

TEST(MutationPayload, MessagesOfEveryWellFormedEntry) {
    const Json payload = *json::parse(
        R"({"status":"X","errors":[{"messages":["a",1,"b"]},"text",{"other":[]},{"messages":"c"},{"messages":["d"]}]})");
    // Only object entries with an array `messages` count, and only the strings inside them: `1`,
    // `"text"`, `{"other":[]}` and `"c"` are skipped, leaving a, b and d.
    EXPECT_EQ(iter_payload_messages(payload), (std::vector<std::string>{"a", "b", "d"}));
    // A non-array `errors`, or a payload that is not an object, gives no messages.
    EXPECT_TRUE(iter_payload_messages(Json{{"errors", "x"}}).empty());
    EXPECT_TRUE(iter_payload_messages(Json::array()).empty());
}

TEST(MutationPayload, CheckTable) {
    const std::string fallback = state_change_fallback("close", "my-book");
    struct Row {
        MutationPayload payload;
        Status expected;
    };
    // Only an exact "OK" passes, and its errors are ignored; "ok" and "Forbidden" fail as general
    // errors with the fallback. Messages are joined across entries ("A; B; C"). UNAUTHORIZED and
    // FORBIDDEN are auth errors, and entries with no messages fall back.
    const std::vector<Row> rows = {
        {{"OK", std::vector<PayloadError>{{{"ignored"}}}}, {}},
        {{"ok", std::nullopt}, fail({fallback, std::nullopt, ErrorKind::general})},
        {{"INVALID", std::vector<PayloadError>{{{"A"}}, {{"B", "C"}}}},
         fail({"A; B; C", std::nullopt, ErrorKind::general})},
        {{"NOT_FOUND", std::nullopt}, fail({"Couldn't close my-book.", std::nullopt, ErrorKind::not_found})},
        {{"UNAUTHORIZED", std::vector<PayloadError>{{{}}, {{}}}},
         fail({fallback, std::nullopt, ErrorKind::auth})},
        {{"FORBIDDEN", std::vector<PayloadError>{{{"No"}}}}, fail({"No", std::nullopt, ErrorKind::auth})},
        {{"Forbidden", std::nullopt}, fail({fallback, std::nullopt, ErrorKind::general})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.payload.status);
        const Status checked = check_payload(row.payload, fallback);
        // The rows are compared by success first and then by their error.
        ASSERT_EQ(checked.has_value(), row.expected.has_value());
        if (!checked) {
            EXPECT_EQ(checked.error(), row.expected.error());
        }
    }
    // An unlisted status uses the fallback; `create_product_fallback("Bundle")` gives "Couldn't
    // create the bundle."
    EXPECT_EQ(check_payload({"FAILED", std::nullopt}, create_product_fallback("Bundle")).error().message,
              "Couldn't create the bundle.");
}

TEST(MutationPayload, ReadsNullOrMissingErrorsAsNone) {
    auto payload = read_mutation_payload(*json::parse(R"({"status":"OK","errors":null})"),
                                         "CliCloseBookGenerationCloseBook");
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(payload->errors, std::nullopt);
    auto with_errors =
        read_mutation_payload(*json::parse(R"({"status":"NO","errors":[{"messages":["m"]}]})"), "P");
    ASSERT_TRUE(with_errors.has_value());
    EXPECT_EQ(with_errors->errors->at(0).messages, std::vector<std::string>{"m"});
    EXPECT_EQ(read_mutation_payload(*json::parse(R"({"status":"NO","errors":[{}]})"), "P").error(),
              "missing field `messages`");
    EXPECT_EQ(read_mutation_payload(*json::parse(R"({"errors":[]})"), "P").error(), "missing field `status`");
}

}  // namespace
}  // namespace folimar::graphql
