/*
 * Tests how proxy settings are read from the environment, chosen per URL scheme and kept out of
 * failure messages, then runs real requests through a tinyproxy process. read_proxy_environment
 * takes a lookup function, so the table tests feed it a map instead of the process environment.
 * The fixture spawns tinyproxy, waits for its port and places a FakeService behind it. Each test
 * sets variables with ScopedEnv before via_header builds a fresh client. The Via header the
 * service saw shows whether the proxy was used.
 */
#include "http/proxy.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "http/send_request.hpp"
#include "support/fake_service.hpp"
#include "support/raw_http_server.hpp"
#include "support/scoped_env.hpp"
#include "support/test_context.hpp"

// The process environment, handed to posix_spawn so tinyproxy inherits it.
extern char** environ;

namespace folimar {
namespace {

using testing::ScopedEnv;

TEST(ProxyEnvironment, VariablesAreReadInOrderPerScheme) {
    struct Row {
        std::map<std::string, std::string> env;
        ProxyEnvironment expected;
    };
    // For each scheme, ALL_PROXY or all_proxy comes first, then the upper-case and then the
    // lower-case scheme variable. An empty ALL_PROXY is passed over. NO_PROXY wins over no_proxy
    // and is kept as written. The fields are the http proxy, the https proxy, then the no-proxy
    // list.
    const std::vector<Row> rows = {
        {{}, {}},
        {{{"HTTP_PROXY", "http://upper:1"}, {"http_proxy", "http://lower:1"}}, {"http://upper:1", "", ""}},
        {{{"http_proxy", "http://lower:1"}, {"https_proxy", "http://secure:1"}},
         {"http://lower:1", "http://secure:1", ""}},
        {{{"ALL_PROXY", "socks5://all:1"},
          {"HTTPS_PROXY", "http://secure:1"},
          {"HTTP_PROXY", "http://plain:1"}},
         {"socks5://all:1", "socks5://all:1", ""}},
        {{{"all_proxy", "http://all:1"}, {"HTTP_PROXY", ""}}, {"http://all:1", "http://all:1", ""}},
        {{{"ALL_PROXY", ""}, {"HTTPS_PROXY", "http://secure:1"}}, {"", "http://secure:1", ""}},
        {{{"NO_PROXY", "localhost,.example.com"}, {"no_proxy", "other"}}, {"", "", "localhost,.example.com"}},
        {{{"no_proxy", "*"}}, {"", "", "*"}},
    };
    for (const Row& row : rows) {
        const ProxyEnvironment found =
            read_proxy_environment([&](const char* name) -> std::optional<std::string> {
                const auto value = row.env.find(name);
                if (value == row.env.end()) return std::nullopt;
                return value->second;
            });
        EXPECT_EQ(found, row.expected) << ::testing::PrintToString(row.env);
    }
    const ProxyEnvironment proxies{"http://plain:1", "http://secure:1", ""};
    EXPECT_EQ(proxy_for_url(proxies, "https://folimar.com/api/graphql"), "http://secure:1");
    // The scheme is matched without regard to case.
    EXPECT_EQ(proxy_for_url(proxies, "HTTP://localhost:3000/x"), "http://plain:1");
}

TEST(ProxyEnvironment, FailureTextsShowProxiesWithoutUserInfo) {
    const ProxyEnvironment proxies{"http://user:secret@[bad", "user2:p%40ss@proxy:8080", ""};
    struct Row {
        std::string library_text;
        std::string shown;
    };
    // Each row removes the user-info of a configured proxy wherever its text appears, whether or
    // not the proxy has a scheme, and trims trailing whitespace. Text naming no proxy is left as
    // it is.
    const std::vector<Row> rows = {
        {"Unsupported proxy syntax in 'http://user:secret@[bad'",
         "Unsupported proxy syntax in 'http://[bad'"},
        {"Could not resolve proxy: proxy\n", "Could not resolve proxy: proxy"},
        {"Proxy 'user2:p%40ss@proxy:8080' failed \r\n \t", "Proxy 'proxy:8080' failed"},
        {"Failed to connect to 127.0.0.1 port 1", "Failed to connect to 127.0.0.1 port 1"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(library_failure_text(row.library_text, proxies), row.shown) << row.library_text;
    }
    // The last "@" ends the user-info, so a password holding one still goes.
    EXPECT_EQ(library_failure_text("in 'http://u:a@b@host'", {"http://u:a@b@host", "", ""}),
              "in 'http://host'");
    // Without user-info a proxy is shown whole.
    EXPECT_EQ(library_failure_text("in 'http://proxy:1' ", {"http://proxy:1", "", ""}),
              "in 'http://proxy:1'");
}

// Tries a TCP connection to the loopback port and reports whether it was accepted; the socket is
// closed either way.
bool accepts_connections(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// tinyproxy on a free loopback port, in the foreground, for this test only.
struct Tinyproxy : ::testing::Test {
    static constexpr const char* binary = "/usr/bin/tinyproxy";
    std::filesystem::path folder;
    std::uint16_t port = 0;
    pid_t pid = -1;
    testing::FakeService service;

    void SetUp() override {
        if (!std::filesystem::exists(binary)) GTEST_SKIP() << "tinyproxy is not installed";
        // The folder holds the config and log file and is removed in TearDown.
        folder = std::filesystem::temp_directory_path() / ("folimar-tinyproxy-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        port = testing::unused_port();
        const auto config = folder / "tinyproxy.conf";
        // tinyproxy listens and accepts only on loopback, and its log goes into the folder.
        std::ofstream(config) << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\n"
                              << "MaxClients 4\nLogLevel Critical\nLogFile \"" << (folder / "log").string()
                              << "\"\n";
        const std::string config_text = config.string();
        char* const argv[] = {const_cast<char*>(binary), const_cast<char*>("-d"), const_cast<char*>("-c"),
                              const_cast<char*>(config_text.c_str()), nullptr};
        // "-d" keeps tinyproxy in the foreground, so pid is the proxy itself and TearDown can kill
        // and reap it.
        ASSERT_EQ(::posix_spawn(&pid, binary, nullptr, nullptr, argv, environ), 0);
        // Polls up to 500 times at 10 ms, about five seconds, until the proxy accepts connections.
        for (int tries = 0; tries < 500 && !accepts_connections(port); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(accepts_connections(port)) << "tinyproxy did not start";
        service.on("GET", "/books.json", testing::json_response({{"ok", true}}));
    }

    void TearDown() override {
        if (pid > 0) {
            // SIGKILL, not SIGTERM: tinyproxy can miss a SIGTERM that lands just
            // before it blocks in poll, and the wait below would then never end.
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        // folder stays empty when SetUp skipped before creating it.
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    std::string proxy_url() const { return "http://127.0.0.1:" + std::to_string(port); }

    // Sends through a client built with the environment as it is now.
    std::optional<std::string> via_header() {
        testing::TestContext run(make_http_client(), service.url());
        auto reply = send_request(run.context, "GET", service.url() + "/books.json", NoBody{});
        EXPECT_TRUE(reply.has_value()) << reply.error().message;
        EXPECT_EQ(reply->body, (json::Json{{"ok", true}}));
        // tinyproxy adds Via on the way through; a direct request reaches the service without one.
        return service.requests().back().header("Via");
    }
};

TEST(ProxyFailures, ProxyPasswordStaysOutOfTheError) {
    // Both ALL_PROXY spellings are blanked because they would take over from HTTP_PROXY. The
    // request never connects, so the message comes from the failure with the malformed proxy.
    ScopedEnv all("ALL_PROXY", "");
    ScopedEnv lower_all("all_proxy", "");
    ScopedEnv proxy("HTTP_PROXY", "http://user:secret@[bad");
    testing::TestContext run(make_http_client(), "http://localhost:3000");
    auto reply = send_request(run.context, "GET", "http://127.0.0.1:1/x", NoBody{});
    ASSERT_FALSE(reply.has_value());
    const std::string& message = reply.error().message;
    // The message names the context's host, not the URL that was requested.
    EXPECT_TRUE(message.starts_with("Couldn't reach http://localhost:3000: ")) << message;
    EXPECT_EQ(message.find("secret"), std::string::npos) << message;
    EXPECT_EQ(message.find("user"), std::string::npos) << message;
    EXPECT_NE(message.find("http://[bad"), std::string::npos) << message;
}

TEST_F(Tinyproxy, HttpProxyCarriesTheRequest) {
    ScopedEnv all("ALL_PROXY", "");
    ScopedEnv lower_all("all_proxy", "");
    ScopedEnv proxy("HTTP_PROXY", proxy_url());
    // Both NO_PROXY spellings are cleared, so a setting in the test's environment can't send the
    // loopback request around the proxy.
    ScopedEnv no_proxy("NO_PROXY", "");
    ScopedEnv lower_no_proxy("no_proxy", "");
    const auto via = via_header();
    ASSERT_TRUE(via.has_value());
    EXPECT_NE(via->find("tinyproxy"), std::string::npos) << *via;
    // The API key must reach the service through the proxy unchanged.
    EXPECT_EQ(service.requests().back().header("Authorization"), "Bearer test-key");
}

TEST_F(Tinyproxy, NoProxyBypassesIt) {
    ScopedEnv all("ALL_PROXY", "");
    ScopedEnv lower_all("all_proxy", "");
    ScopedEnv proxy("HTTP_PROXY", proxy_url());
    ScopedEnv no_proxy("NO_PROXY", "127.0.0.1");
    EXPECT_EQ(via_header(), std::nullopt);
}

}  // namespace
}  // namespace folimar
