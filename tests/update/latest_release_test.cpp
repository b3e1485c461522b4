/*
 * Tests reading and fetching the release manifest. read_published_at turns timestamp text into
 * seconds since the epoch, reading leniently and giving 0 on failure. read_manifest takes the
 * version and time from JSON and builds a "v"-prefixed tag. The fetch functions run against
 * loopback servers to check their error texts and the body size limit. They also check that
 * refetch_same_release gives a release only while the manifest names the exact version asked for.
 */
#include "update/latest_release.hpp"

#include <gtest/gtest.h>

#include "support/raw_http_server.hpp"
#include "support/release_channel.hpp"
#include "update/update_client.hpp"

namespace folimar::update {
namespace {

// This is the start-of-day seconds shared by the cases below; each expected value adds time to it,
// for example 12:30 adds 12*3600+30*60 = 45000.
constexpr std::uint64_t may_first_2024 = 1714521600;  // 2024-05-01T00:00:00Z

// From the rows below: fractional seconds are dropped, text from a "+" is cut off, a trailing
// capital Z is removed, and seconds are optional.
TEST(PublishedAt, ReadsLenientlyAndFallsBackToZero) {
    const struct {
        const char* text;
        std::uint64_t expected;
    } cases[] = {
        {"2024-05-01T12:30:00Z", may_first_2024 + 12 * 3600 + 30 * 60},
        {"2024-05-01T12:30:45.123Z", may_first_2024 + 12 * 3600 + 30 * 60 + 45},
        {"2024-05-01T12:30:45+02:00", may_first_2024 + 12 * 3600 + 30 * 60 + 45},  // offset cut, not applied
        {"2024-05-01T12:30:45-02:00", may_first_2024 + 12 * 3600 + 30 * 60},       // "45-02" doesn't read
        {"2024-05-01T12:30:45z", may_first_2024 + 12 * 3600 + 30 * 60},            // only capital Z goes
        {"2024-05-01T12:30ZZ", may_first_2024 + 12 * 3600 + 30 * 60},
        {"2024-05-01T12:30", may_first_2024 + 12 * 3600 + 30 * 60},
        {"2024-05-01T12:-30:5", may_first_2024 + 12 * 3600 - 30 * 60 + 5},
        {"2024-05-01T+12:30", 0},  // cut before the "+": nothing left
        {"2024-05-01T12", 0},
        {"2024-05-01", 0},
        {"2024-02-30T00:00:00Z", 0},
        {"1969-12-31T00:00:00Z", 0},
        {"2024-05-01T:30:00", 0},
        {"2024-05-01T+-1:30", 0},
        {"1970-01-01T00:00:00Z", 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(read_published_at(row.text), row.expected);
    }
    // Sums beyond 64 bits give some value rather than a fault.
    (void)read_published_at("2024-05-01T9223372036854775807:9223372036854775807:0");
}

TEST(Manifest, GivesTheTaggedReleaseAndIgnoresOtherKeys) {
    // Whitespace, including CR, LF and tab, may follow the JSON, and unknown keys such as "notes"
    // are ignored.
    const auto release =
        read_manifest(R"({"version": "1.4.0", "published_at": "2024-05-01T12:30:00Z", "notes": [1, 2]} )"
                      "\r\n\t");
    ASSERT_TRUE(release.has_value()) << release.error();
    EXPECT_EQ(release->tag, "v1.4.0");
    EXPECT_EQ(to_string(release->version), "1.4.0");
    EXPECT_EQ(release->published_at, may_first_2024 + 12 * 3600 + 30 * 60);

    // A published_at that is missing, numeric or unreadable gives 0 rather than an error.
    for (const char* unreadable_time :
         {R"({"version": "1.4.0"})", R"({"version": "1.4.0", "published_at": 1714521600})",
          R"({"version": "1.4.0", "published_at": "soon"})"}) {
        SCOPED_TRACE(unreadable_time);
        const auto read = read_manifest(unreadable_time);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->published_at, 0u);
    }
}

TEST(Manifest, RefusesWhatIsNotAManifest) {
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {R"({"published_at": "2024-05-01T12:30:00Z"})", "no version"},
        {R"({"version": 140})", "no version"},
        {R"(["1.4.0"])", "no version"},
        {R"({"version": "1.4"})", "unexpected end of input after minor version number"},
        {"<html>", "syntax error while parsing value - invalid literal; last read: '<' at line 1 column 1"},
        {R"({"version": "1.4.0"} x)",
         "syntax error while parsing value - invalid literal; last read: '\"1.4.0\"} x'; expected end of "
         "input at "
         "line 1 column 22"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.body);
        const auto read = read_manifest(row.body);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error(), row.message);
    }
}

TEST(ManifestFetch, ReportsTheClientsFailureTexts) {
    testing::ReleaseServer channel;
    channel.put_status("latest.json", 404);
    EXPECT_EQ(fetch_latest_release(channel.base_url() + "/latest.json", 20).error(), "http status: 404");
    channel.put_status("latest.json", 500);
    EXPECT_EQ(fetch_latest_release(channel.base_url() + "/latest.json", 20).error(), "http status: 500");

    // unused_port gives a port with no listener, so the connection fails outright.
    const std::string closed = "http://127.0.0.1:" + std::to_string(testing::unused_port()) + "/latest.json";
    EXPECT_EQ(fetch_latest_release(closed, 20).error(), "connection failed");

    // The server accepts the connection but never answers, so the smaller timeout argument ends
    // the wait as a global timeout.
    testing::RawHttpServer silent("", /*hold_open=*/true);
    EXPECT_EQ(fetch_latest_release(silent.url() + "/latest.json", 1).error(), "timeout: global");
}

TEST(ManifestFetch, StopsReadingAtTheLimit) {
    testing::ReleaseServer channel;
    // 4097 bytes is one over the 4096 limit and is refused, while exactly 4096 passes, so the
    // limit is inclusive.
    channel.put_generated("big", 4097);
    UpdateClient client = build_update_client(20);
    client.max_body_bytes = 4096;
    EXPECT_EQ(fetch_bytes(client, channel.base_url() + "/big").error(),
              "the response body is larger than request limit: 4096");
    channel.put_generated("fits", 4096);
    EXPECT_EQ(fetch_bytes(client, channel.base_url() + "/fits")->size(), 4096u);
}

TEST(ManifestFetch, RefetchGivesTheReleaseOnlyWhileTheManifestNamesIt) {
    testing::ReleaseServer channel;
    const std::string url = channel.base_url() + "/latest.json";
    channel.put("latest.json", R"({"version": "1.4.0+b2", "published_at": "2024-05-01T00:00:00Z"})");

    const auto same = refetch_same_release(url, *parse_semantic_version("1.4.0+b2"));
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->published_at, may_first_2024);
    // Build metadata counts in the comparison, so +b1 does not match a manifest naming +b2.
    EXPECT_FALSE(refetch_same_release(url, *parse_semantic_version("1.4.0+b1")).has_value());
    channel.remove("latest.json");
    // Once the manifest is gone, the refetch gives no release.
    EXPECT_FALSE(refetch_same_release(url, *parse_semantic_version("1.4.0+b2")).has_value());
}

}  // namespace
}  // namespace folimar::update
