/*
 * Tests the update check run before commands: when it may run, how its result is cached in
 * config.json for a day, when a release is offered or installed, and what a failure leaves behind.
 * Each test drives a fake console and clock over a temporary config folder, against an installed
 * script and a loopback release channel. The observed results are the error stream, the files
 * asked of the channel and the saved config.
 */
#include "update/auto_update_check.hpp"

#include <gtest/gtest.h>

#include "config/config_file.hpp"
#include "support/test_context.hpp"
#include "support/update_fixture.hpp"

namespace folimar::update {
namespace {

namespace fs = std::filesystem;

// One day in seconds. It is both how long a saved check stays fresh and how old a release must be
// before it is offered.
constexpr std::uint64_t day = 86400;
constexpr std::uint64_t published = 1714566600;  // 2024-05-01T12:30:00Z, the fixture's manifest
constexpr const char* published_text = "2024-05-01T12:30:00Z";

// An interactive console a week after the fixture's releases were published.
class AutoUpdateCheck : public ::testing::Test {
protected:
    // A terminal on standard input makes the run interactive. A week after publication puts the
    // fixture's releases past the one-day wait.
    void SetUp() override {
        test_.context.config_dir = config_dir_.path();
        test_.system.terminal_in = true;
        set_now(published + 7 * day);
    }
    // now_ mirrors the fake clock, so expected cache timestamps can be written from it.
    void set_now(std::uint64_t seconds) {
        now_ = seconds;
        test_.system.clock = WallClock::time_point(std::chrono::seconds(seconds));
    }
    void check() { auto_update_check(test_.context, fixture_.installation()); }
    void check_as(InstallKind kind) {
        auto installation = fixture_.installation();
        installation.kind = std::move(kind);
        auto_update_check(test_.context, installation);
    }

    config::Config config() const { return config::load_config(config_dir_.path()); }
    // The host entry lets tests see that rewriting the cache keeps the rest of the file.
    // ASSERT_TRUE here only returns from this helper on failure.
    void save_cache(config::UpdateCheck cache) {
        config::Config saved;
        saved.hosts["localhost"] = {"ann", "keychain"};
        saved.update_check = std::move(cache);
        ASSERT_TRUE(config::save_config(config_dir_ / "config.json", saved).has_value());
    }
    bool fetched() const { return !fixture_.channel.requested().empty(); }
    const std::string& err() const { return test_.system.err; }

    testing::TestContext test_{nullptr};
    testing::TempDir config_dir_;
    testing::UpdateFixture fixture_;
    std::uint64_t now_ = 0;
};

TEST_F(AutoUpdateCheck, StaysSilentUnlessInAnInteractiveConsoleOutsideCi) {
    fixture_.channel.publish_manifest("0.2.0");
    // "off" is matched whatever its case, but it is not trimmed. Setting CI to anything non-empty,
    // even "false", stops the check.
    const struct {
        const char* name;
        std::map<std::string, std::string, std::less<>> env;
        bool terminal;
        bool runs;
    } cases[] = {
        {"off", {{"FOLIMAR_AUTO_UPDATE", "off"}}, true, false},
        {"OFF", {{"FOLIMAR_AUTO_UPDATE", "OFF"}}, true, false},
        {"' off' is not off", {{"FOLIMAR_AUTO_UPDATE", " off"}}, true, true},
        {"CI set", {{"CI", "false"}}, true, false},
        {"CI empty", {{"CI", ""}}, true, true},
        {"not a terminal", {}, false, false},
        {"interactive", {}, true, true},
    };
    // Every row starts with no config.json, no recorded requests and an empty error stream.
    // Otherwise a cache saved by the previous row would be fresh and suppress the fetch.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove(config_dir_ / "config.json");
        fixture_.channel.forget_requests();
        test_.system.err.clear();
        test_.system.env = row.env;
        test_.system.terminal_in = row.terminal;
        check();
        EXPECT_EQ(fetched(), row.runs);
        EXPECT_EQ(fs::exists(config_dir_ / "config.json"), row.runs);
        EXPECT_EQ(err(),
                  row.runs ? "\nfolimar 0.2.0 is available (you have 0.1.1). Run `folimar update`.\n" : "");
    }

    test_.system.env.clear();
    fixture_.channel.forget_requests();
    // An installation of unknown kind is never checked, even interactively.
    check_as(UnknownInstall{});
    EXPECT_FALSE(fetched());
}

TEST_F(AutoUpdateCheck, AFetchIsCachedForADayWithTheHostsKept) {
    fixture_.channel.publish_manifest("0.1.1");
    // A cache saved exactly one day ago is already stale. The check therefore fetches and replaces
    // all three fields: the time checked, the version and the publication time.
    save_cache({now_ - day, "0.1.0", 5});
    check();
    EXPECT_TRUE(fetched());
    EXPECT_EQ(config().update_check, (config::UpdateCheck{now_, "0.1.1", published}));
    EXPECT_EQ(config().hosts.at("localhost").username, "ann");

    // A failed fetch records the attempt and keeps the release it knew.
    fixture_.channel.remove("latest.json");
    // A day later the cache is stale again. The failed fetch moves the check time to the new now_
    // but keeps 0.1.1, and prints nothing.
    set_now(now_ + day);
    check();
    EXPECT_EQ(config().update_check, (config::UpdateCheck{now_, "0.1.1", published}));
    EXPECT_EQ(err(), "");

    // Within the day nothing is fetched, even after a failure.
    fixture_.channel.forget_requests();
    // One second short of a day after that failed attempt, the cache is still fresh.
    set_now(now_ + day - 1);
    check();
    EXPECT_FALSE(fetched());
}

TEST_F(AutoUpdateCheck, AFreshCacheDecidesWithoutTheNetwork) {
    // A cache checked less than a day ago, even at now_ - day + 1, is used as it stands: nothing
    // is fetched and nothing is rewritten. A missing publication time counts as published now, so
    // the release is under a day old. A version that doesn't parse, or the 306-character one,
    // offers nothing. A check time in the future still counts as fresh.
    const struct {
        const char* name;
        config::UpdateCheck cache;
        const char* err;
    } cases[] = {
        {"a newer version",
         {now_ - day + 1, "0.2.0", published},
         "\nfolimar 0.2.0 is available (you have 0.1.1). Run `folimar update`.\n"},
        {"no version yet", {now_ - 10, std::nullopt, std::nullopt}, ""},
        {"not a version", {now_ - 10, "0.2", published}, ""},
        {"no publication time: as if published now", {now_ - 10, "0.2.0", std::nullopt}, ""},
        {"a version too long to be one", {now_ - 10, "0.2.0-" + std::string(300, 'x'), published}, ""},
        {"checked in the future",
         {now_ + 1000, "0.2.0", published},
         "\nfolimar 0.2.0 is available (you have 0.1.1). Run `folimar update`.\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        test_.system.err.clear();
        save_cache(row.cache);
        check();
        EXPECT_FALSE(fetched());
        EXPECT_EQ(err(), row.err);
        EXPECT_EQ(config().update_check, row.cache);
    }
}

TEST_F(AutoUpdateCheck, OffersAReleaseOnlyFromADayAfterItsPublication) {
    // The release must be at least 86400 seconds old, so 86399 is not enough. A publication time
    // in the future offers nothing, while one that can't be read counts as long ago.
    const struct {
        const char* name;
        std::uint64_t now;
        std::string published_at;
        bool offered;
    } cases[] = {
        {"86399 seconds old", published + day - 1, published_text, false},
        {"86400 seconds old", published + day, published_text, true},
        {"published in the future", published - 10, published_text, false},
        {"no readable time is long ago", published - 10, "soon", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        test_.system.err.clear();
        fs::remove(config_dir_ / "config.json");
        set_now(row.now);
        fixture_.channel.publish_manifest("0.2.0", row.published_at);
        check();
        EXPECT_EQ(!err().empty(), row.offered) << err();
    }
}

TEST_F(AutoUpdateCheck, InstallsACompatibleReleaseAndOtherwiseGivesTheNotice) {
    const std::string update_notice =
        "\nfolimar 0.2.0 is available (you have 0.1.1). Run `folimar update`.\n";
    // A newer release with the same minor below 1.0 is installed only when notify mode is off, a
    // release key is present and the install isn't Homebrew. An incompatible newer release, or any
    // of those conditions, gives the notice instead. An older or equal version gives nothing.
    const struct {
        const char* name;
        const char* version;
        std::map<std::string, std::string, std::less<>> env;
        bool homebrew;
        bool key;
        std::string err;
        bool installed;
    } cases[] = {
        {"same minor", "0.1.2", {}, false, true, "\nUpdated folimar 0.1.1 -> 0.1.2.\n", true},
        {"older", "0.1.0", {}, false, true, "", false},
        {"the same", "0.1.1", {}, false, true, "", false},
        {"another minor", "0.2.0", {}, false, true, update_notice, false},
        {"notify mode",
         "0.1.2",
         {{"FOLIMAR_AUTO_UPDATE", "Notify"}},
         false,
         true,
         "\nfolimar 0.1.2 is available (you have 0.1.1). Run `folimar update`.\n",
         false},
        {"no release key",
         "0.1.2",
         {},
         false,
         false,
         "\nfolimar 0.1.2 is available (you have 0.1.1). Run `folimar update`.\n",
         false},
        {"homebrew",
         "0.1.2",
         {},
         true,
         true,
         "\nfolimar 0.1.2 is available (you have 0.1.1). Run `brew upgrade folimar`.\n",
         false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        test_.system.err.clear();
        test_.system.env = row.env;
        fs::remove(config_dir_ / "config.json");
        // A previous row may have installed the new program, so the old one is put back.
        testing::write_file(fixture_.executable, testing::old_program);
        fixture_.publish(row.version);
        Installation installation = fixture_.installation();
        if (row.homebrew) installation.kind = HomebrewInstall{};
        if (!row.key) installation.source.release_key.clear();
        auto_update_check(test_.context, installation);
        EXPECT_EQ(err(), row.err);
        EXPECT_EQ(fixture_.installed(), row.installed ? testing::new_program : testing::old_program);
    }
}

TEST_F(AutoUpdateCheck, CompatibleMeansTheSameMajorAndBelowOneTheSameMinor) {
    const auto v = [](const char* text) { return *parse_semantic_version(text); };
    // From 1.0 only the major has to match, so 1.9.0 may replace 1.2.0. Below 1.0 the minor must
    // match too.
    EXPECT_TRUE(is_compatible_release(v("1.9.0"), v("1.2.0")));
    EXPECT_FALSE(is_compatible_release(v("2.0.0"), v("1.2.0")));
    EXPECT_TRUE(is_compatible_release(v("0.1.2"), v("0.1.1")));
    EXPECT_FALSE(is_compatible_release(v("0.2.0"), v("0.1.1")));
}

TEST_F(AutoUpdateCheck, ACachedReleaseIsInstalledOnlyWhileTheChannelStillNamesIt) {
    fixture_.publish("0.1.2");
    save_cache({now_ - 10, "0.1.2", published});
    check();
    // Even with a fresh cache naming a compatible release, the channel's latest.json is asked for
    // first, to see that it still names that release.
    EXPECT_EQ(fixture_.channel.requested().front(), "latest.json");
    EXPECT_EQ(err(), "\nUpdated folimar 0.1.1 -> 0.1.2.\n");
    EXPECT_EQ(fixture_.installed(), testing::new_program);

    // A newer release appeared since: nothing is installed or said today.
    test_.system.err.clear();
    testing::write_file(fixture_.executable, testing::old_program);
    fixture_.publish("0.1.3");
    check();
    EXPECT_EQ(err(), "");
    EXPECT_EQ(fixture_.installed(), testing::old_program);
}

TEST_F(AutoUpdateCheck, AFailedUpdateSaysWhyAndLeavesTheProgramAndCache) {
    fixture_.publish("0.1.2");
    fixture_.channel.remove("v0.1.2/sha256.sum.minisig");
    check();
    // The missing signature shows up as the channel's 404, nested inside the notice.
    EXPECT_EQ(err(),
              "\nfolimar 0.1.2 is available, but updating failed (the release isn't signed yet (http status: "
              "404)). "
              "Run `folimar update` to try again.\n");
    EXPECT_EQ(fixture_.installed(), testing::old_program);
    // The attempt is still recorded with the release it found, so the next check waits a day.
    EXPECT_EQ(config().update_check, (config::UpdateCheck{now_, "0.1.2", published}));
}

// Saving the cache into a config.json that didn't load would write it back
// without its hosts, logging the user out; and since no answer could be
// kept, every command would ask the channel again. So nothing is asked.
TEST_F(AutoUpdateCheck, AConfigFileThatDoesNotLoadStopsTheCheck) {
    fixture_.channel.publish_manifest("0.2.0");
    // The first is valid JSON, but its negative checked_at makes it fail to load; the second is
    // cut off. Each must stay byte for byte as written.
    const char* cases[] = {
        R"({"hosts": {"localhost": {"username": "ann", "storage": "keychain"}}, "update_check": {"checked_at": -1}})",
        "{\"hosts\": ",
    };
    for (const char* unreadable : cases) {
        SCOPED_TRACE(unreadable);
        test_.system.err.clear();
        testing::write_file(config_dir_ / "config.json", unreadable);
        check();
        EXPECT_FALSE(fetched());
        EXPECT_EQ(err(), "");
        EXPECT_EQ(testing::read_file(config_dir_ / "config.json"), unreadable);
    }

    fs::remove(config_dir_ / "config.json");
    // A folder named config.json can't be read either, and it is left in place.
    fs::create_directory(config_dir_ / "config.json");
    check();
    EXPECT_FALSE(fetched());
    EXPECT_TRUE(fs::is_directory(config_dir_ / "config.json"));
}

}  // namespace
}  // namespace folimar::update
