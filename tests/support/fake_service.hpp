#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "json/json.hpp"

namespace httplib {
class Server;
}

namespace folimar::testing {

// One scripted answer of the fake service.
struct ScriptedResponse {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";  // empty: no Content-Type header
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};  // before answering; cut short when the service stops
};

// A JSON answer with the given status.
ScriptedResponse json_response(const json::Json& body, int status = 200);

// An answer with the body as it stands and the given media type ("" for
// none).
ScriptedResponse text_response(int status, std::string body, std::string content_type = "text/plain");

// One part of a multipart/form-data request.
struct RecordedPart {
    std::string name;
    std::string filename;
    std::string content_type;
    std::string content;  // at most the record limit
};

// A request as the fake service received it.
struct RecordedRequest {
    std::string method;
    std::string path;                                          // without the query
    std::string target;                                        // as sent: path and query
    std::vector<std::pair<std::string, std::string>> headers;  // sorted by name, not in sent order
    std::string body;                 // non-multipart bodies, at most the record limit
    std::uint64_t body_size = 0;      // all body bytes received
    std::vector<RecordedPart> parts;  // multipart bodies
    int client_port = -1;             // the client's end of the connection it came on

    // The first header of that name (any case), or nothing.
    std::optional<std::string> header(std::string_view name) const;
    // The body parsed as JSON (null when it isn't JSON).
    json::Json json() const;
};

// An HTTP service on 127.0.0.1 with a free port, running in this process
// from construction to destruction. It answers each method and path with
// scripted responses and records every request. Point the client, or the
// folimar binary (`--host` with url()), at it:
//
//     FakeService service;
//     service.on_operation("CliWhoami", json_response({{"data", ...}}));
//     ... run the request ...
//     EXPECT_EQ(service.requests().at(0).header("Authorization"), "Bearer key");
//
// An unscripted request gets 404 with {"error": "The fake service has no
// answer for {METHOD} {path}"}.
class FakeService {
public:
    FakeService();
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url() const;  // "http://127.0.0.1:{port}"

    // Answers METHOD PATH with these responses in turn; the last one repeats.
    void on(std::string method, std::string path, std::vector<ScriptedResponse> responses);
    void on(std::string method, std::string path, ScriptedResponse response);

    // Answers POST /api/graphql requests whose operationName is this one;
    // the operation wins over a script for the path.
    void on_operation(std::string operation_name, std::vector<ScriptedResponse> responses);
    void on_operation(std::string operation_name, ScriptedResponse response);

    std::vector<RecordedRequest> requests() const;

    // How many connections the requests so far came on (told apart by the
    // client's port, which no two open or recent connections share).
    std::size_t connections() const;

    // How many requests one connection may carry before the service closes
    // it; a few unless set.
    void set_keep_alive_requests(std::size_t count);

    // Bodies and parts are kept up to this many bytes (counted in full);
    // 16 MiB unless set.
    void set_record_limit(std::size_t bytes);

private:
    ScriptedResponse answer(const RecordedRequest& request);
    void wait(std::chrono::milliseconds delay);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::uint16_t port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable stopping_cv_;
    bool stopping_ = false;
    std::map<std::pair<std::string, std::string>, std::deque<ScriptedResponse>> scripts_;
    std::map<std::string, std::deque<ScriptedResponse>> operations_;
    std::vector<RecordedRequest> requests_;
    std::size_t record_limit_ = 16 * 1024 * 1024;
};

}  // namespace folimar::testing
