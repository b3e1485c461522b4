/*
 * Tests fetch_course_id and run_courses for preview, publish and create. Preview and publish first
 * turn the slug into an id with CliCourseId and then send CliPreviewCourse or CliPublishCourse,
 * and SetUp registers successful answers for all three with an API key in the environment. The
 * tests check the variables sent, the order of operations, how GraphQL errors and malformed data
 * become CommandErrors, and what is written to stdout and stderr. A failed lookup or unreadable
 * release notes must stop the run before the mutation.
 */
#include "commands/products/courses.hpp"

#include <gtest/gtest.h>

#include "commands/products/course_id.hpp"
#include "graphql/gql_error.hpp"
#include "support/printers.hpp"
#include "support/service_context.hpp"
#include "support/temp_dir.hpp"

namespace folimar::commands::products {
namespace {

using json::Json;
using testing::json_response;

using graphql::UPDATE_HINT;

// Expected when the service reports the course missing; the hint points to --publisher.
const CommandError course_missing{"Course not found: intro",
                                  "Check the slug, and pass --publisher for an organization's course.",
                                  ErrorKind::not_found};

// Wraps a course as data.author.course, the shape CliCourseId answers with.
Json course_answer(Json course) {
    return Json{{"data", {{"author", {{"course", course}}}}}};
}

// Wraps a build payload as data.generation.<field>; the field is coursePreview or publishCourse.
Json build_answer(std::string_view field, Json payload) {
    return Json{{"data", {{"generation", {{field, payload}}}}}};
}

// A build the service started: status OK and no errors.
Json started(std::string_view field) {
    return build_answer(field, {{"status", "OK"}, {"errors", nullptr}});
}

class Courses : public ::testing::Test {
protected:
    void SetUp() override {
        // The API key comes from the environment, so no login is needed.
        env.system.env["FOLIMAR_API_KEY"] = "k";
        env.service.on_operation("CliCourseId", json_response(course_answer({{"id", "C1"}})));
        env.service.on_operation("CliPreviewCourse", json_response(started("coursePreview")));
        env.service.on_operation("CliPublishCourse", json_response(started("publishCourse")));
    }

    Status run(cli::CoursesAction action) {
        return run_courses(env.context, cli::CoursesArgs{std::move(action)});
    }

    // The variables of the last request, after a run that succeeded.
    Json last_variables(cli::CoursesAction action) {
        const auto result = run(std::move(action));
        // The error message is streamed only when the run failed.
        EXPECT_TRUE(result.has_value()) << result.error().message;
        return env.service.requests().back().json()["variables"];
    }

    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        // Operation names of every request so far, in the order they were sent.
        for (const auto& request : env.service.requests()) names.push_back(request.json()["operationName"]);
        return names;
    }

    testing::ServiceContext env;
};

TEST_F(Courses, CourseLookupSendsThePublisherOrTheSelfPublishedOne) {
    // No publisher sends "folimar", while an empty one is sent as empty; the slug's leading space
    // is kept as given.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "folimar"}, {"uni", "uni"}, {"", ""}};
    for (const auto& [publisher, sent] : cases) {
        ASSERT_EQ(*fetch_course_id(env.context, " intro", publisher), "C1");
        const Json body = env.service.requests().back().json();
        EXPECT_EQ(body["variables"], (Json{{"publisher", sent}, {"slug", " intro"}}));
        // Fixes the query text's length, so an edit that changes its length fails here.
        EXPECT_EQ(body["query"].get<std::string>().size(), 919u);
    }
}

TEST_F(Courses, CourseLookupFailures) {
    const Json telling_path = {"author", "course"};
    // An error whose path is exactly author.course and whose message says "not found" in any case,
    // or "not authorized", means the course is missing; other messages or paths give a general
    // error, with several messages joined by "; ". Malformed course data gives a decoding error
    // with UPDATE_HINT.
    const std::pair<Json, CommandError> cases[] = {
        {Json{{"data", nullptr}, {"errors", {{{"message", "Course NOT FOUND"}, {"path", telling_path}}}}},
         course_missing},
        {Json{{"data", nullptr},
              {"errors", {{{"message", "You are not authorized"}, {"path", telling_path}}}}},
         course_missing},
        // A telling error wins over a course in the data; any other error
        // wins over the id.
        {Json{{"data", course_answer({{"id", "C1"}})["data"]},
              {"errors", {{{"message", "not found"}, {"path", telling_path}}}}},
         course_missing},
        {Json{{"data", course_answer({{"id", "C1"}})["data"]}, {"errors", {{{"message", "Slow"}}}}},
         general_error("Slow")},
        {Json{{"data", nullptr}, {"errors", {{{"message", "Broken"}, {"path", telling_path}}}}},
         general_error("Broken")},
        {Json{{"data", nullptr},
              {"errors",
               {{{"message", "not found"}, {"path", {"author", "course", "id"}}},
                {{"message", "not found"}, {"path", {"author", 0}}}}}},
         general_error("not found; not found")},
        {course_answer(nullptr),
         {"Couldn't read Folimar's answer: invalid type: null, expected struct CliCourseIdAuthorCourse",
          std::string(UPDATE_HINT), ErrorKind::general}},
        {course_answer({{"id", 7}}),
         {"Couldn't read Folimar's answer: invalid type: integer `7`, expected a string",
          std::string(UPDATE_HINT), ErrorKind::general}},
        {Json{{"data", nullptr}}, general_error("Folimar's answer had no data.")},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.dump());
        // Each case replaces the CliCourseId answer before the lookup.
        env.service.on_operation("CliCourseId", json_response(answer));
        const auto id = fetch_course_id(env.context, "intro", std::nullopt);
        ASSERT_FALSE(id.has_value());
        EXPECT_EQ(id.error(), expected);
    }
}

TEST_F(Courses, PreviewSendsTheIdAndWebOnlyWhenAsked) {
    // skipPdfAndEpub is sent only when web_only is set.
    EXPECT_EQ(last_variables(cli::Preview{.slug = "intro"}), (Json{{"courseId", "C1"}}));
    EXPECT_EQ(env.system.err, "Preview of intro started.\n");
    EXPECT_EQ(last_variables(cli::Preview{.slug = "intro", .web_only = true}),
              (Json{{"courseId", "C1"}, {"skipPdfAndEpub", true}}));
    // Each run looks the id up again, so lookups alternate with mutations.
    EXPECT_EQ(operations(), (std::vector<std::string>{"CliCourseId", "CliPreviewCourse", "CliCourseId",
                                                      "CliPreviewCourse"}));
    EXPECT_EQ(env.system.out, "");
}

TEST_F(Courses, PublishVariables) {
    // notifyLearners is always sent and defaults to false.
    EXPECT_EQ(last_variables(cli::Publish{.slug = "intro"}),
              (Json{{"courseId", "C1"}, {"notifyLearners", false}}));
    EXPECT_EQ(env.system.err, "Publishing intro.\n");

    env.system.err.clear();
    // Whitespace-only release notes and a blank note are left out, but percentComplete 0 is still
    // sent.
    EXPECT_EQ(last_variables(cli::Publish{.slug = "intro",
                                          .release_notes = " \u00a0\n",
                                          .notify_learners = true,
                                          .percent_complete = 0,
                                          .note = " \t "}),
              (Json{{"courseId", "C1"}, {"notifyLearners", true}, {"percentComplete", 0}}));
    EXPECT_EQ(env.system.err, "Publishing intro (learners will be emailed).\n");

    // release_notes_file "-" reads the notes from stdin, which are trimmed to "New chapter"; the
    // note is trimmed too.
    env.system.stdin_text = "\n  New chapter\n";
    EXPECT_EQ(last_variables(cli::Publish{
                  .slug = "intro", .release_notes_file = "-", .percent_complete = 100, .note = "  mine  "}),
              (Json{{"courseId", "C1"},
                    {"notifyLearners", false},
                    {"releaseNotes", "New chapter"},
                    {"authorNote", "mine"},
                    {"percentComplete", 100}}));
    EXPECT_EQ(env.system.out, "");
}

TEST_F(Courses, UnreadableReleaseNotesOrMissingCourseSendNoMutation) {
    testing::TempDir dir;
    // The notes file is never created, so reading it fails.
    const std::string missing = (dir.path() / "notes.md").string();
    auto result = run(cli::Publish{.slug = "intro", .release_notes_file = missing});
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().message.starts_with("Couldn't read " + missing + ": "))
        << result.error().message;
    // The notes are read before the course lookup, so nothing is sent.
    EXPECT_TRUE(env.service.requests().empty());

    env.service.on_operation(
        "CliCourseId",
        json_response(Json{{"data", nullptr},
                           {"errors", {{{"message", "not found"}, {"path", {"author", "course"}}}}}}));
    for (cli::CoursesAction action : {cli::CoursesAction(cli::Preview{.slug = "intro"}),
                                      cli::CoursesAction(cli::Publish{.slug = "intro"})}) {
        result = run(std::move(action));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), course_missing);
    }
    // Only the two lookups went out, and neither run printed a progress line.
    EXPECT_EQ(operations(), (std::vector<std::string>{"CliCourseId", "CliCourseId"}));
    EXPECT_EQ(env.system.err, "");
}

TEST_F(Courses, RefusedOrUnreadableBuilds) {
    // Each message becomes its own errors entry holding a one-element messages array.
    const auto refused = [](std::string_view field, std::string_view status,
                            std::vector<std::string> messages) {
        Json errors = Json::array();
        for (const auto& message : messages) errors.push_back({{"messages", Json::array({message})}});
        return build_answer(field, {{"status", status}, {"errors", errors}});
    };
    struct Case {
        cli::CoursesAction action;
        Json answer;
        CommandError expected;
    };
    // A status like FORBIDDEN with no messages gives a generic auth error, NOT_FOUND uses its
    // message with not_found, any other status joins its messages with "; ", a top-level error
    // wins over a started build, and malformed payloads give decoding errors naming the expected
    // type.
    const Case cases[] = {
        {cli::Preview{.slug = "intro"},
         refused("coursePreview", "FORBIDDEN", {}),
         {"Folimar didn't start the preview.", std::nullopt, ErrorKind::auth}},
        {cli::Publish{.slug = "intro"},
         refused("publishCourse", "FORBIDDEN", {}),
         {"Folimar didn't start the publish.", std::nullopt, ErrorKind::auth}},
        {cli::Preview{.slug = "intro"},
         refused("coursePreview", "NOT_FOUND", {"Gone"}),
         {"Gone", std::nullopt, ErrorKind::not_found}},
        {cli::Publish{.slug = "intro"}, refused("publishCourse", "BUSY", {"A build runs", "Try later"}),
         general_error("A build runs; Try later")},
        {cli::Preview{.slug = "intro"},
         Json{{"data", started("coursePreview")["data"]}, {"errors", {{{"message", "Odd"}}}}},
         general_error("Odd")},
        {cli::Publish{.slug = "intro"}, Json{{"data", nullptr}},
         general_error("Folimar's answer had no data.")},
        {cli::Preview{.slug = "intro"},
         build_answer("coursePreview", nullptr),
         {"Couldn't read Folimar's answer: invalid type: null, expected struct "
          "CliPreviewCourseGenerationCoursePreview",
          std::string(UPDATE_HINT), ErrorKind::general}},
        {cli::Publish{.slug = "intro"},
         build_answer("publishCourse", {{"status", "OK"}, {"errors", {7}}}),
         {"Couldn't read Folimar's answer: invalid type: integer `7`, expected struct "
          "CliPublishCourseGenerationPublishCourseErrors",
          std::string(UPDATE_HINT), ErrorKind::general}},
        {cli::Publish{.slug = "intro"},
         Json{{"data", {{"generation", 1}}}},
         {"Couldn't read Folimar's answer: invalid type: integer `1`, expected struct "
          "CliPublishCourseGeneration",
          std::string(UPDATE_HINT), ErrorKind::general}},
    };
    for (const auto& [action, answer, expected] : cases) {
        SCOPED_TRACE(answer.dump());
        // Registers the answer under the mutation the action sends.
        env.service.on_operation(
            std::holds_alternative<cli::Preview>(action) ? "CliPreviewCourse" : "CliPublishCourse",
            json_response(answer));
        const auto result = run(action);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), expected);
    }
    // Failed builds print nothing on either stream.
    EXPECT_EQ(env.system.out, "");
    EXPECT_EQ(env.system.err, "");
}

TEST_F(Courses, JsonOutputOfAStartedBuild) {
    env.context.json = true;
    ASSERT_TRUE(run(cli::Preview{.slug = "intro"}).has_value());
    ASSERT_TRUE(run(cli::Publish{.slug = "intro", .notify_learners = true}).has_value());
    // One pretty-printed object per run, each ending in a newline.
    const std::string object = "{\n  \"slug\": \"intro\",\n  \"success\": true\n}\n";
    EXPECT_EQ(env.system.out, object + object);
    EXPECT_EQ(env.system.err, "");
}

TEST_F(Courses, CreateChecksTheWritingModeAndSendsBothBranches) {
    // github mode needs --github-repo, and the check comes before any request.
    auto result =
        run(cli::CreateCourseArgs{.title = "T", .slug = "s", .writing_mode = cli::CourseWritingMode::github});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), usage_error("--github-repo is required with --writing-mode github."));
    EXPECT_TRUE(env.service.requests().empty());

    env.service.on_operation(
        "CliCreateProduct",
        json_response(Json{{"data", {{"store", {{"createWritingOrder", {{"status", "OK"}}}}}}}}));
    // Without a writing mode, create sends type Course, syncMode monaco and main for both
    // branches, and prints the course's /c/ address.
    EXPECT_EQ(last_variables(cli::CreateCourseArgs{.title = "T", .slug = "s", .github_repo = "o/r"}),
              (Json{{"type", "Course"},
                    {"title", "T"},
                    {"slug", "s"},
                    {"syncMode", "monaco"},
                    {"githubPath", "o/r"},
                    {"publishBranch", "main"},
                    {"previewBranch", "main"}}));
    EXPECT_EQ(env.system.err, "Created course s.\n");
    EXPECT_EQ(env.system.out, env.service.url() + "/c/s\n");
}

}  // namespace
}  // namespace folimar::commands::products
