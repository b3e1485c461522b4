/*
 * Checks how build_context picks the host and GraphQL URL from the --host and --graphql-url
 * options and the FOLIMAR_HOST and FOLIMAR_GRAPHQL_URL variables, and how it fills the other
 * context fields. It also checks the Linux and Windows config-folder rules. Every case runs
 * against a fresh FakeSystem whose env map supplies the environment variables. Table-driven tests
 * run each row under SCOPED_TRACE, so a failure names the row that broke.
 */
#include "config/build_context.hpp"

#include <gtest/gtest.h>

#include <span>

#include "support/printers.hpp"

#include "build_settings.hpp"
#include "support/fake_http_client.hpp"
#include "support/fake_system.hpp"

namespace folimar::config {
namespace {

using Env = std::map<std::string, std::string, std::less<>>;
using Option = std::optional<std::string>;

// Copied from the build settings so the expectations follow whatever default host the build is
// configured with.
const std::string default_host = build::default_host;
// The common ending of the origin-mismatch error; rows put the GraphQL URL and the host in front
// of it.
const std::string not_on_host_tail =
    ". Your API key only goes to the host it belongs to; a separate GraphQL URL is only for a Folimar running on "
    "this machine.";

// A value of std::nullopt for host or graphql_url means the option was not given, while "" means
// it was given empty. The rows show that an empty option makes build_context ignore the matching
// variable and fall back to the default.
struct ContextCase {
    std::string name;
    Env env;
    Option host;
    Option graphql_url;
    std::string expected_host;  // empty when an error is expected
    // Holds the expected graphql_url when expected_host is set, otherwise the full usage-error
    // message.
    std::string expected_graphql_url_or_error;
};

TEST(BuildContext, ChoosesHostAndGraphqlUrl) {
    const ContextCase cases[] = {
        {"defaults", {}, {}, {}, default_host, default_host + "/api/graphql"},
        {"empty --host ignores FOLIMAR_HOST", {{"FOLIMAR_HOST", "localhost"}}, "", {}, default_host,
         default_host + "/api/graphql"},
        {"empty FOLIMAR_HOST", {{"FOLIMAR_HOST", ""}}, {}, {}, default_host, default_host + "/api/graphql"},
        {"FOLIMAR_HOST", {{"FOLIMAR_HOST", "localhost:3000"}}, {}, {}, "http://localhost:3000",
         "http://localhost:3000/api/graphql"},
        {"--host wins", {{"FOLIMAR_HOST", "localhost:3000"}}, "https://Books.Example.com/x", {},
         "https://books.example.com", "https://books.example.com/api/graphql"},
        {"blank FOLIMAR_HOST", {{"FOLIMAR_HOST", "  "}}, {}, {}, "", "Not a valid host: "},
        {"empty --graphql-url ignores the variable", {{"FOLIMAR_GRAPHQL_URL", "http://localhost:4000/gql"}},
         "localhost:3000", "", "http://localhost:3000", "http://localhost:3000/api/graphql"},
        {"same local origin, trailing slashes", {}, "localhost:3000", " http://localhost:3000/graphql// ",
         "http://localhost:3000", "http://localhost:3000/graphql"},
        {"other local origin from the variable", {{"FOLIMAR_GRAPHQL_URL", "127.0.0.1:4000"}}, "localhost:3000", {},
         "http://localhost:3000", "http://127.0.0.1:4000/api/graphql"},
        {"same remote origin", {}, {}, default_host + "/graphql", default_host, default_host + "/graphql"},
        {"remote GraphQL URL", {}, {}, "https://evil.example/api/graphql", "",
         "The GraphQL URL https://evil.example/api/graphql isn't on " + default_host + not_on_host_tail},
        {"local GraphQL URL for a remote host", {}, {}, "http://localhost:3000", "",
         "The GraphQL URL http://localhost:3000 isn't on " + default_host + not_on_host_tail},
        {"query in the path", {}, {}, default_host + "/api?x=1", "",
         "Not a valid GraphQL URL: " + default_host + "/api?x=1"},
        {"backslash in the path", {}, "localhost", "localhost/a\\b", "", "Not a valid GraphQL URL: localhost/a\\b"},
        {"bad GraphQL origin", {}, {}, "http://example.com/api", "",
         "Use https:// for example.com. Plain http is only allowed for localhost."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        testing::FakeSystem system;
        system.env = row.env;
        const auto context = build_context(system, row.host, row.graphql_url, false, nullptr);
        // An empty expected_host marks an error row, so one table holds both outcomes.
        if (!row.expected_host.empty()) {
            // Streaming the error message makes an unexpected failure show its own reason.
            ASSERT_TRUE(context.has_value()) << context.error().message;
            EXPECT_EQ(context->host, row.expected_host);
            EXPECT_EQ(context->graphql_url, row.expected_graphql_url_or_error);
        } else {
            ASSERT_FALSE(context.has_value());
            // The error is compared as a whole usage_error, so the kind must match as well as the
            // text.
            EXPECT_EQ(context.error(), usage_error(row.expected_graphql_url_or_error));
        }
    }
}

// Covers the fields the first test ignores: the config folder, the system reference, the JSON
// flag, the HTTP client and the keychain.
TEST(BuildContext, FillsTheRestOfTheContext) {
    testing::FakeSystem system;
    // FOLIMAR_CONFIG_DIR is set so config_dir has a known value.
    system.env = {{"FOLIMAR_CONFIG_DIR", "/tmp/folimar"}};
    const auto http = std::make_shared<testing::FakeHttpClient>();
    const auto context = build_context(system, std::nullopt, std::nullopt, true, http);
    ASSERT_TRUE(context.has_value());
    EXPECT_EQ(context->config_dir, "/tmp/folimar");
    // The context must refer to the same FakeSystem object that was passed in, so the address is
    // compared.
    EXPECT_EQ(&context->system, &system);
    EXPECT_FALSE(context->api_key.has_value());
    // The shared_ptr that was passed in is stored as given, so the pointers compare equal.
    EXPECT_EQ(context->http, http);
    // A keychain is present even though the caller supplied none.
    EXPECT_NE(context->keychain, nullptr);
    EXPECT_TRUE(context->json);
}

using FolderCase = std::pair<Env, std::filesystem::path>;

// Runs each environment through one folder rule, such as config_dir or windows_config_dir, passed
// as a function pointer. Each case gets a fresh FakeSystem so no variables carry over between
// cases.
void expect_folders(std::span<const FolderCase> cases, std::filesystem::path (*rule)(System&)) {
    for (const auto& [env, expected] : cases) {
        SCOPED_TRACE(expected.string());
        testing::FakeSystem system;
        system.env = env;
        EXPECT_EQ(rule(system), expected);
    }
}

// On Linux the folder follows the XDG base directories; the Windows
// conventions (APPDATA, USERPROFILE, AppData/Roaming) play no part.
TEST(ConfigDir, FollowsTheEnvironmentOnLinux) {
    // A non-empty FOLIMAR_CONFIG_DIR is used verbatim, even when it is relative or has a trailing
    // space. XDG_CONFIG_HOME counts only when it is absolute: "xdg" is skipped in favour of HOME.
    // An empty HOME, or no variables at all, yields the relative .config/folimar.
    const FolderCase cases[] = {
        {{{"FOLIMAR_CONFIG_DIR", "/cfg"}, {"XDG_CONFIG_HOME", "/xdg"}}, "/cfg"},
        {{{"FOLIMAR_CONFIG_DIR", "rel/cfg "}, {"HOME", "/home/a"}}, "rel/cfg "},
        {{{"FOLIMAR_CONFIG_DIR", ""}, {"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/a"}}, "/xdg/folimar"},
        {{{"XDG_CONFIG_HOME", "xdg"}, {"HOME", "/home/a"}}, "/home/a/.config/folimar"},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/a"}}, "/home/a/.config/folimar"},
        {{{"APPDATA", "/appdata"}, {"USERPROFILE", "/users/a"}, {"HOME", "/home/a"}},
         "/home/a/.config/folimar"},
        {{{"HOME", ""}, {"USERPROFILE", "/users/a"}}, ".config/folimar"},
        {{}, ".config/folimar"},
    };
    expect_folders(cases, config_dir);
}

TEST(ConfigDir, WindowsRuleTakesAppDataThenTheProfile) {
    // Precedence here is APPDATA (with a capital Folimar), then HOME, then USERPROFILE. A HOME
    // that is set but empty still wins over USERPROFILE and gives a relative path. With nothing
    // set, the base becomes ".".
    const FolderCase cases[] = {
        {{{"APPDATA", "/appdata"}, {"HOME", "/home/a"}}, "/appdata/Folimar"},
        {{{"APPDATA", ""}, {"HOME", "/home/a"}, {"USERPROFILE", "/users/a"}},
         "/home/a/AppData/Roaming/Folimar"},
        {{{"USERPROFILE", "/users/a"}}, "/users/a/AppData/Roaming/Folimar"},
        {{{"HOME", ""}, {"USERPROFILE", "/users/a"}}, "AppData/Roaming/Folimar"},
        {{}, "./AppData/Roaming/Folimar"},
    };
    expect_folders(cases, windows_config_dir);
}

}  // namespace
}  // namespace folimar::config
