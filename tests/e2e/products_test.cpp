// Creating books, courses and bundles, and starting a course build, through
// the real binary against the loopback fake service.
#include <gtest/gtest.h>

#include "support/answers.hpp"
#include "support/fake_service.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace folimar::testing {
namespace {

using json::Json;

// Each test gets its own fake service and temporary directory, so scripted answers and recorded
// requests never carry over between tests.
class ProductsEndToEnd : public ::testing::Test {
protected:
    // Puts --host, pointing at the fake service, ahead of the caller's arguments. The config
    // directory and HOME both lie in the temporary directory, so no real user settings are read.
    // The key comes from FOLIMAR_API_KEY, which is why the Authorization checks expect "Bearer
    // env-key".
    ProcessResult folimar(std::vector<std::string> args, const std::string& stdin_text = "") {
        args.insert(args.begin(), {"--host", service_.url()});
        return run_folimar(args,
                           {{"FOLIMAR_CONFIG_DIR", dir_.path().string()},
                            {"FOLIMAR_API_KEY", "env-key"},
                            {"HOME", dir_.path().string()},
                            {"PATH", "/usr/bin:/bin"}},
                           stdin_text);
    }
    // Returns the parsed body of every request the service recorded, in arrival order, so tests
    // can check each call's operation name and variables.
    std::vector<Json> sent() const {
        std::vector<Json> bodies;
        for (const auto& request : service_.requests()) bodies.push_back(request.json());
        return bodies;
    }

    FakeService service_;
    TempDir dir_;
};

TEST_F(ProductsEndToEnd, BooksCreate) {
    service_.on_operation("CliCreateProduct",
                          json_response(created_product("StoreBookWritingOrder", "my-book")));
    // No --publish-branch is given, so the variables must carry "main" for it, while the preview
    // branch keeps the given "draft".
    const auto result = folimar({"books", "create", "--title", "My Book", "--slug", "my-book",
                                 "--writing-mode", "upload", "--preview-branch", "draft"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The confirmation goes to stderr and only the URL goes to stdout, so a pipe captures just the
    // link. Books sit at the root of the host, while courses use /c/ and bundles /b/.
    EXPECT_EQ(result.err, "Created book my-book.\n");
    EXPECT_EQ(result.out, service_.url() + "/my-book\n");
    const auto bodies = sent();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["variables"], (Json{{"type", "Book"},
                                            {"title", "My Book"},
                                            {"slug", "my-book"},
                                            {"syncMode", "upload"},
                                            {"publishBranch", "main"},
                                            {"previewBranch", "draft"}}));
    EXPECT_EQ(service_.requests()[0].header("Authorization"), "Bearer env-key");
}

TEST_F(ProductsEndToEnd, CoursesCreateLooksUpLanguageAndPublisherFirst) {
    // Two lookups turn the language code and the publisher slug into ids. Their answers, 12 and
    // 34, must reappear in the create call.
    service_.on_operation("CliLanguage",
                          json_response(Json{{"data", {{"shared", {{"language", {{"id", "12"}}}}}}}}));
    service_.on_operation("CliPublisher",
                          json_response(Json{{"data", {{"org", {{"publisher", {{"id", "34"}}}}}}}}));
    service_.on_operation("CliCreateProduct",
                          json_response(created_product("StoreCourseWritingOrder", "rust-101")));
    // --json comes before the subcommand. In that mode stderr stays empty, and stdout holds
    // indented JSON with the slug the service returned rather than the one asked for.
    const auto result =
        folimar({"--json", "courses", "create", "--title", "Rust", "--slug", "rust", "--language", "fil",
                 "--writing-mode", "github", "--github-repo", "ann/rust", "--publisher", "uni"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "{\n  \"slug\": \"rust-101\",\n  \"url\": \"" + service_.url() + "/c/rust-101\"\n}\n");
    const auto bodies = sent();
    // Exactly three requests, in order: the language by code, the publisher by slug, then the
    // create.
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0]["operationName"], "CliLanguage");
    EXPECT_EQ(bodies[0]["variables"], (Json{{"code", "fil"}}));
    EXPECT_EQ(bodies[1]["operationName"], "CliPublisher");
    EXPECT_EQ(bodies[1]["variables"], (Json{{"slug", "uni"}}));
    EXPECT_EQ(bodies[2]["operationName"], "CliCreateProduct");
    // With neither branch given, both default to main, and --github-repo travels as githubPath.
    EXPECT_EQ(bodies[2]["variables"], (Json{{"type", "Course"},
                                            {"title", "Rust"},
                                            {"slug", "rust"},
                                            {"syncMode", "github"},
                                            {"languageId", "12"},
                                            {"publisherId", "34"},
                                            {"githubPath", "ann/rust"},
                                            {"publishBranch", "main"},
                                            {"previewBranch", "main"}}));
}

TEST_F(ProductsEndToEnd, GithubWritingModeWithoutRepositoryIsAUsageError) {
    // Books and courses share this rule, so each is checked with the same arguments.
    for (const std::string command : {"books", "courses"}) {
        const auto result =
            folimar({command, "create", "--title", "T", "--slug", "s", "--writing-mode", "github"});
        // Exit status 2 marks a usage error, and nothing reaches stdout.
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "Error: --github-repo is required with --writing-mode github.\n");
        EXPECT_EQ(result.out, "");
    }
    // The check happens before any request, so the service records none across both runs.
    EXPECT_TRUE(service_.requests().empty());
}

TEST_F(ProductsEndToEnd, BundlesCreateAndARefusedTrack) {
    service_.on_operation("CliCreateProduct",
                          json_response(created_product("StoreBundleWritingOrder", "box")));
    const auto bundle = folimar({"bundles", "create", "--title", "Box", "--slug", "box"});
    ASSERT_EQ(bundle.status, 0) << bundle.err;
    EXPECT_EQ(bundle.err, "Created bundle box.\n");
    EXPECT_EQ(bundle.out, service_.url() + "/b/box\n");
    // A bundle's variables hold only type, title and slug, with no sync mode or branches.
    EXPECT_EQ(sent().at(0)["variables"], (Json{{"type", "Bundle"}, {"title", "Box"}, {"slug", "box"}}));

    // The next create gets a FORBIDDEN status with an empty error list and no writing order.
    // Tracks go through the same create operation.
    service_.on_operation(
        "CliCreateProduct",
        json_response(
            Json{{"data",
                  {{"store",
                    {{"createWritingOrder",
                      {{"status", "FORBIDDEN"}, {"errors", Json::array()}, {"writingOrder", nullptr}}}}}}}}));
    const auto track = folimar({"tracks", "create", "--title", "Path", "--slug", "path"});
    // A refusal exits with status 3 and a generic message, since the service gave no errors to
    // show.
    EXPECT_EQ(track.status, 3);
    EXPECT_EQ(track.err, "Error: Couldn't create the track.\n");
    EXPECT_EQ(track.out, "");
}

TEST_F(ProductsEndToEnd, CoursesPublishStartsTheBuildAndReturns) {
    service_.on_operation("CliCourseId",
                          json_response(Json{{"data", {{"author", {{"course", {{"id", "C9"}}}}}}}}));
    service_.on_operation(
        "CliPublishCourse",
        json_response(Json{{"data", {{"generation", {{"publishCourse", {{"status", "OK"}}}}}}}}));
    // "-" makes the program read the release notes from stdin, given here as "Two new lessons.\n".
    const auto result = folimar({"courses", "publish", "rust", "--publisher", "uni", "--release-notes-file",
                                 "-", "--notify-learners", "--percent-complete", "40"},
                                "Two new lessons.\n");
    ASSERT_EQ(result.status, 0) << result.err;
    // The command returns once the build has started: stdout stays empty and only two requests are
    // made, so the job is not polled.
    EXPECT_EQ(result.err, "Publishing rust (learners will be emailed).\n");
    EXPECT_EQ(result.out, "");
    const auto bodies = sent();
    ASSERT_EQ(bodies.size(), 2u);
    // The course id is first looked up by publisher and slug, and its answer C9 is then sent as
    // courseId.
    EXPECT_EQ(bodies[0]["variables"], (Json{{"publisher", "uni"}, {"slug", "rust"}}));
    EXPECT_EQ(bodies[1]["operationName"], "CliPublishCourse");
    // The trailing newline of the notes is dropped, and the text "40" goes out as the number 40.
    EXPECT_EQ(bodies[1]["variables"], (Json{{"courseId", "C9"},
                                            {"notifyLearners", true},
                                            {"releaseNotes", "Two new lessons."},
                                            {"percentComplete", 40}}));
}

}  // namespace
}  // namespace folimar::testing
