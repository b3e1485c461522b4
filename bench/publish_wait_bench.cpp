// Serves the loopback fake service that `folimar publish --wait` talks to
// in publish_wait.sh: the book, an accepted publish, and a job that is
// running at the first polls and done at the last.
//
//   publish_wait_bench serve PORT_FILE RUNNING_POLLS
//       writes the port, serves until SIGTERM

#include <signal.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_service.hpp"

namespace {

using folimar::json::Json;
using folimar::testing::json_response;
using folimar::testing::ScriptedResponse;

volatile sig_atomic_t stop_requested = 0;

Json job_answer(const Json& status, const Json& finished_at) {
    const Json job{{"name", "Publish"},
                   {"jobType", "PublishJob"},
                   {"createdAt", "2024-05-01T10:00:00Z"},
                   {"finishedAt", finished_at},
                   {"status", {{"status", status}, {"step", "Rendering"}, {"progress", 1}, {"total", 2}}}};
    return Json{{"data", {{"author", {{"book", {{"lastJobError", nullptr}, {"mostRecentJob", job}}}}}}}};
}

int serve(const std::string& port_file, int running_polls) {
    ::signal(SIGTERM, [](int) { stop_requested = 1; });
    folimar::testing::FakeService service;
    service.on_operation(
        "CliBookForPublish",
        json_response({{"data", {{"author", {{"book", {{"id", "b-1"}, {"enableHtmlVersion", true}}}}}}}}));
    service.on_operation("CliPublishBook",
                         json_response({{"data", {{"generation", {{"publishBook", {{"status", "OK"}}}}}}}}));
    std::vector<ScriptedResponse> polls(static_cast<std::size_t>(running_polls),
                                        json_response(job_answer("working", nullptr)));
    polls.push_back(json_response(job_answer("completed", "2024-05-01T10:01:00Z")));
    service.on_operation("CliJob", polls);
    std::ofstream(port_file) << service.port() << "\n";
    while (stop_requested == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "serve") return serve(argv[2], std::stoi(argv[3]));
    std::cerr << "usage: publish_wait_bench serve PORT_FILE RUNNING_POLLS\n";
    return 2;
}
