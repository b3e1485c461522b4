/*
 * Checks how config.json is written and read through save_config and load_config, using a fresh
 * temporary folder for each test. Saving writes a fixed layout, with fields in a set order and
 * hosts sorted by bytes. Loading accepts records as objects or positional arrays. Loading never
 * reports an error: a file that is missing, unreadable, malformed or not a regular file gives an
 * empty Config.
 */
#include "config/config_file.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace folimar::config {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// save_config takes the file path from path(), while load_config takes the folder and finds
// config.json inside it.
class ConfigFile : public ::testing::Test {
protected:
    std::filesystem::path path() const { return dir / "config.json"; }
    TempDir dir;
};

// Both top-level members are written even when they are empty.
TEST_F(ConfigFile, SavesTheEmptyConfigAsFourLines) {
    ASSERT_TRUE(save_config(path(), Config{}).has_value());
    EXPECT_EQ(read_file(path()), "{\n  \"hosts\": {},\n  \"update_check\": {}\n}\n");
}

// Hosts come out in byte order: "Zeta" sorts before "localhost" because uppercase bytes are lower,
// and "localhost" sorts before "localhost:3000" because a prefix sorts first. Empty optional
// fields are left out, and a host with no fields is written as {}.
TEST_F(ConfigFile, WritesFieldsInOrderAndHostsByBytes) {
    Config config;
    config.hosts["localhost:3000"] = {"author", "keychain"};
    config.hosts["localhost"] = {"only-name", std::nullopt};
    config.hosts["Zeta"] = {};
    config.update_check = {1700000000, "0.2.0", 1690000000};
    ASSERT_TRUE(save_config(path(), config).has_value());
    EXPECT_EQ(read_file(path()),
              "{\n"
              "  \"hosts\": {\n"
              "    \"Zeta\": {},\n"
              "    \"localhost\": {\n"
              "      \"username\": \"only-name\"\n"
              "    },\n"
              "    \"localhost:3000\": {\n"
              "      \"username\": \"author\",\n"
              "      \"storage\": \"keychain\"\n"
              "    }\n"
              "  },\n"
              "  \"update_check\": {\n"
              "    \"checked_at\": 1700000000,\n"
              "    \"latest_version\": \"0.2.0\",\n"
              "    \"published_at\": 1690000000\n"
              "  }\n"
              "}\n");
    EXPECT_EQ(load_config(dir.path()), config);
}

// Unknown members of any shape are skipped, and the later of two duplicate host keys wins. Null
// fields read as empty. The array [5, null] fills update_check by position, so checked_at becomes
// 5.
TEST_F(ConfigFile, ReadsRecordsAsObjectsOrArrays) {
    write_file(path(), R"({
        "email": {"nested": [1, {"deep": null}]},
        "hosts": {
            "a": {"username": "first"},
            "a": {"username": "second", "email": "x@example.com"},
            "b": ["bob", "file"],
            "c": {"username": null, "storage": null}
        },
        "update_check": [5, null]
    })");
    Config expected;
    expected.hosts["a"] = {"second", std::nullopt};
    expected.hosts["b"] = {"bob", "file"};
    expected.hosts["c"] = {};
    expected.update_check.checked_at = 5;
    EXPECT_EQ(load_config(dir.path()), expected);

    // Members the records don't name are gone after the next save.
    ASSERT_TRUE(save_config(path(), load_config(dir.path())).has_value());
    EXPECT_EQ(read_file(path()).find("email"), std::string::npos);
}

// Most texts name host "a", so a partial read would differ from Config{}. An empty result means
// the whole load was discarded. Causes include a BOM, a duplicate top-level member or field, a
// checked_at that is negative, fractional or a string, trailing text, a trailing NUL, invalid
// UTF-8 and 100000 levels of nesting.
TEST_F(ConfigFile, AnythingWrongReadsAsEmpty) {
    const std::string texts[] = {
        "{}",
        "[]",
        "[{}]",
        "",
        "\xEF\xBB\xBF{\"hosts\": {\"a\": {}}}",
        R"({"hosts": {"a": {}}, "hosts": {}})",
        R"({"hosts": {"a": {"username": "x", "username": "y"}}})",
        R"({"hosts": {"a": {}}, "update_check": {"checked_at": -1}})",
        R"({"hosts": {"a": {}}, "update_check": {"checked_at": 1.5}})",
        R"({"hosts": {"a": {}}, "update_check": {"checked_at": "1"}})",
        R"({"hosts": {"a": {}}, "update_check": null})",
        R"({"hosts": null})",
        R"({"hosts": {"a": {"username": 5}}})",
        R"({"hosts": {"a": []}, "update_check": [1, "v", 2, 3]})",
        R"({"hosts": {"a": {}}} trailing)",
        std::string("{\"hosts\": {\"a\": {}}}\0", 21),
        "{\"hosts\": {\"a\": {\"username\": \"\xff\"}}}",
        R"({"x": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    for (const auto& text : texts) {
        // Trimmed to 80 characters because the nesting case is about 200000 characters long.
        SCOPED_TRACE(text.substr(0, 80));
        write_file(path(), text);
        EXPECT_EQ(load_config(dir.path()), Config{});
    }
}

// Both a missing file and a folder sitting at the file's path give the empty Config.
TEST_F(ConfigFile, MissingOrUnreadableReadsAsEmpty) {
    EXPECT_EQ(load_config(dir.path()), Config{});
    std::filesystem::create_directory(path());
    EXPECT_EQ(load_config(dir.path()), Config{});
}

// A FIFO would block the read, and the symlink to /dev/zero points at a device that never ends.
// Both must be refused without being read.
TEST_F(ConfigFile, AnythingButARegularFileReadsAsEmpty) {
    ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
    EXPECT_EQ(load_config(dir.path()), Config{});
    std::filesystem::remove(path());
    std::filesystem::create_symlink("/dev/zero", path());
    EXPECT_EQ(load_config(dir.path()), Config{});
}

TEST_F(ConfigFile, SaveCreatesMissingFoldersWithDefaultPermissions) {
    // The umask is fixed so the expected 0644 mode is predictable. It is restored before the
    // assertions, because a failing ASSERT returns early and would otherwise leave the umask
    // changed.
    const mode_t previous = ::umask(022);
    const auto nested = dir / "a" / "b" / "config.json";
    const auto saved = save_config(nested, Config{});
    ::umask(previous);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(std::filesystem::status(nested).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));
}

// A plain file where a folder is needed makes folder creation fail. Only the "Couldn't write
// <path>: " prefix is pinned, because the system's reason text follows it.
TEST_F(ConfigFile, SaveFailureNamesTheFile) {
    write_file(dir / "not-a-folder", "");
    const auto target = dir / "not-a-folder" / "config.json";
    const auto saved = save_config(target, Config{});
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().kind, ErrorKind::general);
    EXPECT_FALSE(saved.error().hint.has_value());
    EXPECT_TRUE(saved.error().message.starts_with("Couldn't write " + target.string() + ": ")) << saved.error().message;
}

}  // namespace
}  // namespace folimar::config
