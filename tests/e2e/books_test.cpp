// The books, job, upload and state commands through the real binary against
// the loopback fake service, with the key in the environment.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fake_service.hpp"
#include "support/raw_http_server.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace folimar::testing {
namespace {

namespace fs = std::filesystem;
using json::Json;

// Runs the real binary with a fixed key in FOLIMAR_API_KEY and the config folder under the
// TempDir; --host is the fake service unless a test passes another server's URL, as the upload
// tests do.
class BooksEndToEnd : public ::testing::Test {
protected:
    ProcessResult folimar(std::vector<std::string> args, const std::string& stdin_text = "",
                          const std::string& host = "") {
        args.insert(args.begin(), {"--host", host.empty() ? service_.url() : host});
        return run_folimar(args,
                           {{"FOLIMAR_CONFIG_DIR", (dir_ / "config").string()},
                            {"FOLIMAR_API_KEY", "e2e-key"},
                            {"HOME", dir_.path().string()},
                            {"PATH", "/usr/bin:/bin"}},
                           stdin_text);
    }
    // The operationName of every request the service received, in order.
    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        for (const RecordedRequest& request : service_.requests())
            names.push_back(request.json().value("operationName", ""));
        return names;
    }

    FakeService service_;
    TempDir dir_;
};

// One book entry for a CliBooks list; only slug, state and title vary, so the printed rows are
// predictable.
Json listed(std::string slug, std::string state, std::string title) {
    return Json{{"slug", std::move(slug)},
                {"title", std::move(title)},
                {"subtitle", nullptr},
                {"state", std::move(state)},
                {"syncMode", "github"},
                {"landingPagePath", "/b"},
                {"lastPublishedAt", "2024-02-03T04:05:06Z"}};
}

// The CliJob answer at data.author.book; a null job means the book has no job yet.
Json job_answer(Json job, Json last_error = nullptr) {
    return Json{
        {"data",
         {{"author",
           {{"book", {{"lastJobError", std::move(last_error)}, {"mostRecentJob", std::move(job)}}}}}}}};
}

// A Publish job at progress 1 of 2; status and step vary, and finishedAt stays null unless given.
Json job(Json status, Json step, Json finished_at = nullptr) {
    return Json{{"name", "Publish"},
                {"jobType", "PublishJob"},
                {"createdAt", "2024-05-01T10:00:00Z"},
                {"finishedAt", std::move(finished_at)},
                {"status",
                 {{"status", std::move(status)}, {"step", std::move(step)}, {"progress", 1}, {"total", 2}}}};
}

TEST_F(BooksEndToEnd, BooksListsEachBookOnceAsRowsOrJson) {
    service_.on_operation(
        "CliBooks",
        json_response(
            {{"data",
              {{"identity",
                {{"currentUser",
                  {{"published", {listed("one", "published", "First  Book")}},
                   {"unpublished", Json::array()},
                   {"stealthed", Json::array()},
                   {"retired",
                    {listed("one", "retired", "First"), listed("two", "retired", "Second")}}}}}}}}}));
    const auto rows = folimar({"books"});
    ASSERT_EQ(rows.status, 0) << rows.err;
    // Rows are tab-separated slug, state, sync mode, date and title, with the timestamp cut to its
    // date and the double space collapsed; "one" appears in two lists but is printed once, from
    // the published list.
    EXPECT_EQ(rows.out,
              "one\tpublished\tgithub\t2024-02-03\tFirst Book\ntwo\tretired\tgithub\t2024-02-03\tSecond\n");
    EXPECT_EQ(service_.requests().at(0).header("Authorization"), "Bearer e2e-key");

    // With --state retired only the retired list counts, so "one" now comes back as retired,
    // beside "two".
    const auto as_json = folimar({"--json", "books", "list", "--state", "retired"});
    ASSERT_EQ(as_json.status, 0) << as_json.err;
    const Json printed = *json::parse(as_json.out);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0]["state"], "retired");
    EXPECT_EQ(printed[1]["slug"], "two");
}

TEST_F(BooksEndToEnd, BooksViewShowsDetailsOrNotFound) {
    service_.on_operation("CliBook", std::vector<ScriptedResponse>{
                                         json_response({{"data",
                                                         {{"author",
                                                           {{"book",
                                                             {{"slug", "b"},
                                                              {"title", "T"},
                                                              {"authorString", "Ann"},
                                                              {"landingPagePath", "/b"},
                                                              {"minimumPaidPrice", 5},
                                                              {"suggestedPrice", 9.99},
                                                              {"totalCopiesSold", 3},
                                                              {"totalRevenue", 25}}}}}}}}),
                                         json_response({{"data", {{"author", {{"book", nullptr}}}}}})});
    const auto view = folimar({"books", "view", "b"});
    ASSERT_EQ(view.status, 0) << view.err;
    // The URL joins the host with landingPagePath, and a revenue of 25 prints as $25.00.
    EXPECT_NE(view.out.find("\nURL:              " + service_.url() + "/b\n"), std::string::npos) << view.out;
    EXPECT_NE(view.out.find("\nRevenue:          $25.00\n"), std::string::npos) << view.out;
    EXPECT_EQ(service_.requests().at(0).json()["variables"], (Json{{"slug", "b"}}));

    const auto missing = folimar({"books", "view", "nope"});
    // A null book means not found: exit 4 with nothing on stdout.
    EXPECT_EQ(missing.status, 4);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(
        missing.err,
        "Error: Book not found: nope\nCheck the slug (`folimar books` lists yours). A book you aren't an "
        "author of looks the same as a missing one.\n");
}

TEST_F(BooksEndToEnd, PreviewOfStandardInput) {
    // Preview first resolves the slug to the id b-1 with CliBookId, then sends the content under
    // that id.
    service_.on_operation("CliBookId", json_response({{"data", {{"author", {{"book", {{"id", "b-1"}}}}}}}}));
    service_.on_operation(
        "CliPreviewFile",
        json_response({{"data", {{"author", {{"previewSingleBook", {{"status", "OK"}}}}}}}}));
    // --file - takes the content from stdin; the status lines go to stderr.
    const auto result = folimar({"preview", "my-book", "--file", "-"}, "# One\n\nText.\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Previewing stdin for my-book.\nFollow it with `folimar job my-book --wait`.\n");
    EXPECT_EQ(operations(), (std::vector<std::string>{"CliBookId", "CliPreviewFile"}));
    EXPECT_EQ(service_.requests().at(1).json()["variables"],
              (Json{{"bookId", "b-1"}, {"content", "# One\n\nText.\n"}}));

    // Whitespace-only stdin is refused with exit 2 before any request: the count stays at the two
    // from the first run.
    const auto empty = folimar({"preview", "my-book", "--file", "-"}, " \n");
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err, "Error: stdin is empty: there's nothing to preview.\n");
    EXPECT_EQ(service_.requests().size(), 2u);
}

// The bytes on the wire: the edition field, then the file's part with its
// name and type, then the closing boundary.
TEST_F(BooksEndToEnd, UploadStreamsTheMultipartBody) {
    // The raw server answers with this fixed reply and keeps the request bytes, so the exact wire
    // form can be checked.
    RawHttpServer raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    // The content holds CR LF and a line starting with "--", so the part must carry the bytes as
    // they are.
    const std::string pdf = "%PDF-1.4\n\x01\x02\r\n--not-a-boundary\n%%EOF\n";
    // A name with a space and an upper-case extension: the part below keeps the name and still
    // gets application/pdf.
    write_file(dir_ / "books" / "My Book.PDF", pdf);
    const auto result =
        folimar({"upload", "my book", (dir_ / "books" / "My Book.PDF").string(), "--edition", "sample"}, "",
                raw.url());
    ASSERT_EQ(result.status, 0) << result.err;
    // The size prints in MB with one decimal, so a file of a few dozen bytes shows 0.0 MB.
    EXPECT_EQ(result.err,
              "Uploading My Book.PDF (0.0 MB)...\n"
              "Uploaded. Folimar is checking and processing the sample edition.\n"
              "Follow it with `folimar job my book --wait`.\n");

    ASSERT_EQ(raw.requests().size(), 1u);
    const std::string request = raw.requests()[0];
    const std::size_t head_end = request.find("\r\n\r\n");
    ASSERT_NE(head_end, std::string::npos);
    const std::string head = request.substr(0, head_end + 2);
    // The slug "my book" becomes the percent-encoded path segment my%20book.
    EXPECT_TRUE(head.starts_with("POST /my%20book/upload.json HTTP/1.1\r\n")) << head;
    EXPECT_NE(head.find("Authorization: Bearer e2e-key\r\n"), std::string::npos);
    const std::string type_line = "Content-Type: multipart/form-data; boundary=";
    const std::size_t type_at = head.find(type_line);
    ASSERT_NE(type_at, std::string::npos) << head;
    const std::size_t boundary_at = type_at + type_line.size();
    // The boundary runs from after "boundary=" to the end of that header line.
    const std::string boundary = head.substr(boundary_at, head.find("\r\n", boundary_at) - boundary_at);
    EXPECT_TRUE(boundary.starts_with("----folimar-cli-")) << boundary;

    const std::string body = request.substr(head_end + 4);
    EXPECT_EQ(body, "--" + boundary + "\r\n" +
                        "Content-Disposition: form-data; name=\"edition_type\"\r\n\r\nsample\r\n" + "--" +
                        boundary + "\r\n" +
                        "Content-Disposition: form-data; name=\"file\"; filename=\"My Book.PDF\"\r\n" +
                        "Content-Type: application/pdf\r\n\r\n" + pdf + "\r\n--" + boundary + "--\r\n");
    // Content-Length must equal the body's exact size, so the whole multipart length is known
    // before the body is sent.
    EXPECT_NE(head.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos)
        << head;
}

// A slug of dots stays the path's first segment on the wire: neither
// libcurl nor the server may take it for a dot segment.
TEST_F(BooksEndToEnd, AnUploadForASlugOfDotsStaysOnThatSlug) {
    write_file(dir_ / "book.pdf", "%PDF-1.4\n");
    const struct {
        const char* slug;
        const char* request_line;
    } cases[] = {
        {"..", "POST /%2E%2E/upload.json HTTP/1.1\r\n"},
        {".", "POST /%2E/upload.json HTTP/1.1\r\n"},
        {"...", "POST /.../upload.json HTTP/1.1\r\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.slug);
        // A fresh server per row, so requests() holds only that row's upload.
        RawHttpServer raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
        const auto result = folimar({"upload", row.slug, (dir_ / "book.pdf").string()}, "", raw.url());
        ASSERT_EQ(result.status, 0) << result.err;
        ASSERT_EQ(raw.requests().size(), 1u);
        EXPECT_TRUE(raw.requests()[0].starts_with(row.request_line)) << raw.requests()[0];
    }
}

TEST_F(BooksEndToEnd, JobShowsTheLatestJob) {
    service_.on_operation(
        "CliJob", std::vector<ScriptedResponse>{json_response(job_answer(job("working", "Rendering"))),
                                                json_response(job_answer(nullptr))});
    const auto running = folimar({"job", "b"});
    ASSERT_EQ(running.status, 0) << running.err;
    // A running job shows its name, [progress/total] and the current step.
    EXPECT_EQ(running.out, "Publish: [1/2] Rendering\n");
    const auto none = folimar({"--json", "job", "b"});
    ASSERT_EQ(none.status, 0) << none.err;
    // With --json, no job prints the JSON null.
    EXPECT_EQ(none.out, "null\n");
}

// The real sleep between polls makes this the one slow test here (5 s).
TEST_F(BooksEndToEnd, PublishWaitFinishesAtTheSecondPoll) {
    // Publish reads the book's id and HTML setting, starts the publish, then polls CliJob; the
    // scripted answers are working, then completed, so the wait ends at the second poll.
    service_.on_operation(
        "CliBookForPublish",
        json_response({{"data", {{"author", {{"book", {{"id", "b-2"}, {"enableHtmlVersion", false}}}}}}}}));
    service_.on_operation("CliPublishBook",
                          json_response({{"data", {{"generation", {{"publishBook", {{"status", "OK"}}}}}}}}));
    service_.on_operation("CliJob",
                          std::vector<ScriptedResponse>{
                              json_response(job_answer(job("working", "Rendering"))),
                              json_response(job_answer(job("completed", nullptr, "2024-05-01T10:01:00Z")))});
    // The note " hi " reaches the mutation trimmed to "hi".
    const auto result = folimar({"publish", "b", "--wait", "--note", " hi "});
    ASSERT_EQ(result.status, 0) << result.err;
    // The step seen while working is reported once, then the finish line.
    EXPECT_EQ(
        result.err,
        "Publishing b.\n[1/2] Rendering\nPublish finished. `folimar books view b` has the download links.\n");
    EXPECT_EQ(operations(),
              (std::vector<std::string>{"CliBookForPublish", "CliPublishBook", "CliJob", "CliJob"}));
    // bookId and enableHtmlVersion are copied from the CliBookForPublish answer.
    EXPECT_EQ(
        service_.requests().at(1).json()["variables"],
        (Json{
            {"bookId", "b-2"}, {"emailReaders", false}, {"enableHtmlVersion", false}, {"authorNote", "hi"}}));
}

TEST_F(BooksEndToEnd, RetireYesWaitsUntilRetired) {
    // A CliRetireStatus answer for book b-3 in the given state with no recent job.
    const auto status = [](std::string state) {
        return json_response(
            {{"data",
              {{"author",
                {{"book", {{"id", "b-3"}, {"state", std::move(state)}, {"mostRecentJob", nullptr}}}}}}}});
    };
    // The state is read before the retire and again after; published then retired ends the wait at
    // the second read.
    service_.on_operation("CliRetireStatus",
                          std::vector<ScriptedResponse>{status("published"), status("retired")});
    service_.on_operation("CliRetireBook",
                          json_response({{"data", {{"author", {{"bookRetire", {{"status", "OK"}}}}}}}}));
    const auto result = folimar({"retire", "b", "--yes"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "b is now retired.\n");
    EXPECT_EQ(operations(),
              (std::vector<std::string>{"CliRetireStatus", "CliRetireBook", "CliRetireStatus"}));
    EXPECT_EQ(service_.requests().at(1).json()["variables"], (Json{{"bookId", "b-3"}}));

    // Without --yes and with no terminal to ask on, close is refused with exit 2.
    const auto unconfirmed = folimar({"close", "b"});
    EXPECT_EQ(unconfirmed.status, 2);
    EXPECT_EQ(
        unconfirmed.err,
        "Error: Close b? Nobody, including its readers, will be able to see or download it. Pass --yes to "
        "confirm when there's no terminal to ask on.\n");
    // The refused close sent nothing: the count stays at the three from the retire run.
    EXPECT_EQ(service_.requests().size(), 3u);
}

}  // namespace
}  // namespace folimar::testing
