#pragma once

#include <deque>
#include <string>
#include <vector>

#include "http/http_client.hpp"

namespace folimar::testing {

// An HttpClient that answers from a script and keeps what it was asked.
// Streamed bodies are read whole into the recorded request's body.
struct FakeHttpClient final : HttpClient {
    std::deque<Result<HttpResponse, TransportError>> answers;  // in order; the last one repeats
    std::vector<HttpRequest> requests;

    Result<HttpResponse, TransportError> send(const HttpRequest& request) override {
        HttpRequest copy = request;
        if (request.stream != nullptr) {
            std::vector<char> buffer(4096);
            for (;;) {
                auto read = request.stream->read(buffer);
                if (!read) return Unexpected(TransportError{TransportError::Kind::failed, read.error()});
                if (*read == 0) break;
                copy.body.append(buffer.data(), *read);
            }
            copy.stream = nullptr;
        }
        requests.push_back(std::move(copy));
        if (answers.empty())
            return Unexpected(TransportError{TransportError::Kind::failed, "no scripted answer"});
        auto answer = answers.front();
        if (answers.size() > 1) answers.pop_front();
        return answer;
    }

    // Scripts one JSON answer.
    FakeHttpClient& answer(std::uint16_t status, std::string body,
                           std::string content_type = "application/json") {
        answers.push_back(
            HttpResponse{status, {{"Content-Type", std::move(content_type)}}, std::move(body), {}});
        return *this;
    }
};

}  // namespace folimar::testing
