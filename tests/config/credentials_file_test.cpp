/*
 * Checks the credentials.json store. save_credentials writes owner-only JSON with hosts sorted,
 * and the tests check that a failed write leaves the old file and no temporary behind.
 * load_credentials returns no value for a missing file and a "Couldn't read" or "isn't valid JSON"
 * error for any file it cannot read or parse. forget_file_key removes one host's key by rewriting
 * the file, or deletes the file once no hosts remain. If the deletion fails, it blanks the file
 * instead, using a remover that tests can swap in.
 */
#include "config/credentials_file.hpp"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <gtest/gtest.h>

#include "support/printers.hpp"

#include "support/temp_dir.hpp"

namespace folimar::config {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

class CredentialsFileTest : public ::testing::Test {
protected:
    fs::path path() const { return dir / "credentials.json"; }

    // Builds a CredentialsFile whose hosts map each name to a FileEntry holding that key.
    CredentialsFile with_keys(std::initializer_list<std::pair<const char*, const char*>> keys) {
        CredentialsFile file;
        for (const auto& [host, key] : keys) file.hosts[host] = FileEntry{key};
        return file;
    }

    // Every file in the folder: a failed write must leave no temporary behind.
    std::vector<std::string> folder_listing() const {
        std::vector<std::string> names;
        // filename() is converted to a string so the listing can be compared with plain names.
        for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
        // Sorted so the comparison does not depend on the order of the directory iterator.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
};

// The file is first given mode 0644 to show that saving resets it to 0600. Hosts come out sorted,
// and the quote in the key is escaped as \". The second save shows that a missing folder is
// created and the new file is also 0600.
TEST_F(CredentialsFileTest, WritesTheLayoutOwnerOnly) {
    write_file(path(), "{}");
    fs::permissions(path(), fs::perms(0644));
    ASSERT_TRUE(save_credentials(path(), with_keys({{"localhost", "k-1"}, {"b.example", "k\"2"}})).has_value());
    EXPECT_EQ(read_file(path()),
              "{\n"
              "  \"hosts\": {\n"
              "    \"b.example\": {\n"
              "      \"api_key\": \"k\\\"2\"\n"
              "    },\n"
              "    \"localhost\": {\n"
              "      \"api_key\": \"k-1\"\n"
              "    }\n"
              "  }\n"
              "}\n");
    EXPECT_EQ(fs::status(path()).permissions() & fs::perms::all, fs::perms(0600));

    ASSERT_TRUE(save_credentials(dir / "new" / "credentials.json", CredentialsFile{}).has_value());
    EXPECT_EQ(read_file(dir / "new" / "credentials.json"), "{\n  \"hosts\": {}\n}\n");
    EXPECT_EQ(fs::status(dir / "new" / "credentials.json").permissions() & fs::perms::all, fs::perms(0600));
}

// An empty key must survive the round trip as well.
TEST_F(CredentialsFileTest, ReadsWhatItWrote) {
    const CredentialsFile file = with_keys({{"localhost:3000", "key"}, {"empty", ""}});
    ASSERT_TRUE(save_credentials(path(), file).has_value());
    const auto loaded = load_credentials(path());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, file);
}

// A missing file is a success holding no value, unlike a malformed file, which is an error.
TEST_F(CredentialsFileTest, MissingFileIsNone) {
    const auto loaded = load_credentials(path());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_FALSE(loaded->has_value());
}

// Unlike the strictness below, members other than hosts and api_key are skipped whatever their
// nesting. Of the two "h" entries the later one, in array form, wins, and an empty api_key is
// kept.
TEST_F(CredentialsFileTest, SkipsUnknownMembersAndTakesTheLaterHost) {
    write_file(path(), R"({"version": [1, {"a": [null, true, 1.5, -2]}],
        "hosts": {"h": {"api_key": "old", "note": {"x": []}}, "h": ["new"], "i": {"api_key": ""}}})");
    const auto loaded = load_credentials(path());
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message;
    EXPECT_EQ(*loaded, with_keys({{"h", "new"}, {"i", ""}}));
}

TEST_F(CredentialsFileTest, RefusesWhatIsNotTheRecord) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"hosts": {}, "hosts": {}})", "duplicate field `hosts` at line 1 column 21"},
        {"{\"hosts\": {\"h\": {\"api_key\": \"a\",\n \"api_key\": \"b\"}}}", "duplicate field `api_key` at line 2 column 10"},
        {R"({"hosts": {"h": {"api_key": null}}})", "invalid type: null, expected a string at line 1 column 32"},
        {R"({"hosts": {"h": {"api_key": 5}}})", "invalid type: integer `5`, expected a string at line 1 column 30"},
        {R"({"hosts": {"h": {"api_key": -5}}})", "invalid type: integer `-5`, expected a string at line 1 column 31"},
        {R"({"hosts": {"h": {"api_key": false}}})", "invalid type: boolean `false`, expected a string at line 1 column 33"},
        {R"({"hosts": {"h": {"api_key": {}}}})", "invalid type: map, expected a string at line 1 column 29"},
        {R"({"hosts": {"h": {}}})", "missing field `api_key` at line 1 column 18"},
        {R"({"hosts": {"h": []}})", "invalid length 0, expected struct FileEntry with 1 element at line 1 column 18"},
        {R"({"hosts": {"h": ["a", "b"]}})", "invalid length 2, expected struct FileEntry with 1 element at line 1 column 26"},
        {R"({"hosts": {"h": "sk-123"}})", "invalid type: string, expected struct FileEntry at line 1 column 24"},
        {R"({"hosts": {"h": {"api_key": "sk-1\q"}}})",
         "syntax error while parsing value - invalid string: forbidden character after backslash at line 1 column 35"},
        {R"({"hosts": {"h": {"api_key": "sk-123)",
         "syntax error while parsing value - invalid string: missing closing quote at line 1 column 36"},
        {R"({"hosts": {"h": {"api_key": tru}}})",
         "syntax error while parsing value - invalid literal at line 1 column 32"},
        {R"([1 "sk-1\q"])",
         "syntax error while parsing array - invalid string: forbidden character after backslash; expected ']' at "
         "line 1 column 10"},
        {R"({"hosts": null})", "invalid type: null, expected a map at line 1 column 14"},
        {R"({"hosts": []})", "invalid type: sequence, expected a map at line 1 column 11"},
        {"1.5", "invalid type: floating point `1.5`, expected struct CredentialsFile at line 1 column 3"},
        {"2.0", "invalid type: floating point `2.0`, expected struct CredentialsFile at line 1 column 3"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 1 column 1"},
        {"{}\n{}", "syntax error while parsing value - unexpected '{'; expected end of input at line 2 column 1"},
        {std::string(300, '['), "nesting deeper than 256 levels at line 1 column 257"},
        {std::string("{\"hosts\": {}}\n\0garbage", 22),
         "syntax error while parsing value - unexpected NUL byte; expected end of input at line 2 column 1"},
    };
    for (const auto& [text, reason] : cases) {
        // Only the first 60 characters are traced, to keep the 300-bracket case readable.
        SCOPED_TRACE(text.substr(0, 60));
        write_file(path(), text);
        const auto loaded = load_credentials(path());
        ASSERT_FALSE(loaded.has_value());
        EXPECT_EQ(loaded.error(), general_error(path().string() + " isn't valid JSON: " + reason));
    }
}

// Invalid UTF-8 is reported as a read failure rather than a JSON error. A folder at the path
// reports the system's "Is a directory".
TEST_F(CredentialsFileTest, UnreadableFileIsAnError) {
    write_file(path(), "{\"hosts\": {\"h\": {\"api_key\": \"\xff\"}}}");
    auto loaded = load_credentials(path());
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error(),
              general_error("Couldn't read " + path().string() + ": stream did not contain valid UTF-8"));

    fs::remove(path());
    fs::create_directory(path());
    loaded = load_credentials(path());
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error(), general_error("Couldn't read " + path().string() + ": Is a directory"));
}

// A FIFO would block the read for ever and a device may never end.
TEST_F(CredentialsFileTest, OnlyARegularFileIsRead) {
    // The symlink case shows that the check looks at the link's target, not the link itself.
    ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
    auto loaded = load_credentials(path());
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error(), general_error("Couldn't read " + path().string() + ": not a regular file"));

    fs::remove(path());
    fs::create_symlink("/dev/zero", path());
    loaded = load_credentials(path());
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error(), general_error("Couldn't read " + path().string() + ": not a regular file"));
}

// A write that fails half-way must leave the stored keys as they were.
TEST_F(CredentialsFileTest, FailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(save_credentials(path(), with_keys({{"localhost", "precious"}})).has_value());
    const std::string before = read_file(path());

    // RLIMIT_FSIZE is cut to 16 bytes, which is less than the 200-byte key alone, so the write
    // fails part-way with "File too large".
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Past the size limit the kernel sends SIGXFSZ, which would end the test process. Ignoring it
    // makes the write return an error instead.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    const auto saved_result = save_credentials(path(), with_keys({{"localhost", std::string(200, 'k').c_str()}}));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);

    ASSERT_FALSE(saved_result.has_value());
    EXPECT_EQ(saved_result.error(), general_error("Couldn't write " + path().string() + ": File too large"));
    EXPECT_EQ(read_file(path()), before);
    // Only credentials.json remains, so the partly written data left no extra file beside it.
    EXPECT_EQ(folder_listing(), std::vector<std::string>{"credentials.json"});
}

// A non-empty folder at the target path makes the final replacement fail. The folder must survive,
// and nothing else may be left in the listing.
TEST_F(CredentialsFileTest, FailedRenameLeavesNoTemporaryFile) {
    fs::create_directories(path() / "inside");
    const auto saved = save_credentials(path(), with_keys({{"localhost", "k"}}));
    ASSERT_FALSE(saved.has_value());
    EXPECT_TRUE(saved.error().message.starts_with("Couldn't write " + path().string() + ": ")) << saved.error().message;
    EXPECT_TRUE(fs::is_directory(path() / "inside"));
    EXPECT_EQ(folder_listing(), std::vector<std::string>{"credentials.json"});
}

// Without a file, nothing is created. With a file that lacks the host, the hand-written compact
// text stays byte for byte, showing it was not rewritten.
TEST_F(CredentialsFileTest, ForgetWritesNothingWithoutTheHost) {
    EXPECT_TRUE(forget_file_key(dir.path(), "localhost").has_value());
    EXPECT_FALSE(fs::exists(path()));

    const std::string hand_written = R"({"hosts":{"other":{"api_key":"k"}}})";
    write_file(path(), hand_written);
    EXPECT_TRUE(forget_file_key(dir.path(), "localhost").has_value());
    EXPECT_EQ(read_file(path()), hand_written);
}

// Removing one of two hosts rewrites the file, and removing the last one deletes it.
TEST_F(CredentialsFileTest, ForgetRewritesOrDeletes) {
    ASSERT_TRUE(save_credentials(path(), with_keys({{"localhost", "a"}, {"localhost:3000", "b"}})).has_value());
    ASSERT_TRUE(forget_file_key(dir.path(), "localhost").has_value());
    EXPECT_EQ(*load_credentials(path()), std::optional(with_keys({{"localhost:3000", "b"}})));

    ASSERT_TRUE(forget_file_key(dir.path(), "localhost:3000").has_value());
    EXPECT_FALSE(fs::exists(path()));
}

// A parse error from loading is returned unchanged instead of being treated as an empty store.
TEST_F(CredentialsFileTest, ForgetPassesReadErrorsUp) {
    write_file(path(), "not json");
    const auto forgotten = forget_file_key(dir.path(), "localhost");
    ASSERT_FALSE(forgotten.has_value());
    EXPECT_TRUE(forgotten.error().message.starts_with(path().string() + " isn't valid JSON: "));
}

// When the emptied file can't be deleted, the key must still leave the disk.
TEST_F(CredentialsFileTest, ForgetBlanksAFileThatCantBeDeleted) {
    // The third argument replaces the file deletion. Here it always reports busy, so the file must
    // be rewritten with no hosts and keep mode 0600.
    ASSERT_TRUE(save_credentials(path(), with_keys({{"localhost", "secret"}})).has_value());
    const auto refuse = [](const fs::path&) { return std::make_error_code(std::errc::device_or_resource_busy); };
    ASSERT_TRUE(forget_file_key(dir.path(), "localhost", refuse).has_value());
    EXPECT_EQ(read_file(path()), "{\n  \"hosts\": {}\n}\n");
    EXPECT_EQ(fs::status(path()).permissions() & fs::perms::all, fs::perms(0600));
}

TEST_F(CredentialsFileTest, ForgetFailsWhenTheKeyCantBeRemovedAtAll) {
    ASSERT_TRUE(save_credentials(path(), with_keys({{"localhost", "secret"}})).has_value());
    // The deletion fails and leaves something in the way of the rewrite.
    const auto refuse = [](const fs::path& file) {
        fs::remove(file);
        fs::create_directories(file / "busy");
        return std::make_error_code(std::errc::device_or_resource_busy);
    };
    const auto forgotten = forget_file_key(dir.path(), "localhost", refuse);
    ASSERT_FALSE(forgotten.has_value());
    EXPECT_TRUE(forgotten.error().message.starts_with("Couldn't write " + path().string() + ": "))
        << forgotten.error().message;
}

}  // namespace
}  // namespace folimar::config
