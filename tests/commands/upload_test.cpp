/*
 * Tests the upload command. upload_content_type maps a file name's extension to a media type,
 * megabytes formats a byte count with one decimal, and run_upload checks the name, the file and
 * its size before it sends anything. UploadFailures gives each test a temporary folder and a
 * scripted service whose recorded requests and stderr show what was sent and said.
 */
#include "commands/upload.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "http/http_client.hpp"
#include "support/printers.hpp"
#include "support/raw_http_server.hpp"
#include "support/scripted_run.hpp"
#include "support/temp_dir.hpp"

namespace folimar::commands {
namespace {

namespace fs = std::filesystem;

TEST(Upload, ContentTypeByExtension) {
    // Matching ignores case and uses only the last extension. A name that is only an extension, a
    // trailing dot, no dot, "..", an empty name, or a byte that isn't valid UTF-8 gets no type.
    const std::pair<std::string, std::optional<std::string_view>> cases[] = {
        {"Book.PDF", "application/pdf"},
        {"manuscript.Epub", "application/epub+zip"},
        {"a.b.pdf", "application/pdf"},
        {".pdf", std::nullopt},
        {"book.pdf.txt", std::nullopt},
        {"book.", std::nullopt},
        {"book", std::nullopt},
        {"..", std::nullopt},
        {"", std::nullopt},
        {"book.p\xff", std::nullopt},
    };
    for (const auto& [name, type] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(upload_content_type(name), type);
    }
}

TEST(Upload, SizeHasOneDecimal) {
    // The limit prints as 500.0, matching the "500 MB" in the size error.
    EXPECT_EQ(megabytes(upload_size_limit), "500.0");
    EXPECT_EQ(megabytes(0), "0.0");
    // 1048576 + 104858 bytes is just over 1.1 MB, so it shows as 1.1.
    EXPECT_EQ(megabytes(1024 * 1024 + 104858), "1.1");
    // 52428 bytes is just under 0.05 MB and shows as 0.0, while 52429 is just over and shows as
    // 0.1, so the cut-off lies between them.
    EXPECT_EQ(megabytes(52428), "0.0");
    EXPECT_EQ(megabytes(52429), "0.1");
}

struct UploadFailures : ::testing::Test {
    testing::TempDir dir;
    testing::ScriptedRun service;

    // Every upload goes to the book with slug b.
    Result<void> upload(fs::path file) {
        return run_upload(service.context(), {.slug = "b", .file = std::move(file)});
    }
};

TEST_F(UploadFailures, TheExtensionIsCheckedBeforeTheFile) {
    // The .docx name is refused as a usage error without looking for the file. The missing .pdf
    // gets past the name check and only then fails to be read.
    const auto result = upload(dir / "missing.docx");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), usage_error("Only .pdf and .epub files can be uploaded."));

    const auto missing = upload(dir / "missing.pdf");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), general_error("Couldn't read " + (dir / "missing.pdf").string() + "."));
    EXPECT_TRUE(service.http->requests.empty());
    EXPECT_EQ(service.system().err, "");
}

TEST_F(UploadFailures, OnlyFilesUpToTheLimitAreSent) {
    // A backslash is part of a file name here, so the whole name shows.
    const fs::path big = dir / "C:\\books\\big.pdf";
    { std::ofstream(big, std::ios::binary); }
    // The file is resized one byte past the limit without writing any data.
    fs::resize_file(big, upload_size_limit + 1);
    const auto result = upload(big);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), usage_error("C:\\books\\big.pdf is larger than the 500 MB upload limit."));
    EXPECT_TRUE(service.http->requests.empty());

    // Exactly the limit is sent: to a port where nothing listens, so no
    // byte of it is read.
    fs::resize_file(big, upload_size_limit);
    // A real HTTP client aimed at an unused local port makes the send fail at connect. The
    // "Uploading" line is printed before the connection is tried.
    testing::TestContext closed(make_http_client(),
                                "http://127.0.0.1:" + std::to_string(testing::unused_port()));
    const auto sent = run_upload(closed.context, {.slug = "b", .file = big});
    ASSERT_FALSE(sent.has_value());
    EXPECT_TRUE(sent.error().message.starts_with("Couldn't reach ")) << sent.error().message;
    EXPECT_EQ(closed.system.err, "Uploading C:\\books\\big.pdf (500.0 MB)...\n");
}

// A folder or a pipe named like a book is refused before anything is said
// or sent; opening a pipe to send it would wait for a writer for ever.
TEST_F(UploadFailures, OnlyRegularFilesAreSent) {
    fs::create_directory(dir / "folder.pdf");
    // A named pipe with a book extension exercises the regular-file check.
    ASSERT_EQ(::mkfifo((dir / "pipe.epub").c_str(), 0600), 0);
    for (const fs::path& path : {dir / "folder.pdf", dir / "pipe.epub"}) {
        SCOPED_TRACE(path);
        const auto result = upload(path);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), general_error("Couldn't read " + path.string() + "."));
    }
    // Neither refusal prints the "Uploading" line or sends a request.
    EXPECT_EQ(service.system().err, "");
    EXPECT_TRUE(service.http->requests.empty());
}

TEST_F(UploadFailures, ARefusedUploadLeavesTheUploadingLine) {
    testing::write_file(dir / "book.epub", "EPUB");
    service.http->answer(404, R"({"error":"Not Found"})");
    const auto result = upload(dir / "book.epub");
    ASSERT_FALSE(result.has_value());
    // The four-byte file shows as 0.0 MB, and the line stays even though the service refuses the
    // upload.
    EXPECT_EQ(service.system().err, "Uploading book.epub (0.0 MB)...\n");
    ASSERT_EQ(service.http->requests.size(), 1u);
    // The upload URL is the base address, the slug and /upload.json.
    EXPECT_EQ(service.http->requests[0].url, "http://127.0.0.1:1/b/upload.json");
}

}  // namespace
}  // namespace folimar::commands
