// The account commands through the real binary against the loopback fake
// service, with the configuration folder in a temporary directory.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/fake_service.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace folimar::testing {
namespace {

namespace fs = std::filesystem;
using json::Json;

// The CliWhoami answer: data.identity.currentUser with the username, email and name that login and
// whoami report.
Json whoami_answer() {
    return Json{{"data", {{"identity", {{"currentUser", {{"username", "ann"}, {"email", "ann@example.com"},
                                                         {"name", "Ann Author"}}}}}}}};
}

// Each test gets its own FakeService and TempDir; folimar() runs the real binary with the
// service's URL as --host ahead of the command's own arguments.
class AccountEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_ / "home"); }

    // No key in the environment and no reachable Secret Service, so only
    // what a test adds decides where keys come from and go.
    std::map<std::string, std::string> env() const {
        return {{"FOLIMAR_CONFIG_DIR", config_dir().string()},
                {"HOME", (dir_ / "home").string()},
                {"PATH", "/usr/bin:/bin"},
                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir_ / "no-bus").string()}};
    }
    ProcessResult folimar(std::vector<std::string> args, std::map<std::string, std::string> extra = {},
                          const std::string& stdin_text = "") {
        args.insert(args.begin(), {"--host", service_.url()});
        auto environment = env();
        // Extra entries replace same-named base ones, as FOLIMAR_CREDENTIAL_STORE and
        // FOLIMAR_API_KEY do below.
        for (auto& [name, value] : extra) environment[name] = value;
        return run_folimar(args, environment, stdin_text);
    }
    fs::path config_dir() const { return dir_ / "config"; }
    // The host id is address and port without the scheme: the key under which the files and
    // messages name the host.
    std::string host_id() const { return "127.0.0.1:" + std::to_string(service_.port()); }

    FakeService service_;
    TempDir dir_;
};

TEST_F(AccountEndToEnd, LoginWhoamiLogoutWithTheCredentialsFile) {
    service_.on_operation("CliWhoami", json_response(whoami_answer()));

    // The key comes on stdin with leading spaces and a newline; the Authorization header below
    // shows it trimmed to key-123.
    const auto login = folimar({"login", "--with-key"}, {{"FOLIMAR_CREDENTIAL_STORE", "file"}}, "  key-123\n");
    ASSERT_EQ(login.status, 0) << login.err;
    EXPECT_EQ(login.out, "");
    const fs::path credentials = config_dir() / "credentials.json";
    // Login reports on stderr only and names where the key went; stdout stays empty.
    EXPECT_EQ(login.err, "Logged in to " + host_id() + " as ann. The key is stored in " + credentials.string() +
                             ", readable only by you.\n");
    EXPECT_EQ(service_.requests().at(0).header("Authorization"), "Bearer key-123");

    // The credentials file is indented JSON keyed by host id, and its mode must be 0600, owner
    // read and write only.
    EXPECT_EQ(read_file(credentials),
              "{\n  \"hosts\": {\n    \"" + host_id() + "\": {\n      \"api_key\": \"key-123\"\n    }\n  }\n}\n");
    struct stat info {};
    ASSERT_EQ(::stat(credentials.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // config.json records the username and storage kind for the host but never the key.
    EXPECT_EQ(read_file(config_dir() / "config.json"),
              "{\n  \"hosts\": {\n    \"" + host_id() +
                  "\": {\n      \"username\": \"ann\",\n      \"storage\": \"file\"\n    }\n  },\n"
                  "  \"update_check\": {}\n}\n");

    const auto whoami = folimar({"whoami"});
    ASSERT_EQ(whoami.status, 0) << whoami.err;
    // The text form names the key source as "credentials file"; the JSON form below says "file",
    // lists its keys alphabetically, and gives the host as the full URL rather than the host id.
    EXPECT_EQ(whoami.out, "Host:     " + host_id() +
                              "\nUsername: ann\nName:     Ann Author\nEmail:    ann@example.com\n"
                              "Key from: credentials file\n");
    const auto whoami_json = folimar({"whoami", "--json"});
    EXPECT_EQ(whoami_json.out, "{\n  \"email\": \"ann@example.com\",\n  \"host\": \"" + service_.url() +
                                   "\",\n  \"key_source\": \"file\",\n  \"name\": \"Ann Author\",\n"
                                   "  \"username\": \"ann\"\n}\n");

    const auto logout = folimar({"logout"});
    ASSERT_EQ(logout.status, 0) << logout.err;
    EXPECT_EQ(logout.err, "Logged out of " + host_id() + ".\n");
    EXPECT_FALSE(fs::exists(credentials));
    // Logout deletes the credentials file and drops the host from config.json, leaving an empty
    // hosts object.
    EXPECT_EQ(read_file(config_dir() / "config.json"), "{\n  \"hosts\": {},\n  \"update_check\": {}\n}\n");

    const auto after = folimar({"whoami"});
    // Exit status 3 marks a missing login here, as it marks a refused key further down.
    EXPECT_EQ(after.status, 3);
    EXPECT_EQ(after.err, "Error: Not logged in to " + host_id() +
                             ".\nRun `folimar login`, or set FOLIMAR_API_KEY.\n");
}

// With no store chosen, login tries the keychain; the bus socket named in env() doesn't exist, so
// it warns and saves to the credentials file.
TEST_F(AccountEndToEnd, LoginFallsBackToTheFileWhenNoKeychainIsReachable) {
    service_.on_operation("CliWhoami", json_response(whoami_answer()));
    const auto login = folimar({"login", "--with-key"}, {}, "key-9");
    ASSERT_EQ(login.status, 0) << login.err;
    EXPECT_TRUE(login.err.starts_with("Couldn't use the system keychain (")) << login.err;
    EXPECT_NE(login.err.find("\nLogged in to " + host_id() + " as ann. The key is stored in "), std::string::npos);
    // The warning never echoes the key, which ends up only in the credentials file.
    EXPECT_EQ(login.err.find("key-9"), std::string::npos);
    EXPECT_NE(read_file(config_dir() / "credentials.json").find("key-9"), std::string::npos);
}

// A file-size limit makes the save fail like any write: no signal ends the
// program, and no temporary file holding keys stays behind.
TEST_F(AccountEndToEnd, FileSizeLimitFailsTheSaveCleanly) {
    service_.on_operation("CliWhoami", json_response(whoami_answer()));
    auto environment = env();
    environment["FOLIMAR_CREDENTIAL_STORE"] = "file";
    // A limit of 24 is smaller than the credentials JSON for key-123, so its write fails.
    const auto login = run_folimar_with_file_size_limit({"--host", service_.url(), "login", "--with-key"},
                                                        environment, "key-123\n", 24);
    EXPECT_EQ(login.status, 1);
    EXPECT_EQ(login.err,
              "Error: Couldn't write " + (config_dir() / "credentials.json").string() + ": File too large\n");
    // is_empty needs the folder to exist, so this proves the folder was made but holds neither the
    // credentials, any temporary file, nor config.json.
    EXPECT_TRUE(fs::is_empty(config_dir()));
}

TEST_F(AccountEndToEnd, RefusedKeyIsNeverStored) {
    // A 401 answer to the key check.
    service_.on_operation("CliWhoami", text_response(401, R"({"error":"bad key"})", "application/json"));
    const auto login = folimar({"login", "--with-key", "--insecure-storage"}, {}, "wrong\n");
    EXPECT_EQ(login.status, 3);
    EXPECT_EQ(login.err,
              "Error: Folimar didn't accept the API key.\n"
              "Run `folimar login`, or check FOLIMAR_API_KEY. A key stops working when a new one is generated.\n");
    // Not even the config folder is created when the key is refused, --insecure-storage or not.
    EXPECT_FALSE(fs::exists(config_dir()));
}

TEST_F(AccountEndToEnd, ApiGraphqlSendsTypedVariablesAndPrintsTheAnswer) {
    service_.on("POST", "/api/graphql", json_response(Json{{"data", {{"ok", true}}}}));
    // -f sends text and -F a typed value, so count goes as the number 3; the later -F slug=b
    // replaces the earlier -f slug=a.
    const auto result = folimar({"api", "graphql", "query Q { ok }", "-f", "slug=a", "-F", "count=3", "-F",
                                 "slug=b", "--operation-name", "Q"},
                                {{"FOLIMAR_API_KEY", "env-key"}});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "{\n  \"data\": {\n    \"ok\": true\n  }\n}\n");
    const auto request = service_.requests().at(0);
    EXPECT_EQ(request.json(), (Json{{"query", "query Q { ok }"},
                                    {"operationName", "Q"},
                                    {"variables", {{"slug", "b"}, {"count", 3}}}}));
    EXPECT_EQ(request.header("Authorization"), "Bearer env-key");
}

TEST_F(AccountEndToEnd, ApiRestPostsJsonFromStdin) {
    service_.on("POST", "/books.json", text_response(201, "created", "text/plain"));
    // --input - takes the request body from stdin.
    const auto result = folimar({"api", "books.json", "--input", "-"}, {{"FOLIMAR_API_KEY", "k"}},
                                R"({"title": "New"})");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "created\n");
    const auto request = service_.requests().at(0);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // The spaces of the typed JSON are gone: the body is re-serialised compactly, not passed
    // through as typed.
    EXPECT_EQ(request.body, R"({"title":"New"})");
}

TEST_F(AccountEndToEnd, ApiRestRefusesAPathOffTheHost) {
    const auto result = folimar({"api", "https://elsewhere.example/x"}, {{"FOLIMAR_API_KEY", "k"}});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "Error: https://elsewhere.example/x isn't a path on " + service_.url() + ".\n");
    // The full URL on another host is refused with exit 2 before any request is sent.
    EXPECT_TRUE(service_.requests().empty());
}

}  // namespace
}  // namespace folimar::testing
