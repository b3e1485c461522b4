/*
 * Tests create_product and the run_command dispatch for bundles and tracks. create_product may
 * look up a language id by code with CliLanguage and then a publisher id by slug with
 * CliPublisher, and only after both succeed sends CliCreateProduct. The type always comes from
 * ProductType, and the language id from the lookup, whatever the caller's variables hold. On
 * success it prints "Created <type> <slug>." to stderr and the product's address to stdout, or in
 * JSON mode a slug and url object to stdout only.
 */
#include "commands/products/create_product.hpp"

#include <gtest/gtest.h>

#include "commands/run_command.hpp"
#include "graphql/gql_error.hpp"
#include "support/printers.hpp"
#include "support/service_context.hpp"

namespace folimar::commands::products {
namespace {

using json::Json;
using testing::json_response;

using graphql::UPDATE_HINT;
// Hint expected when no language has the given code.
constexpr std::string_view language_hint =
    "Use its two-letter code, such as en, fr or de, or its three-letter one, such as fil.";
// Hint expected when the publisher slug finds nothing.
constexpr std::string_view publisher_hint =
    "Check the slug, the last part of its page's address. You can only create products for a publisher you "
    "belong to.";

// Places a payload at data.store.createWritingOrder, where CliCreateProduct answers.
Json payload_answer(Json payload) {
    return Json{{"data", {{"store", {{"createWritingOrder", payload}}}}}};
}

// A successful creation; writing_order may be null.
Json created(Json writing_order) {
    return payload_answer({{"status", "OK"}, {"errors", nullptr}, {"writingOrder", writing_order}});
}

// __typename selects the variant the answer is decoded as.
Json order(std::string_view type_name, Json product) {
    return Json{{"__typename", type_name}, {"product", product}};
}

// Each message becomes its own errors entry, and writingOrder is null.
Json refused(std::string_view status, Json messages) {
    Json errors = Json::array();
    for (const Json& message : messages) errors.push_back({{"messages", Json::array({message})}});
    return payload_answer({{"status", status}, {"errors", errors}, {"writingOrder", nullptr}});
}

class CreateProduct : public ::testing::Test {
protected:
    void SetUp() override { env.system.env["FOLIMAR_API_KEY"] = "k"; }

    Status create(ProductType type, std::optional<std::string> language = std::nullopt,
                  std::optional<std::string> publisher = std::nullopt) {
        // Only title and slug are set; the unset fields are absent from the variables sent.
        CreateProductVariables variables;
        variables.title = "Intro";
        variables.slug = "intro";
        return create_product(env.context, type, variables, std::move(language), std::move(publisher));
    }

    std::vector<Json> sent() const {
        std::vector<Json> bodies;
        for (const auto& request : env.service.requests()) bodies.push_back(request.json());
        return bodies;
    }

    // Besides the error, a failure must print nothing to stdout.
    void expect_failure(const Status& result, const CommandError& expected) {
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), expected);
        EXPECT_EQ(env.system.out, "");
    }

    testing::ServiceContext env;
};

TEST_F(CreateProduct, WithoutLookupsSendsOneRequestAndPrintsTheAddress) {
    env.service.on_operation("CliCreateProduct", json_response(created(nullptr)));
    ASSERT_TRUE(create(ProductType::track).has_value());
    const auto bodies = sent();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["operationName"], "CliCreateProduct");
    // Fixes the query text's length, so an edit that changes its length fails here.
    EXPECT_EQ(bodies[0]["query"].get<std::string>().size(), 1808u);
    // The type name is capitalized, and the unset optional fields are absent.
    EXPECT_EQ(bodies[0]["variables"], (Json{{"type", "Track"}, {"title", "Intro"}, {"slug", "intro"}}));
    EXPECT_EQ(env.system.err, "Created track intro.\n");
    // Tracks live under /t/, courses under /c/, bundles under /b/, and books at the root, as in
    // the next test.
    EXPECT_EQ(env.system.out, env.service.url() + "/t/intro\n");
}

TEST_F(CreateProduct, LooksUpLanguageAndPublisherBeforeTheMutation) {
    env.service.on_operation("CliLanguage",
                             json_response(Json{{"data", {{"shared", {{"language", {{"id", "L7"}}}}}}}}));
    env.service.on_operation("CliPublisher",
                             json_response(Json{{"data", {{"org", {{"publisher", {{"id", "P3"}}}}}}}}));
    env.service.on_operation("CliCreateProduct", json_response(created(nullptr)));
    CreateProductVariables variables;
    // Both "ignored" and "stale" are replaced, by the ProductType name and by the looked-up id.
    variables.type = "ignored";
    variables.title = "T";
    variables.slug = "s";
    variables.language_id = "stale";
    variables.sync_mode = "monaco";
    ASSERT_TRUE(create_product(env.context, ProductType::book, variables, "fr", "acme").has_value());

    const auto bodies = sent();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0]["operationName"], "CliLanguage");
    EXPECT_EQ(bodies[0]["variables"], (Json{{"code", "fr"}}));
    // Fixes the language query's length in the same way.
    EXPECT_EQ(bodies[0]["query"].get<std::string>().size(), 341u);
    EXPECT_EQ(bodies[1]["operationName"], "CliPublisher");
    EXPECT_EQ(bodies[1]["variables"], (Json{{"slug", "acme"}}));
    EXPECT_EQ(bodies[2]["variables"], (Json{{"type", "Book"},
                                            {"title", "T"},
                                            {"slug", "s"},
                                            {"syncMode", "monaco"},
                                            {"languageId", "L7"},
                                            {"publisherId", "P3"}}));
    EXPECT_EQ(env.system.out, env.service.url() + "/s\n");
}

TEST_F(CreateProduct, PrintsTheSlugTheServiceGaveWithTheAskedType) {
    // The service's kind of writing order decides nothing.
    env.service.on_operation("CliCreateProduct",
                             json_response(created(order("StoreBookWritingOrder", {{"slug", "intro-2"}}))));
    ASSERT_TRUE(create(ProductType::course).has_value());
    // The slug the service returns replaces the requested one.
    EXPECT_EQ(env.system.err, "Created course intro-2.\n");
    EXPECT_EQ(env.system.out, env.service.url() + "/c/intro-2\n");

    env.system.err.clear();
    env.system.out.clear();
    env.context.json = true;
    env.service.on_operation("CliCreateProduct",
                             json_response(created(order("StoreBundleWritingOrder", {{"slug", nullptr}}))));
    ASSERT_TRUE(create(ProductType::bundle).has_value());
    EXPECT_EQ(env.system.err, "");
    EXPECT_EQ(env.system.out,
              "{\n  \"slug\": \"intro\",\n  \"url\": \"" + env.service.url() + "/b/intro\"\n}\n");
}

TEST_F(CreateProduct, RefusedOrUnreadableCreation) {
    // FORBIDDEN and UNAUTHORIZED both give an auth error naming the type, NOT_FOUND keeps its
    // message, and other statuses join theirs with "; ". An unknown or missing __typename and a
    // null messages list fail to decode.
    const std::pair<Json, CommandError> cases[] = {
        {refused("FORBIDDEN", Json::array()), {"Couldn't create the course.", std::nullopt, ErrorKind::auth}},
        {refused("UNAUTHORIZED", Json::array()),
         {"Couldn't create the course.", std::nullopt, ErrorKind::auth}},
        {refused("NOT_FOUND", Json::array({"No such publisher"})),
         {"No such publisher", std::nullopt, ErrorKind::not_found}},
        {refused("TAKEN", Json::array({"Slug is taken", "Title is too long"})),
         general_error("Slug is taken; Title is too long")},
        {Json{{"data", created(nullptr)["data"]}, {"errors", {{{"message", "Deprecated"}}}}},
         general_error("Deprecated")},
        {Json{{"data", nullptr}}, general_error("Folimar's answer had no data.")},
        {created(order("StoreAlbumWritingOrder", nullptr)),
         {"Couldn't read Folimar's answer: unknown variant `StoreAlbumWritingOrder`, expected one of "
          "`StoreBookWritingOrder`, `StoreBundleWritingOrder`, `StoreCourseWritingOrder`, "
          "`StoreTrackWritingOrder`",
          std::string(UPDATE_HINT), ErrorKind::general}},
        {created({{"product", nullptr}, {"id", 5}}),
         {"Couldn't read Folimar's answer: missing field `__typename`", std::string(UPDATE_HINT),
          ErrorKind::general}},
        {payload_answer({{"status", "OK"}, {"errors", {{{"messages", nullptr}}}}}),
         {"Couldn't read Folimar's answer: invalid type: null, expected a sequence", std::string(UPDATE_HINT),
          ErrorKind::general}},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.dump());
        env.service.on_operation("CliCreateProduct", json_response(answer));
        expect_failure(create(ProductType::course), expected);
        EXPECT_EQ(env.system.err, "");
    }
}

TEST_F(CreateProduct, LanguageLookupFailuresAreUsageErrorsAndCreateNothing) {
    // A missing language, a GraphQL error or absent data are all usage errors, but malformed data
    // is a general error with UPDATE_HINT.
    const std::pair<Json, CommandError> cases[] = {
        {Json{{"data", {{"shared", {{"language", nullptr}}}}}},
         {"No language has the code xx.", std::string(language_hint), ErrorKind::usage}},
        {Json{{"data", nullptr}, {"errors", {{{"message", "Bad code"}}}}}, usage_error("Bad code")},
        {Json{{"data", nullptr}}, usage_error("Folimar's answer had no data.")},
        {Json{{"data", {{"shared", nullptr}}}},
         {"Couldn't read Folimar's answer: invalid type: null, expected struct CliLanguageShared",
          std::string(UPDATE_HINT), ErrorKind::general}},
        {Json{{"data", {{"shared", {{"language", 5}}}}}},
         {"Couldn't read Folimar's answer: invalid type: integer `5`, expected struct CliLanguageSharedLanguage",
          std::string(UPDATE_HINT), ErrorKind::general}},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.dump());
        env.service.on_operation("CliLanguage", json_response(answer));
        expect_failure(create(ProductType::book, "xx", "acme"), expected);
    }
    // Only CliLanguage went out, so the publisher lookup and the mutation wait for the language.
    for (const auto& body : sent()) EXPECT_EQ(body["operationName"], "CliLanguage");
}

TEST_F(CreateProduct, PublisherLookupFailures) {
    const CommandError missing{"Publisher not found: acme", std::string(publisher_hint),
                               ErrorKind::not_found};
    const Json found{{"org", {{"publisher", {{"id", "P3"}}}}}};
    // An error at path org.publisher saying "not found" in any case means the publisher is
    // missing; another message there, or a longer path, gives a general error.
    const std::pair<Json, CommandError> cases[] = {
        {Json{{"data", {{"org", {{"publisher", nullptr}}}}}}, missing},
        // A telling error wins even over a publisher in the data.
        {Json{{"data", found}, {"errors", {{{"message", "Not Found"}, {"path", {"org", "publisher"}}}}}},
         missing},
        {Json{{"data", found},
              {"errors", {{{"message", "not found"}, {"path", {"org", "publisher", "id"}}}}}},
         general_error("not found")},
        {Json{{"data", found}, {"errors", {{{"message", "Timeout"}, {"path", {"org", "publisher"}}}}}},
         general_error("Timeout")},
        {Json{{"data", nullptr}}, general_error("Folimar's answer had no data.")},
        {Json{{"data", {{"org", {{"publisher", 5}}}}}},
         {"Couldn't read Folimar's answer: invalid type: integer `5`, expected struct CliPublisherOrgPublisher",
          std::string(UPDATE_HINT), ErrorKind::general}},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.dump());
        env.service.on_operation("CliPublisher", json_response(answer));
        expect_failure(create(ProductType::bundle, std::nullopt, "acme"), expected);
    }
    // No mutation was sent after any failed publisher lookup.
    for (const auto& body : sent()) EXPECT_EQ(body["operationName"], "CliPublisher");
}

TEST(BundlesAndTracks, TheDispatcherSendsTitleSlugAndPublisherOnly) {
    testing::ServiceContext env;
    env.system.env["FOLIMAR_API_KEY"] = "k";
    env.service.on_operation("CliPublisher",
                             json_response(Json{{"data", {{"org", {{"publisher", {{"id", "P"}}}}}}}}));
    env.service.on_operation("CliCreateProduct", json_response(created(nullptr)));
    // A bundle with no publisher skips the lookup.
    ASSERT_TRUE(run_command(env.context, cli::Bundles{{cli::Create{"B", "b", std::nullopt}}}).has_value());
    ASSERT_TRUE(run_command(env.context, cli::Tracks{{cli::Create{"T", "t", "acme"}}}).has_value());
    const auto requests = env.service.requests();
    // The three requests are the bundle creation, the track's publisher lookup and the track
    // creation.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].json()["variables"], (Json{{"type", "Bundle"}, {"title", "B"}, {"slug", "b"}}));
    EXPECT_EQ(requests[1].json()["operationName"], "CliPublisher");
    EXPECT_EQ(requests[2].json()["variables"],
              (Json{{"type", "Track"}, {"title", "T"}, {"slug", "t"}, {"publisherId", "P"}}));
    // Both addresses go to stdout, each on its own line.
    EXPECT_EQ(env.system.out, env.service.url() + "/b/b\n" + env.service.url() + "/t/t\n");
}

}  // namespace
}  // namespace folimar::commands::products
