/*
 * Serves one connection at a time on a background thread. serve polls the loopback listener every
 * 20 ms so it notices stopping_. handle reads until the head and as many body bytes as its
 * Content-Length says have arrived, records those bytes, writes the fixed response, and then may
 * keep reading until the peer closes or the server stops. The destructor sets stopping_ and joins
 * the thread before closing the listener, so the thread never polls a closed descriptor.
 */
#include "support/raw_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "text/unicode.hpp"

namespace folimar::testing {
namespace {

int listen_on_loopback(std::uint16_t& port) {
    const int socket_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port stays 0 so the kernel picks a free one; getsockname then reads back which port was
    // chosen.
    if (::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(socket_fd, 16) != 0 ||
        ::getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socket_fd);
        throw std::runtime_error("bind failed");
    }
    port = ntohs(address.sin_port);
    return socket_fd;
}

bool readable(int fd, int timeout_ms) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, timeout_ms) > 0;
}

std::size_t content_length(const std::string& head) {
    const std::string lowered = text::ascii_lower(head);
    const auto at = lowered.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    // 17 is the length of "\r\ncontent-length:"; strtoull skips the spaces after the colon and
    // stops at the CR. A missing header counts as no body.
    return std::strtoull(head.c_str() + at + 17, nullptr, 10);
}

}  // namespace

RawHttpServer::RawHttpServer(std::string response, bool hold_open)
    : response_(std::move(response)), hold_open_(hold_open) {
    listener_ = listen_on_loopback(port_);
    thread_ = std::thread([this] { serve(); });
}

RawHttpServer::~RawHttpServer() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

std::string RawHttpServer::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> RawHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void RawHttpServer::serve() {
    while (!stopping_) {
        if (!readable(listener_, 20)) continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        handle(connection);
        ::close(connection);
    }
}

void RawHttpServer::handle(int connection) {
    std::string request;
    std::size_t wanted = std::string::npos;
    char buffer[65536];
    // wanted stays npos until the blank line shows up; e.g. "\r\n\r\n" found at offset 100 with
    // Content-Length 5 gives 100 + 4 + 5 = 109 bytes to read.
    while (!stopping_ && (wanted == std::string::npos || request.size() < wanted)) {
        if (!readable(connection, 20)) continue;
        const ssize_t count = ::read(connection, buffer, sizeof buffer);
        // A closed connection or failed read ends the request early; whatever arrived is still
        // recorded.
        if (count <= 0) break;
        request.append(buffer, static_cast<std::size_t>(count));
        if (wanted == std::string::npos) {
            const auto end = request.find("\r\n\r\n");
            if (end != std::string::npos) wanted = end + 4 + content_length(request.substr(0, end));
        }
    }
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    std::size_t sent = 0;
    while (sent < response_.size()) {
        const ssize_t count =
            ::send(connection, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) break;
        sent += static_cast<std::size_t>(count);
    }
    while (hold_open_ && !stopping_) {
        // Incoming data is read and dropped; only end of file or a read error (peer gone) ends the
        // hold.
        if (readable(connection, 20) && ::read(connection, buffer, sizeof buffer) <= 0) break;
    }
}

// The port is free at the moment it is released; nothing reserves it afterwards.
std::uint16_t unused_port() {
    std::uint16_t port = 0;
    ::close(listen_on_loopback(port));
    return port;
}

}  // namespace folimar::testing
