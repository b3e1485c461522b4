/*
 * Tests run_login, which takes a key from a hidden terminal prompt or, with --with-key, from
 * stdin, checks it with one CliWhoami request, then stores it in the keychain or, if the keychain
 * write fails, in credentials.json, and records the host in config.json. The fixture answers
 * CliWhoami with user ann and marks stdin as a terminal. Each test queues answers in
 * env.system.answers, which are used in prompt order, and then inspects the prompts, opened URLs,
 * stderr, requests and files. The failure tests check that no request is sent and nothing is
 * written before a key is accepted.
 */
#include "commands/login.hpp"

#include <gtest/gtest.h>

#include "config/config_file.hpp"
#include "support/printers.hpp"
#include "support/service_context.hpp"

namespace folimar::commands {
namespace {

using json::Json;
using testing::json_response;

// The user sits under data.identity.currentUser, and its username "ann" is the name the success
// messages print.
Json whoami_answer() {
    return Json{{"data", {{"identity", {{"currentUser", {{"username", "ann"}, {"email", "a@example.com"},
                                                         {"name", "Ann"}}}}}}}};
}

class Login : public ::testing::Test {
protected:
    Login() {
        // This is registered in the constructor, so every test starts with a key the service
        // accepts; RefusedKeyChangesNothingOnDisk registers a different answer over it.
        env.service.on_operation("CliWhoami", json_response(whoami_answer()));
        // Without a terminal, run_login refuses to prompt; see the "no terminal" case.
        env.system.terminal_in = true;
    }
    // Built from the service address, so it matches the page that run_login prints and opens.
    std::string account_page() const { return env.service.url() + "/account/api_key"; }

    testing::ServiceContext env;
};

TEST_F(Login, PromptedKeyIsCheckedAndStoredInTheKeychain) {
    // The empty answer is Enter at the browser question, so the page opens; the second answer's
    // spaces and newline are trimmed, as the "Bearer key-1" header shows.
    env.system.answers.push_back(std::string(""));
    env.system.answers.push_back(std::string("  key-1 \n"));

    ASSERT_TRUE(run_login(env.context, {}).has_value());

    ASSERT_EQ(env.system.prompts.size(), 2u);
    EXPECT_EQ(env.system.prompts[0].text, "Press Enter to open it in your browser, or type n to skip: ");
    EXPECT_FALSE(env.system.prompts[0].hidden);
    EXPECT_EQ(env.system.prompts[1].text, "Paste your API key: ");
    EXPECT_TRUE(env.system.prompts[1].hidden);
    EXPECT_EQ(env.system.opened_urls, std::vector<std::string>{account_page()});
    // Prompt text goes to stderr and the answers are not echoed, so "Logged in" follows the second
    // prompt's text on the same line.
    EXPECT_EQ(env.system.err, "Your API key is on your Folimar account page:\n  " + account_page() +
                                  "\n\nPress Enter to open it in your browser, or type n to skip: Logged in to " +
                                  env.host_id() + " as ann. The key is stored in the system keychain.\n");
    EXPECT_EQ(env.system.out, "");
    EXPECT_EQ(env.service.requests().at(0).header("Authorization"), "Bearer key-1");
    // Keychain entries are keyed by the pair of "folimar-cli" and the host id.
    EXPECT_EQ(env.keychain->entries.at({"folimar-cli", env.host_id()}), "key-1");
    // config.json records the user and the store name, not the key itself.
    EXPECT_EQ(config::load_config(env.config_dir.path()).hosts.at(env.host_id()),
              (config::HostConfig{"ann", "keychain"}));
}

TEST_F(Login, BrowserAnswers) {
    // These cases show that only "n" or "no", trimmed and in any case, skip the browser; "nope",
    // "yes" and Enter all open it.
    const std::pair<const char*, bool> cases[] = {{"n", false},  {"N", false},   {" no ", false}, {"No", false},
                                                  {"", true},    {"y", true},    {"nope", true},  {"yes", true}};
    for (const auto& [answer, opens] : cases) {
        SCOPED_TRACE(answer);
        // opened_urls accumulates across runs, and each run uses two answers, so both are reset on
        // every pass.
        env.system.opened_urls.clear();
        env.system.answers = {std::string(answer), std::string("key")};
        ASSERT_TRUE(run_login(env.context, {}).has_value());
        EXPECT_EQ(env.system.opened_urls.size(), opens ? 1u : 0u);
    }
}

TEST_F(Login, BrowserThatWontStartIsOnlyALine) {
    // The browser fails to open, yet the login still succeeds and only one extra line appears
    // between the prompt and "Logged in".
    env.system.open_url_works = false;
    env.system.answers = {std::string(""), std::string("key")};
    ASSERT_TRUE(run_login(env.context, {}).has_value());
    EXPECT_NE(env.system.err.find("your browser, or type n to skip: Couldn't open a browser; open the link above "
                                  "yourself.\nLogged in to "),
              std::string::npos);
}

TEST_F(Login, FailuresBeforeAnyRequest) {
    struct Case {
        const char* name;
        bool terminal;
        bool with_key;
        std::optional<std::string> stdin_text;
        std::vector<Result<std::string, IoError>> answers;
        CommandError expected;
    };
    // Every case fails before any request, and the two checks after the loop cover all cases at
    // once: a failed prompt read gives "Cancelled.", a blank key or empty stdin gives a usage
    // error, an unset stdin_text makes the read fail, and keys holding spaces are refused.
    const Case cases[] = {
        {"no terminal", false, false, "", {},
         {"No terminal to prompt on.", "Pipe the key in with `folimar login --with-key`, or set FOLIMAR_API_KEY.",
          ErrorKind::usage}},
        {"first prompt fails", true, false, "", {Unexpected(IoError{"interrupted"})}, general_error("Cancelled.")},
        {"hidden prompt fails", true, false, "", {std::string("n"), Unexpected(IoError{"interrupted"})},
         general_error("Cancelled.")},
        {"blank hidden answer", true, false, "", {std::string("n"), std::string("   ")},
         usage_error("No API key given.")},
        {"empty stdin", false, true, "", {}, usage_error("No API key given.")},
        {"stdin unreadable", false, true, std::nullopt, {},
         general_error("Couldn't read stdin: stream did not contain valid UTF-8")},
        {"space inside", false, true, "ab cd\n", {},
         usage_error("That doesn't look like an API key: it contains spaces.")},
        {"no-break space inside", false, true, "ab\xC2\xA0" "cd", {},
         usage_error("That doesn't look like an API key: it contains spaces.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.system.terminal_in = c.terminal;
        env.system.stdin_text = c.stdin_text;
        // answers holds Result values, so a case can make a single prompt read fail.
        env.system.answers.assign(c.answers.begin(), c.answers.end());
        env.system.err.clear();
        const auto result = run_login(env.context, {.with_key = c.with_key});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), c.expected);
    }
    EXPECT_TRUE(env.service.requests().empty());
    EXPECT_FALSE(std::filesystem::exists(env.config_dir / "config.json"));
}

TEST_F(Login, KeychainFailureFallsBackToTheFileWithAWarning) {
    // Storing in the keychain fails with this message, which appears in parentheses in the warning
    // before the file is used instead.
    env.keychain->write_failure = KeychainError{false, "the keyring is locked"};
    env.system.stdin_text = "key-2\n";
    // The environment key is reported as taking precedence but is not the one checked.
    env.system.env["FOLIMAR_API_KEY"] = "other-key";

    ASSERT_TRUE(run_login(env.context, {.with_key = true}).has_value());

    EXPECT_EQ(env.system.err, "Couldn't use the system keychain (the keyring is locked).\nLogged in to " +
                                  env.host_id() + " as ann. The key is stored in " +
                                  (env.config_dir / "credentials.json").string() +
                                  ", readable only by you.\nNote: FOLIMAR_API_KEY is set in this shell, and it "
                                  "takes precedence over the stored key.\n");
    // The check used the new key, not the one in the environment.
    EXPECT_EQ(env.service.requests().at(0).header("Authorization"), "Bearer key-2");
    // run_login also puts the new key into the context.
    EXPECT_EQ(env.context.api_key, "key-2");
}

TEST_F(Login, RefusedKeyChangesNothingOnDisk) {
    // A null currentUser means the key was refused, which gives an auth error.
    env.service.on_operation(
        "CliWhoami", json_response(Json{{"data", {{"identity", {{"currentUser", nullptr}}}}}}));
    env.system.stdin_text = "bad-key";
    const auto result = run_login(env.context, {.with_key = true});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (CommandError{"Folimar didn't accept the API key.", std::nullopt, ErrorKind::auth}));
    // The check comes before any storing, so a refused key leaves the keychain and config
    // untouched.
    EXPECT_TRUE(env.keychain->entries.empty());
    EXPECT_FALSE(std::filesystem::exists(env.config_dir / "config.json"));
}

}  // namespace
}  // namespace folimar::commands
