// Text from a hostile service or release channel, through the real binary:
// on a terminal and on stderr its control characters show as U+FFFD, while
// the program's own progress sequence still works.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/answers.hpp"
#include "support/fake_service.hpp"
#include "support/release_channel.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"
#include "text/unicode.hpp"

namespace folimar::testing {
namespace {

namespace fs = std::filesystem;
using json::Json;

// Sets the window title, clears the screen, goes back over the line, and
// tries NUL and the one-character CSI.
const std::string hostile = std::string("A\x1b]0;pwn\x07\x1b[2J\r\b") + '\0' + "\xC2\x9B" + "31mB";
// What survives of it, shown as it must be.
constexpr std::string_view shown = "\uFFFD]0;pwn\uFFFD";
// The one sequence the program writes itself: back to the start of the
// progress line and erase it.
constexpr std::string_view own_rewrite = "\r\x1b[2K";

// The offset of the first byte a terminal would act on, if any: a C0
// control but line feed, DEL, a C1 control, or a byte that isn't UTF-8.
std::optional<std::size_t> first_control(std::string text) {
    // The program's own rewrite sequence is removed first so its CR and ESC are not counted. The
    // search restarts at the same offset because erasing shifts the rest of the text back.
    for (std::size_t at = text.find(own_rewrite); at != std::string::npos; at = text.find(own_rewrite, at)) {
        text.erase(at, own_rewrite.size());
    }
    // For invalid UTF-8 the function returns the length, a value rather than nullopt, so the
    // expectation fails and prints the text.
    if (!text::is_valid_utf8(text)) return text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Line feed is the only C0 control allowed, and DEL 0x7f is flagged too.
        if ((byte < 0x20 && byte != '\n') || byte == 0x7f) return i;
        // Once the text is valid UTF-8, a 0xC2 lead byte is followed by a continuation byte of at
        // least 0x80. The check against 0x9F therefore catches exactly the two-byte C1 controls,
        // such as the "\xC2\x9B" in hostile.
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return i;
    }
    return std::nullopt;
}

// A book whose latest job is a Publish job at step 1 of 2. The caller supplies its status, step
// and last error.
Json job_data(Json status, Json step, Json last_error = nullptr) {
    return book_data(
        {{"lastJobError", std::move(last_error)},
         {"mostRecentJob",
          {{"name", "Publish"},
           {"jobType", "PublishJob"},
           {"createdAt", "2024-05-01T10:00:00Z"},
           {"finishedAt", nullptr},
           {"status",
            {{"status", std::move(status)}, {"step", std::move(step)}, {"progress", 1}, {"total", 2}}}}}});
}

// A coupon answer whose start date, end date and book slug are all hostile, with no note and no
// packages.
Json coupon_data() {
    const Json coupon{{"id", "c1"},
                      {"couponCode", "SPRING"},
                      {"createdAt", "2025-02-01T10:00:00Z"},
                      {"startDate", hostile},
                      {"endDate", hostile},
                      {"maxUses", 5},
                      {"numUses", 1},
                      {"note", nullptr},
                      {"suspended", false},
                      {"packageDiscounts", Json::array()}};
    return Json{{"data",
                 {{"author",
                   {{"book", {{"id", "B1"}, {"slug", hostile}, {"packages", Json::array()}}},
                    {"couponForProduct", coupon}}}}}};
}

// A mutation answer with the payload placed under data.author.field.
Json refused(const std::string& field, Json payload) {
    return Json{{"data", {{"author", {{field, std::move(payload)}}}}}};
}

// An INVALID status whose only error message is the hostile text.
const Json refusal{{"status", "INVALID"}, {"errors", {{{"messages", {hostile}}}}}};

// One command, plus the answers the service gives it, for one pass of the test below.
struct Case {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, ScriptedResponse>> answers;  // by operation, in order
    bool on_stderr;  // where the hostile text comes out: stderr, or else stdout
};

std::vector<Case> cases() {
    // Hostile text goes in each field shown for a user, a listed book, a viewed book and a
    // purchase.
    const Json user{{"username", hostile}, {"email", hostile}, {"name", hostile}};
    const Json listed{{"slug", hostile},           {"title", "T"},        {"subtitle", nullptr},
                      {"state", hostile},          {"syncMode", hostile}, {"landingPagePath", "/b"},
                      {"lastPublishedAt", hostile}};
    const Json viewed{
        {"slug", "b"},           {"title", "T"},        {"authorString", "Ann"}, {"landingPagePath", hostile},
        {"minimumPaidPrice", 5}, {"suggestedPrice", 9}, {"totalCopiesSold", 3},  {"totalRevenue", 25}};
    const Json purchase{
        {"id", "p"},
        {"authorRoyalties", 1},
        {"state", hostile},
        {"payableAt", hostile},
        {"purchasedPackage",
         {{"id", "book"}, {"free", false}, {"shareEmailWithAuthor", true}, {"user", {{"email", hostile}}}}}};
    // Two answers shared by several cases: a book id lookup and an accepted coupon edit.
    const auto book_id = json_response(book_data({{"id", "b-1"}}));
    const auto updated = json_response(refused("bookCouponEdit", {{"status", "OK"}}));
    // Cases with on_stderr false print the hostile text on stdout. The others carry it into an
    // error message: a GraphQL error, a refused payload, an HTTP error body, a failed or erroring
    // job, a package hint, or an unknown result variant.
    return {
        {"whoami",
         {"whoami"},
         {{"CliWhoami", json_response({{"data", {{"identity", {{"currentUser", user}}}}}})}},
         false},
        {"books list",
         {"books"},
         {{"CliBooks", json_response({{"data",
                                       {{"identity",
                                         {{"currentUser",
                                           {{"published", {listed}},
                                            {"unpublished", Json::array()},
                                            {"stealthed", Json::array()},
                                            {"retired", Json::array()}}}}}}}})}},
         false},
        {"books view", {"books", "view", "b"}, {{"CliBook", json_response(book_data(viewed))}}, false},
        {"coupons view",
         {"coupons", "view", "b", "SPRING"},
         {{"CliCoupon", json_response(coupon_data())}},
         false},
        {"coupons update",
         {"coupons", "update", "b", "SPRING", "--suspend"},
         {{"CliCoupon", json_response(coupon_data())},
          {"CliUpdateCoupon", updated},
          {"CliCoupon", json_response(coupon_data())}},
         false},
        {"job", {"job", "b"}, {{"CliJob", json_response(job_data("working", hostile))}}, false},
        {"books create",
         {"books", "create", "--title", "T", "--slug", "s"},
         {{"CliCreateProduct", json_response(created_product("StoreBookWritingOrder", hostile))}},
         false},
        {"sales",
         {"sales", "b"},
         {{"CliSales", json_response(book_data({{"individualPurchases", {purchase}}}))}},
         false},
        {"readers emails",
         {"readers", "emails", "b"},
         {{"CliBookReaderEmails", json_response(book_data({{"customersList", {hostile}}}))}},
         false},
        {"GraphQL error",
         {"whoami"},
         {{"CliWhoami", json_response({{"data", nullptr}, {"errors", {{{"message", hostile}}}}})}},
         true},
        {"GraphQL error without data",
         {"whoami"},
         {{"CliWhoami", json_response({{"errors", {{{"message", hostile}}}}})}},
         true},
        {"unpublish payload",
         {"unpublish", "b", "--yes"},
         {{"CliBookId", book_id}, {"CliUnpublishBook", json_response(refused("bookUnpublish", refusal))}},
         true},
        {"courses create payload",
         {"courses", "create", "--title", "T", "--slug", "s"},
         {{"CliCreateProduct", json_response({{"data",
                                               {{"store",
                                                 {{"createWritingOrder",
                                                   {{"status", "INVALID"},
                                                    {"errors", refusal["errors"]},
                                                    {"writingOrder", nullptr}}}}}}}})}},
         true},
        {"HTTP 500 with JSON", {"whoami"}, {{"CliWhoami", json_response({{"error", hostile}}, 500)}}, true},
        {"HTTP 502 with text", {"whoami"}, {{"CliWhoami", text_response(502, hostile)}}, true},
        {"job --wait",
         {"job", "b", "--wait"},
         {{"CliJob", json_response(job_data("working", hostile))},
          {"CliJob", json_response(job_data("failed", "Failed: " + hostile))}},
         true},
        {"preview --wait",
         {"preview", "b", "--wait"},
         {{"CliBookId", book_id},
          {"CliPreviewBook",
           json_response({{"data", {{"generation", {{"previewBook", {{"status", "OK"}}}}}}}})},
          {"CliJob", json_response(job_data("completed", nullptr, hostile))}},
         true},
        {"coupon package hint",
         {"coupons", "create", "b", "--code", "X", "--package", "nope=1", "--end", "2030-01-01"},
         {{"CliBookPackages",
           json_response(
               book_data({{"id", "B1"}, {"slug", "b"}, {"packages", {{{"id", "P1"}, {"slug", hostile}}}}}))}},
         true},
        {"unknown variant",
         {"books", "create", "--title", "T", "--slug", "s"},
         {{"CliCreateProduct", json_response(created_product(hostile, "s"))}},
         true},
    };
}

class TerminalText : public ::testing::Test {
protected:
    // The environment for both runs, with automatic updates switched off.
    std::map<std::string, std::string> env() const {
        return {{"FOLIMAR_CONFIG_DIR", (dir_ / "config").string()},
                {"FOLIMAR_API_KEY", "e2e-key"},
                {"FOLIMAR_AUTO_UPDATE", "off"},
                {"HOME", dir_.path().string()},
                {"PATH", "/usr/bin:/bin"}};
    }

    TempDir dir_;
};

TEST_F(TerminalText, ServiceTextNeverDrivesTheTerminalOrStderr) {
    for (const Case& c : cases()) {
        // Names the case in each failure message.
        SCOPED_TRACE(c.name);
        // A fresh service for each case, so one case's answers and requests never reach the next.
        FakeService service;
        std::map<std::string, std::vector<ScriptedResponse>> scripts;
        // Answers are grouped by operation and keep their order, since one operation can be asked
        // more than once in a run.
        for (const auto& [operation, answer] : c.answers) scripts[operation].push_back(answer);
        std::vector<std::string> args{"--host", service.url()};
        args.insert(args.end(), c.args.begin(), c.args.end());

        // Each operation's answers twice over: for the terminal run, then the piped one.
        for (auto& [operation, answers] : scripts) {
            std::vector<ScriptedResponse> twice = answers;
            twice.insert(twice.end(), answers.begin(), answers.end());
            service.on_operation(operation, twice);
        }
        // On a terminal the hostile text must appear in its shown form, whichever stream carried
        // it, and leave no byte a terminal would act on.
        const ProcessResult terminal = run_on_terminal(FOLIMAR_BINARY, args, env());
        EXPECT_NE(terminal.out.find(shown), std::string::npos) << terminal.out;
        EXPECT_EQ(first_control(terminal.out), std::nullopt) << terminal.out;

        // In the piped run only stderr is checked for controls, and it is checked for the shown
        // form only where the case reports there.
        const ProcessResult piped = run_folimar(args, env());
        EXPECT_EQ(first_control(piped.err), std::nullopt) << piped.err;
        if (c.on_stderr) {
            EXPECT_NE(piped.err.find(shown), std::string::npos) << piped.err;
        }
    }
}

// The release channel's texts reach stderr only in error messages.
TEST_F(TerminalText, ReleaseChannelTextNeverReachesStderrAsControls) {
    // A copy of the build is installed in the temporary directory, so an update may replace it
    // without touching the build itself.
    fs::create_directories(dir_ / "bin");
    const fs::path installed = dir_ / "bin" / "folimar";
    fs::copy_file(FOLIMAR_LOOPBACK_BUILD, installed);
    const ReleaseKey key;
    ReleaseServer channel;
    auto environment = env();
    // These two variables point the program at the local channel and at the test key.
    environment["FOLIMAR_TEST_RELEASE_BASE_URL"] = channel.base_url();
    environment["FOLIMAR_TEST_RELEASE_KEY_FILE"] = key.public_key_file().string();

    // A version string that carries the hostile text.
    channel.put("latest.json", json::compact(Json{{"version", "0.1.2-" + hostile},
                                                  {"published_at", "2024-05-01T12:30:00Z"}}));
    // The check fails with status 1, and the message quotes the offending character as U+FFFD.
    const ProcessResult version = run_program(installed.string(), {"update", "--check"}, environment);
    EXPECT_EQ(version.status, 1);
    EXPECT_NE(version.err.find("unexpected character '\uFFFD'"), std::string::npos) << version.err;
    EXPECT_EQ(first_control(version.err), std::nullopt) << version.err;

    // A comment the key did sign, but not the one this release must carry.
    // (No NUL or CR: neither can stand in minisign's comment line.)
    channel.publish_manifest("0.1.2");
    const std::string archive = zip_archive({{"folimar", "program"}});
    channel.publish_release("0.1.2", archive, key);
    channel.put("v0.1.2/sha256.sum.minisig", key.sign(sha256sum(archive) + "  " + release_asset() + "\n",
                                                      "A\x1b]0;pwn\x07\x1b[2J\xC2\x9B"
                                                      "31m"));
    // The update fails with status 1, and the signed comment appears only in its shown form.
    const ProcessResult comment = run_program(installed.string(), {"update"}, environment);
    EXPECT_EQ(comment.status, 1);
    EXPECT_NE(comment.err.find(shown), std::string::npos) << comment.err;
    EXPECT_EQ(first_control(comment.err), std::nullopt) << comment.err;
    // The installed program must be left byte for byte as it was.
    EXPECT_EQ(read_file(installed), read_file(FOLIMAR_LOOPBACK_BUILD));
}

// Ctrl+D at the confirmation leaves the question's line before the error.
TEST_F(TerminalText, ConfirmationCancelledByEndOfInputEndsItsLine) {
    // The pair ties the answer "\x04" to the prompt ending "to confirm: ".
    const ProcessResult result =
        run_on_terminal(FOLIMAR_BINARY, {"--host", "http://127.0.0.1:9", "retire", "my-book"}, env(),
                        std::pair<std::string, std::string>("to confirm: ", "\x04"));
    // Cancelling exits with status 1.
    EXPECT_EQ(result.status, 1);
    // The newline after the prompt puts the error on a line of its own.
    EXPECT_NE(result.out.find("Type my-book to confirm: \nError: Cancelled.\n"), std::string::npos)
        << result.out;
}

}  // namespace
}  // namespace folimar::testing
