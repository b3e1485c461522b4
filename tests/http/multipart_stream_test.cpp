/*
 * Tests the multipart upload body: file names and boundaries, the bytes a MultipartStream yields,
 * and how send_request uses it. The stream is opened from a MultipartBody and reports its content
 * type and total size up front. It is then drained through read calls. The fixture writes real
 * files in a per-test folder, so the size, growth and shrink checks run against the file system.
 * The later tests push the stream through the real HTTP client to a loopback server.
 */
#include "http/multipart_stream.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "build_settings.hpp"
#include "http/send_request.hpp"
#include "support/fake_http_client.hpp"
#include "support/fake_service.hpp"
#include "support/printers.hpp"
#include "support/raw_http_server.hpp"
#include "support/test_context.hpp"

namespace folimar {
namespace {

using testing::TestContext;

struct UploadFiles : ::testing::Test {
    std::filesystem::path folder;

    void SetUp() override {
        // The folder name holds the process id and the test name, so concurrent test processes and
        // different tests don't share files.
        folder = std::filesystem::temp_directory_path() /
                 ("folimar-upload-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path write(const std::string& name, const std::string& content) {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Every upload here carries one plain field, edition_type=full, ahead of a file part named
    // "file" of type application/pdf; the expected bytes below depend on that order.
    MultipartBody upload(const std::filesystem::path& path) {
        return MultipartBody{{{"edition_type", "full"}}, path, "file", "application/pdf"};
    }
};

// Drains the stream in reads of at most chunk bytes until a read returns zero. A failed read is
// recorded as a test failure, and the bytes read so far are returned.
std::string read_all(BodyStream& stream, std::size_t chunk) {
    std::string out;
    std::vector<char> buffer(chunk);
    for (;;) {
        auto read = stream.read(buffer);
        EXPECT_TRUE(read.has_value()) << read.error();
        if (!read || *read == 0) return out;
        out.append(buffer.data(), *read);
    }
}

// Quotes, CR, LF, tab, DEL and the C1 control U+0085 are removed, while other UTF-8 is kept. A
// trailing slash or dot component falls back to the parent name. A path with no usable name, or
// with invalid UTF-8, becomes "file".
TEST(MultipartNames, FileNameIsTheLastComponentWithoutQuotesOrControls) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"books/my book.pdf", "my book.pdf"},
        {"books/my \"best\" book.pdf", "my best book.pdf"},
        {"books/evil\r\nContent-Type: text-html\r\n\r\n.pdf", "evilContent-Type: text-html.pdf"},
        {"tab\there\x7f.pdf", "tabhere.pdf"},
        {"c1\xC2\x85name\xC3\xA9.pdf", "c1name\xC3\xA9.pdf"},
        {"books/", "books"},
        {"books/.", "books"},
        {"/", "file"},
        {"..", "file"},
        {"bad\xff.pdf", "file"},
    };
    for (const auto& [path, name] : rows) {
        SCOPED_TRACE(path);
        EXPECT_EQ(multipart_file_name(path), name);
    }
}

TEST(MultipartNames, BoundaryRotatesTheSizeAndMixesInTheProcessId) {
    // 1000 is 0x3e8; rotated left by 17 bits it is 0x7d00000, and adding the id 255 gives 7d000ff.
    // The third case shows the rotation: the top 16 bits wrap round to bits 1 to 16, giving
    // 0x1fffe.
    EXPECT_EQ(multipart_boundary(1000, 255), "----folimar-cli-7d000ff");
    EXPECT_EQ(multipart_boundary(0, 0x1234), "----folimar-cli-1234");
    EXPECT_EQ(multipart_boundary(0xFFFF'0000'0000'0000ULL, 0), "----folimar-cli-1fffe");
}

TEST_F(UploadFiles, StreamGivesHeadFileAndTailInAnyChunkSize) {
    const auto path = write("book.pdf", "%PDF-1.7 body");
    auto stream = MultipartStream::open(upload(path));
    ASSERT_TRUE(stream.has_value());
    // The boundary is built from the 13-byte file size and this process id, so the expected text
    // can be rebuilt here.
    const std::string boundary = multipart_boundary(13, static_cast<std::uint64_t>(::getpid()));
    const std::string expected =
        "--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"edition_type\"\r\n\r\nfull\r\n" +
        "--" + boundary + "\r\n" +
        "Content-Disposition: form-data; name=\"file\"; filename=\"book.pdf\"\r\n" +
        "Content-Type: application/pdf\r\n\r\n" + "%PDF-1.7 body" + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ((*stream)->content_type(), "multipart/form-data; boundary=" + boundary);
    EXPECT_EQ((*stream)->size(), expected.size());
    // Chunks of 7 bytes split the head, file and tail across reads. A second stream read in one
    // large chunk must give the same bytes.
    EXPECT_EQ(read_all(**stream, 7), expected);
    auto again = MultipartStream::open(upload(path));
    EXPECT_EQ(read_all(**again, 1 << 16), expected);
}

TEST_F(UploadFiles, FileThatGrowsWhileSentIsCutAtItsOpenedSize) {
    const auto path = write("book.pdf", "12345");
    auto stream = MultipartStream::open(upload(path));
    ASSERT_TRUE(stream.has_value());
    // The append lands after open, so the stream must stop at the five bytes it measured and stay
    // within the size it announced.
    std::ofstream(path, std::ios::app) << "6789";
    const std::string sent = read_all(**stream, 3);
    EXPECT_EQ(sent.size(), (*stream)->size());
    EXPECT_NE(sent.find("12345\r\n--"), std::string::npos);
    EXPECT_EQ(sent.find("6789"), std::string::npos);
}

TEST_F(UploadFiles, FileThatShrinksWhileSentFailsTheCall) {
    const auto path = write("book.pdf", std::string(100'000, 'x'));
    // Shrinks the file once the request has been built, then sends it.
    struct ShrinkingClient final : HttpClient {
        std::filesystem::path path;
        std::unique_ptr<HttpClient> real;
        Result<HttpResponse, TransportError> send(const HttpRequest& request) override {
            // The file is shrunk here, after send_request has opened the stream and measured
            // 100000 bytes, so it comes up short only while the client reads the body.
            std::filesystem::resize_file(path, 10);
            return real->send(request);
        }
    };
    testing::FakeService service;
    auto client = std::make_unique<ShrinkingClient>();
    client->path = path;
    client->real = make_http_client();
    TestContext run(std::move(client), service.url());
    auto reply = send_request(run.context, "POST", service.url() + "/my-book/upload.json", upload(path));
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error(), general_error("Couldn't read " + path.string() +
                                           ": the file ended after 10 of its 100000 bytes"));
}

TEST_F(UploadFiles, UnreadableFileFailsBeforeAnythingIsSent) {
    auto client = std::make_unique<testing::FakeHttpClient>();
    auto* fake = client.get();
    TestContext run(std::move(client));
    // Both a missing file and a directory must fail as general errors while the request is being
    // built, which the fake client's empty request list confirms.
    for (const auto& path : {folder / "missing.pdf", folder}) {
        SCOPED_TRACE(path.string());
        auto reply = send_request(run.context, "POST", "http://127.0.0.1:1/x", upload(path));
        ASSERT_FALSE(reply.has_value());
        EXPECT_TRUE(reply.error().message.starts_with("Couldn't read " + path.string() + ": "))
            << reply.error().message;
        EXPECT_EQ(reply.error().kind, ErrorKind::general);
    }
    EXPECT_TRUE(fake->requests.empty());
}

TEST_F(UploadFiles, UploadGoesOutWithExactLengthAndBytes) {
    const auto path = write("book.pdf", "content");
    testing::RawHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    TestContext run(make_http_client(), server.url());
    auto reply = send_request(run.context, "POST", server.url() + "/my-book/upload.json", upload(path),
                              upload_time_out);
    ASSERT_TRUE(reply.has_value()) << reply.error().message;
    EXPECT_TRUE(reply->body.is_null());

    auto stream = MultipartStream::open(upload(path));
    const std::string body = read_all(**stream, 4096);
    const std::string request = server.requests().at(0);
    const std::string version_line = std::string("X-App-Version: ") + build::version + "\r\n";
    // Everything after X-App-Version is compared. The content type, an exact Content-Length taken
    // from the stream's size, and the body bytes must follow in that order with nothing in
    // between.
    EXPECT_EQ(request.substr(request.find(version_line) + version_line.size()),
              "Content-Type: " + (*stream)->content_type() + "\r\n" +
                  "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

TEST_F(UploadFiles, RetriedUploadIsSentWholeAgain) {
    const auto path = write("book.pdf", "content");
    testing::FakeService service;
    // The first answer is a 429 without Retry-After and the second succeeds, so two requests
    // arrive and each must hold both parts in full.
    service.on("POST", "/my-book/upload.json",
               {testing::json_response(nullptr, 429), testing::json_response({{"ok", true}})});
    TestContext run(make_http_client(), service.url());
    ASSERT_TRUE(
        send_request(run.context, "POST", service.url() + "/my-book/upload.json", upload(path)).has_value());
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        ASSERT_EQ(request.parts.size(), 2u);
        EXPECT_EQ(request.parts[0].name, "edition_type");
        EXPECT_EQ(request.parts[0].content, "full");
        EXPECT_EQ(request.parts[1].filename, "book.pdf");
        EXPECT_EQ(request.parts[1].content_type, "application/pdf");
        EXPECT_EQ(request.parts[1].content, "content");
    }
}

}  // namespace
}  // namespace folimar
