#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace folimar::config {

// Reads the program's own files into records straight from the JSON text,
// event by event, so that a key given twice in one object is seen rather
// than silently collapsed as a JSON value would. Errors are texts in the
// style "invalid type: integer `5`, expected a string at line 3 column 17";
// they never quote the file's strings, since those may be API keys.
class RecordReader {
public:
    using ReadError = std::string;

    struct Token {
        enum class Kind {
            null,
            boolean,
            negative_integer,
            unsigned_integer,
            floating,
            string,
            object_start,
            key,
            object_end,
            array_start,
            array_end,
        };
        Kind kind = Kind::null;
        std::string text;  // string, key
        bool boolean = false;
        std::int64_t negative_integer = 0;
        std::uint64_t unsigned_integer = 0;
        double floating = 0;
        std::size_t end = 0;  // bytes of the text read when the token was complete
    };

    // Checks the syntax of the whole text (one JSON value, only white space
    // around it, no byte-order mark, nesting within json::max_depth). The
    // text must outlive the reader.
    static Result<RecordReader, ReadError> open(std::string_view text);

    struct RecordShape {
        std::string_view name;                      // "struct Config"
        std::span<const std::string_view> fields;   // in declaration order
        std::size_t required = 0;                   // the first this many fields have no default
    };
    using FieldReader = std::function<Result<void, ReadError>(std::size_t field)>;

    // Reads a record: an object whose keys name its fields (others are
    // skipped, a field given twice is an error), or an array holding the
    // fields' values in order. read_field reads the value of one field.
    Result<void, ReadError> read_record(const RecordShape& shape, const FieldReader& read_field);

    // Reads an object into the map, a later key replacing an earlier one.
    // read_value() gives a Result<Value, ReadError>.
    template <class Value, class ReadValue>
    Result<void, ReadError> read_map(std::map<std::string, Value>& map, ReadValue read_value) {
        FOLIMAR_TRY(begin_map());
        for (;;) {
            const Token& token = next();
            if (token.kind == Token::Kind::object_end) return {};
            std::string key = token.text;
            FOLIMAR_TRY_ASSIGN(Value value, read_value());
            map.insert_or_assign(std::move(key), std::move(value));
        }
    }

    Result<std::optional<std::string>, ReadError> read_optional_string();
    Result<std::optional<std::uint64_t>, ReadError> read_optional_u64();
    Result<std::string, ReadError> read_string();

private:
    RecordReader(std::string_view text, std::vector<Token> tokens) : text_(text), tokens_(std::move(tokens)) {}

    const Token& next() { return tokens_[position_++]; }
    const Token& peek() const { return tokens_[position_]; }
    void skip_value();
    Result<void, ReadError> begin_map();
    ReadError invalid_type(const Token& token, std::string_view expected) const;
    ReadError at(const Token& token, std::string message) const;

    std::string_view text_;
    std::vector<Token> tokens_;
    std::size_t position_ = 0;
};

}  // namespace folimar::config
