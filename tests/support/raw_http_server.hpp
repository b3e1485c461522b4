#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace folimar::testing {

// A plain socket server on 127.0.0.1 with a free port, for tests of the
// exact bytes on the wire. Each connection's request (head, then as many
// body bytes as its Content-Length says) is kept as raw bytes, then the
// fixed response bytes are written and the connection is closed, or held
// open until the server stops.
class RawHttpServer {
public:
    explicit RawHttpServer(std::string response, bool hold_open = false);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url() const;  // "http://127.0.0.1:{port}"
    std::vector<std::string> requests() const;

private:
    void serve();
    void handle(int connection);

    std::string response_;
    bool hold_open_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

// Gives a loopback port that nothing listens on (bound, then released).
std::uint16_t unused_port();

}  // namespace folimar::testing
