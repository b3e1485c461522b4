// Uploads a file through the program's own multipart exchange, or serves
// the loopback fake service that receives it; see upload.sh.
//
//   upload_bench serve PORT_FILE    writes the port, serves until SIGTERM
//   upload_bench send HOST FILE     uploads FILE to HOST/bench/upload.json,
//                                   prints "seconds peak_rss_kib" of its own

#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "http/rest_request.hpp"
#include "http/send_request.hpp"
#include "support/fake_service.hpp"

namespace {

using namespace folimar;

// Only what an upload touches: stderr for status lines, real sleeps.
struct BenchSystem final : System {
    void write_stdout(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stdout); }
    void write_stderr(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stderr); }
    // There is no terminal line to rewrite, so each progress line is simply appended to stderr.
    void rewrite_stderr_line(std::string_view text) override { write_stderr(text); }
    // Stdin and prompts both fail, and can_prompt is false, so nothing in an upload can wait on a
    // person.
    Result<std::string, IoError> read_stdin() override { return Unexpected(IoError{"no stdin"}); }
    Result<std::string, IoError> prompt(std::string_view, bool) override {
        return Unexpected(IoError{"no prompt"});
    }
    bool can_prompt() override { return false; }
    bool stdout_is_terminal() override { return false; }
    // Every lookup finds nothing, so the caller's environment cannot change the measured run.
    std::optional<std::string> env_var(std::string_view) override { return std::nullopt; }
    bool open_url(std::string_view) override { return false; }
    // Sleeps are real, so any waits inside the exchange count toward the measured seconds.
    void sleep(std::chrono::nanoseconds duration) override { std::this_thread::sleep_for(duration); }
    WallClock::time_point now() override { return WallClock::now(); }
};

volatile sig_atomic_t stop_requested = 0;

// Answers POST /bench/upload.json with a small JSON body and ignores every other request.
int serve(const std::string& port_file) {
    ::signal(SIGTERM, [](int) { stop_requested = 1; });
    testing::FakeService service;
    service.set_record_limit(4096);
    service.on("POST", "/bench/upload.json", testing::json_response({{"ok", true}}));
    std::ofstream(port_file) << service.port() << "\n";
    while (stop_requested == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 0;
}

int send(const std::string& host, const std::string& file) {
    BenchSystem system;
    // The host given on the command line serves as the REST base, and the GraphQL URL is derived
    // from it. The key is a fixed literal.
    Context context{host,   host + "/api/graphql", "/nonexistent", std::string("bench-key"),
                    system, make_http_client(),    nullptr,        false};
    // Sends one form field, edition_type=full, beside the file, which goes as the part "file"
    // typed application/pdf.
    const MultipartBody body{{{"edition_type", "full"}}, file, "file", "application/pdf"};
    // The clock covers only rest_request, so building the context and the body is not counted.
    const auto start = std::chrono::steady_clock::now();
    auto reply = rest_request(context, "POST", "/bench/upload.json", {}, body, upload_time_out);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    if (!reply) {
        std::cerr << "upload failed: " << reply.error().message << "\n";
        return 1;
    }
    // This is read after the upload, so ru_maxrss holds this process's peak resident size
    // including the transfer.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Prints one line such as "0.42 51234": elapsed seconds, then the peak size.
    std::cout << seconds.count() << " " << usage.ru_maxrss << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "serve" && argc == 3) return serve(argv[2]);
    if (mode == "send" && argc == 4) return send(argv[2], argv[3]);
    std::cerr << "usage: upload_bench serve PORT_FILE | upload_bench send HOST FILE\n";
    return 2;
}
