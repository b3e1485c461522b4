#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "http/url_encoding.hpp"
#include "json/json.hpp"

namespace folimar {

// No body bytes and no Content-Type.
struct NoBody {};

// Compact JSON text, keys sorted; "application/json".
struct JsonBody {
    json::Json value;
};

// The pairs that have a value, percent-encoded and joined with "&";
// "application/x-www-form-urlencoded".
struct FormBody {
    std::vector<FormPair> pairs;
};

// multipart/form-data: the text fields in order, then one file streamed
// from disk.
struct MultipartBody {
    std::vector<std::pair<std::string, std::string>> fields;  // name, value
    std::filesystem::path file;
    std::string file_field;
    std::string content_type;  // of the file's part
};

// The body of one request. The caller owns it; sending only reads it, so a
// retried request encodes it again.
using RequestBody = std::variant<NoBody, JsonBody, FormBody, MultipartBody>;

}  // namespace folimar
