/*
 * Runs a real HTTP server on a loopback port in a background thread for tests. Every request is
 * recorded, with bodies kept only up to a limit, then answered from scripts: a POST to
 * /api/graphql by its operationName first, then by method and path, else a 404 JSON error. Each
 * script is a queue whose last answer repeats. One mutex guards the scripts, the recorded
 * requests, the limit and the stopping flag, since handlers run on the server's threads while
 * tests call in from their own.
 */
#include "support/fake_service.hpp"

#include <httplib.h>

#include <algorithm>
#include <set>

#include "text/unicode.hpp"

namespace folimar::testing {
namespace {

// The last answer is kept, so it repeats for every later request.
ScriptedResponse next_response(std::deque<ScriptedResponse>& queue) {
    ScriptedResponse response = queue.front();
    if (queue.size() > 1) queue.pop_front();
    return response;
}

void append_limited(std::string& to, const char* data, std::size_t size, std::size_t limit) {
    // Keeps at most limit bytes in total: with limit 10 and 8 already held, 2 of 5 new bytes are
    // kept.
    if (to.size() < limit) to.append(data, std::min(size, limit - to.size()));
}

}  // namespace

ScriptedResponse json_response(const json::Json& body, int status) {
    ScriptedResponse response;
    response.status = status;
    response.body = json::compact(body);
    return response;
}

ScriptedResponse text_response(int status, std::string body, std::string content_type) {
    ScriptedResponse response;
    response.status = status;
    response.body = std::move(body);
    response.content_type = std::move(content_type);
    return response;
}

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    // Names match case-insensitively, and the first matching header wins.
    const std::string wanted = text::ascii_lower(name);
    for (const auto& [key, value] : headers) {
        if (text::ascii_lower(key) == wanted) return value;
    }
    return std::nullopt;
}

json::Json RecordedRequest::json() const {
    auto parsed = json::parse(body);
    // A body that does not parse gives a default-constructed Json rather than an error.
    return parsed ? std::move(*parsed) : json::Json();
}

FakeService::FakeService() : server_(std::make_unique<httplib::Server>()) {
    // Kept connections close after one idle second.
    server_->set_keep_alive_timeout(1);
    // Without it, Nagle's algorithm holds each answer's body back until the
    // client's delayed ACK of its head: some 40 ms for every request after
    // the first on a kept connection.
    server_->set_tcp_nodelay(true);

    const auto record_head = [](const httplib::Request& request) {
        RecordedRequest recorded;
        recorded.method = request.method;
        recorded.path = request.path;
        recorded.target = request.target;
        // The client port identifies the connection, which connections() relies on.
        recorded.client_port = request.remote_port;
        for (const auto& [name, value] : request.headers) {
            // httplib adds these for its own bookkeeping.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
                name == "LOCAL_PORT") {
                continue;
            }
            recorded.headers.emplace_back(name, value);
        }
        return recorded;
    };
    // answer records the request and picks the script under the lock. The delay comes after that,
    // so a slow answer does not block other requests from being recorded.
    const auto respond = [this](const RecordedRequest& recorded, httplib::Response& response) {
        const ScriptedResponse scripted = answer(recorded);
        wait(scripted.delay);
        response.status = scripted.status;
        for (const auto& [name, value] : scripted.headers) response.set_header(name, value);
        if (!scripted.content_type.empty()) response.set_header("Content-Type", scripted.content_type);
        response.body = scripted.body;
    };
    const auto without_body = [record_head, respond](const httplib::Request& request,
                                                     httplib::Response& response) {
        RecordedRequest recorded = record_head(request);
        // For these methods the body arrives whole, so it is recorded without the limit.
        recorded.body = request.body;
        recorded.body_size = request.body.size();
        respond(recorded, response);
    };
    const auto with_body = [this, record_head, respond](const httplib::Request& request,
                                                        httplib::Response& response,
                                                        const httplib::ContentReader& reader) {
        RecordedRequest recorded = record_head(request);
        // The limit is read once under the lock, so a change during an upload does not affect it
        // midway.
        const std::size_t limit = [this] {
            std::lock_guard lock(mutex_);
            return record_limit_;
        }();
        // Bodies are streamed and kept only up to the limit, so a 1 GiB
        // upload costs no memory here.
        if (request.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& part) {
                    // Each part header starts a new part, and later data goes into the newest one.
                    recorded.parts.push_back({part.name, part.filename, part.content_type, {}});
                    return true;
                },
                [&](const char* data, std::size_t size) {
                    recorded.body_size += size;
                    // Data before the first part header is counted in body_size but not kept.
                    if (!recorded.parts.empty())
                        append_limited(recorded.parts.back().content, data, size, limit);
                    return true;
                });
        } else {
            reader([&](const char* data, std::size_t size) {
                recorded.body_size += size;
                append_limited(recorded.body, data, size, limit);
                return true;
            });
        }
        respond(recorded, response);
    };
    // The pattern ".*" matches every path, so all requests reach the scripts.
    server_->Get(".*", without_body);
    server_->Options(".*", without_body);
    // These handlers take a content reader, so bodies are streamed instead of buffered whole.
    server_->Post(".*", httplib::Server::HandlerWithContentReader(with_body));
    server_->Put(".*", httplib::Server::HandlerWithContentReader(with_body));
    server_->Patch(".*", httplib::Server::HandlerWithContentReader(with_body));
    server_->Delete(".*", httplib::Server::HandlerWithContentReader(with_body));

    // The system picks a free loopback port.
    port_ = static_cast<std::uint16_t>(server_->bind_to_any_port("127.0.0.1"));
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is lost on a server that isn't listening yet.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The flag is set and waiters are woken before stop(), so handlers sleeping in wait() return at
// once and join() does not wait out their delays.
FakeService::~FakeService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopping_cv_.notify_all();
    server_->stop();
    thread_.join();
}

std::string FakeService::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void FakeService::on(std::string method, std::string path, std::vector<ScriptedResponse> responses) {
    std::lock_guard lock(mutex_);
    // Replaces any earlier script for the same method and path, together with what is left of its
    // queue.
    scripts_[{std::move(method), std::move(path)}] = {responses.begin(), responses.end()};
}

void FakeService::on(std::string method, std::string path, ScriptedResponse response) {
    on(std::move(method), std::move(path), std::vector<ScriptedResponse>{std::move(response)});
}

void FakeService::on_operation(std::string operation_name, std::vector<ScriptedResponse> responses) {
    std::lock_guard lock(mutex_);
    operations_[std::move(operation_name)] = {responses.begin(), responses.end()};
}

void FakeService::on_operation(std::string operation_name, ScriptedResponse response) {
    on_operation(std::move(operation_name), std::vector<ScriptedResponse>{std::move(response)});
}

std::vector<RecordedRequest> FakeService::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t FakeService::connections() const {
    std::lock_guard lock(mutex_);
    std::set<int> ports;
    // Distinct client ports stand for distinct connections.
    for (const RecordedRequest& request : requests_) ports.insert(request.client_port);
    return ports.size();
}

void FakeService::set_keep_alive_requests(std::size_t count) { server_->set_keep_alive_max_count(count); }

void FakeService::set_record_limit(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    record_limit_ = bytes;
}

ScriptedResponse FakeService::answer(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    // Every request is recorded before an answer is chosen, even those that get the 404.
    requests_.push_back(request);
    if (request.method == "POST" && request.path == "/api/graphql") {
        const json::Json body = request.json();
        if (body.is_object() && body.contains("operationName") && body["operationName"].is_string()) {
            const auto found = operations_.find(body["operationName"].get<std::string>());
            // An operation without a script falls through to the method and path scripts.
            if (found != operations_.end()) return next_response(found->second);
        }
    }
    const auto found = scripts_.find({request.method, request.path});
    if (found != scripts_.end()) return next_response(found->second);
    return json_response(
        {{"error", "The fake service has no answer for " + request.method + " " + request.path}}, 404);
}

void FakeService::wait(std::chrono::milliseconds delay) {
    // Zero or negative delays return without taking the lock.
    if (delay.count() <= 0) return;
    std::unique_lock lock(mutex_);
    // Returns when the delay runs out or as soon as the service starts stopping.
    stopping_cv_.wait_for(lock, delay, [this] { return stopping_; });
}

}  // namespace folimar::testing
