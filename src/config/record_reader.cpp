/*
 * Turns JSON text into a flat token list and lets callers read records from it in order. open runs
 * the JSON library's SAX parser over a CountingIterator whose byte count the Tokenizer also reads,
 * so each token is stamped with its end offset. A parse failure, too deep a nesting, a leading
 * byte-order mark or a NUL byte ends it with a positioned message. The reader then walks the
 * tokens with next and peek, each successful read consuming one value. It relies on the list being
 * well formed and turns errors into text with a line and column from the token's end offset.
 */
#include "config/record_reader.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "json/json.hpp"

namespace folimar::config {
namespace {

using Token = RecordReader::Token;
using Kind = Token::Kind;

// Hands the parser the text byte by byte while counting what it has read,
// so every event knows where in the text it ended.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // Copies share one counter through the pointer, so the count survives the parser copying the
    // iterator. The end iterator needs no counter since it is only compared, and equality looks at
    // the position alone.
    CountingIterator(const char* at, std::size_t* consumed) : at_(at), consumed_(consumed) {}
    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        ++at_;
        ++*consumed_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const CountingIterator& a, const CountingIterator& b) { return a.at_ == b.at_; }

private:
    const char* at_;
    std::size_t* consumed_;
};

Token token_of(Kind kind) {
    Token token;
    token.kind = kind;
    return token;
}

struct Failure {
    std::string message;
    std::size_t offset = 0;
};

// The parser's events as tokens. The parser itself keeps its nesting in a
// heap stack, and so does this, so no depth can exhaust the call stack; the
// limit only bounds memory.
class Tokenizer {
public:
    using Json = json::Json;

    // The reference is to the counter the iterators advance, so the value read in add is the byte
    // count at the moment each event fires.
    explicit Tokenizer(const std::size_t& consumed) : consumed_(consumed) {}

    bool null() { return add(token_of(Kind::null)); }
    bool boolean(bool value) {
        Token token = token_of(Kind::boolean);
        token.boolean = value;
        return add(std::move(token));
    }
    // Signed values land in negative_integer even when they are not negative; read_optional_u64
    // accepts those.
    bool number_integer(Json::number_integer_t value) {
        Token token = token_of(Kind::negative_integer);
        token.negative_integer = value;
        return add(std::move(token));
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        Token token = token_of(Kind::unsigned_integer);
        token.unsigned_integer = value;
        return add(std::move(token));
    }
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        Token token = token_of(Kind::floating);
        token.floating = value;
        return add(std::move(token));
    }
    bool string(Json::string_t& value) {
        Token token = token_of(Kind::string);
        token.text = std::move(value);
        return add(std::move(token));
    }
    bool binary(Json::binary_t&) { return false; }  // JSON text has no binary values
    bool key(Json::string_t& value) {
        Token token = token_of(Kind::key);
        token.text = std::move(value);
        return add(std::move(token));
    }
    bool start_object(std::size_t) { return nest(Kind::object_start); }
    bool end_object() { return unnest(Kind::object_end); }
    bool start_array(std::size_t) { return nest(Kind::array_start); }
    bool end_array() { return unnest(Kind::array_end); }

    // A message starting with "parse error" loses everything through its first ": ". A "; last
    // read: '...'" part is cut up to and including the quote before "; expected ", and that text
    // stays. Without such a tail, everything from "; last read" on is dropped.
    bool parse_error(std::size_t position, const std::string&, const Json::exception& error) {
        // Keep the reason alone: the library's tag and its own position
        // wording give way to the position added by the reader.
        std::string message = json::without_library_tag(error.what());
        if (message.starts_with("parse error")) {
            const auto reason = message.find(": ");
            if (reason != std::string::npos) message.erase(0, reason + 2);
        }
        // What the reader last read may be part of an API key: it must not
        // reach an error message.
        if (const auto last_read = message.find("; last read: '"); last_read != std::string::npos) {
            const auto expected = message.rfind("'; expected ");
            message.erase(last_read, expected == std::string::npos || expected < last_read
                                         ? std::string::npos
                                         : expected + 1 - last_read);
        }
        // Returning false stops the parser; open then adds the line and column for this position.
        failure_ = Failure{std::move(message), position};
        return false;
    }

    std::vector<Token> tokens;
    const std::optional<Failure>& failure() const { return failure_; }

private:
    bool add(Token token) {
        token.end = consumed_;
        tokens.push_back(std::move(token));
        return true;
    }
    bool nest(Kind kind) {
        // depth_ counts open objects and arrays. The one that would exceed json::max_depth fails,
        // with the bytes read so far as its position.
        if (++depth_ > json::max_depth) {
            failure_ = Failure{"nesting deeper than " + std::to_string(json::max_depth) + " levels", consumed_};
            return false;
        }
        return add(token_of(kind));
    }
    bool unnest(Kind kind) {
        --depth_;
        return add(token_of(kind));
    }

    const std::size_t& consumed_;
    int depth_ = 0;
    std::optional<Failure> failure_;
};

std::string position_text(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    return " at line " + std::to_string(line) + " column " + std::to_string(offset - line_start);
}

// The shortest form from to_chars drops the point of whole values, so 5.0 reads "5" and gets ".0"
// appended. Exponent, nan and inf spellings are left as they are.
std::string float_text(double value) {
    char buffer[64];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".eni") == std::string::npos) text += ".0";
    return text;
}

// 1 gives "1 element" and 3 gives "3 elements".
std::string plural(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace

Result<RecordReader, RecordReader::ReadError> RecordReader::open(std::string_view text) {
    // The parser would skip a byte-order mark; these files must not have one.
    if (text.starts_with("\xEF\xBB\xBF")) return Unexpected("expected value" + position_text(text, 1));

    // consumed must be declared before the tokenizer and iterators that refer to it.
    std::size_t consumed = 0;
    Tokenizer tokenizer(consumed);
    const CountingIterator begin(text.data(), &consumed);
    const CountingIterator end(text.data() + text.size(), nullptr);
    try {
        json::Json::sax_parse(begin, end, &tokenizer);
    } catch (const json::Json::exception& error) {
        // Exceptions pass on the library's own text unchanged.
        return Unexpected(std::string(error.what()));
    }
    if (const auto& failure = tokenizer.failure()) {
        return Unexpected(failure->message + position_text(text, failure->offset));
    }
    // A NUL byte fails the text even when parsing succeeded. It is checked after the parser's
    // failure, so a parse failure takes precedence, and its position is counted as just past the
    // NUL.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        return Unexpected(std::string(json::nul_byte_reason) + position_text(text, nul + 1));
    }
    return RecordReader(text, std::move(tokenizer.tokens));
}

Result<void, RecordReader::ReadError> RecordReader::read_record(const RecordShape& shape,
                                                                 const FieldReader& read_field) {
    // Keys map to positions in shape.fields, and seen lets each field appear once.
    const Token& start = next();
    if (start.kind == Kind::object_start) {
        std::vector<bool> seen(shape.fields.size(), false);
        for (;;) {
            const Token& token = next();
            if (token.kind == Kind::object_end) {
                // Only the first shape.required fields must have appeared; later ones keep their
                // defaults.
                for (std::size_t field = 0; field < shape.required; ++field) {
                    if (!seen[field]) return Unexpected(at(token, "missing field `" + std::string(shape.fields[field]) + "`"));
                }
                return {};
            }
            // Inside an object this token is always a key, so an unknown key has its whole value
            // skipped.
            const auto found = std::find(shape.fields.begin(), shape.fields.end(), token.text);
            if (found == shape.fields.end()) {
                skip_value();
                continue;
            }
            const auto field = static_cast<std::size_t>(found - shape.fields.begin());
            if (seen[field]) return Unexpected(at(token, "duplicate field `" + token.text + "`"));
            seen[field] = true;
            FOLIMAR_TRY(read_field(field));
        }
    }
    // The array form fills fields by position, and an array shorter than required or longer than
    // all fields fails with its length. For FileEntry, ["k","x"] gives "invalid length 2, expected
    // struct FileEntry with 1 element".
    if (start.kind == Kind::array_start) {
        const std::string expected =
            "expected " + std::string(shape.name) + " with " + plural(shape.fields.size(), "element");
        for (std::size_t field = 0;; ++field) {
            if (peek().kind == Kind::array_end) {
                const Token& end = next();
                if (field < shape.required) {
                    return Unexpected(at(end, "invalid length " + std::to_string(field) + ", " + expected));
                }
                return {};
            }
            if (field == shape.fields.size()) {
                std::size_t length = field;
                // The surplus values are skipped only to count the full length; next then consumes
                // the closing bracket, which gives the position.
                while (peek().kind != Kind::array_end) {
                    skip_value();
                    ++length;
                }
                return Unexpected(at(next(), "invalid length " + std::to_string(length) + ", " + expected));
            }
            FOLIMAR_TRY(read_field(field));
        }
    }
    // Any scalar where a record belongs is a type error naming the shape.
    return Unexpected(invalid_type(start, shape.name));
}

Result<void, RecordReader::ReadError> RecordReader::begin_map() {
    const Token& token = next();
    if (token.kind != Kind::object_start) return Unexpected(invalid_type(token, "a map"));
    return {};
}

Result<std::optional<std::string>, RecordReader::ReadError> RecordReader::read_optional_string() {
    // A token that is not null is left for read_string, whose type error then names a string.
    if (peek().kind == Kind::null) {
        next();
        return std::optional<std::string>();
    }
    FOLIMAR_TRY_ASSIGN(std::string text, read_string());
    return std::optional<std::string>(std::move(text));
}

Result<std::string, RecordReader::ReadError> RecordReader::read_string() {
    const Token& token = next();
    if (token.kind != Kind::string) return Unexpected(invalid_type(token, "a string"));
    return token.text;
}

Result<std::optional<std::uint64_t>, RecordReader::ReadError> RecordReader::read_optional_u64() {
    const Token& token = next();
    switch (token.kind) {
        case Kind::null:
            return std::optional<std::uint64_t>();
        case Kind::unsigned_integer:
            return std::optional<std::uint64_t>(token.unsigned_integer);
        case Kind::negative_integer:
            // A non-negative signed value converts. A negative one is reported with its number, as
            // in "invalid value: integer `-1`, expected u64".
            if (token.negative_integer >= 0) return std::optional<std::uint64_t>(token.negative_integer);
            return Unexpected(
                at(token, "invalid value: integer `" + std::to_string(token.negative_integer) + "`, expected u64"));
        default:
            return Unexpected(invalid_type(token, "u64"));
    }
}

// A scalar leaves depth at zero and ends after one token, and a container ends when its closing
// token brings depth back to zero. For {"a":[1]} depth goes 1, 1, 2, 2, 1, 0.
void RecordReader::skip_value() {
    int depth = 0;
    do {
        switch (next().kind) {
            case Kind::object_start:
            case Kind::array_start:
                ++depth;
                break;
            case Kind::object_end:
            case Kind::array_end:
                --depth;
                break;
            default:
                break;
        }
    } while (depth > 0);
}

RecordReader::ReadError RecordReader::invalid_type(const Token& token, std::string_view expected) const {
    std::string found;
    switch (token.kind) {
        case Kind::null:
            found = "null";
            break;
        case Kind::boolean:
            found = token.boolean ? "boolean `true`" : "boolean `false`";
            break;
        case Kind::negative_integer:
            found = "integer `" + std::to_string(token.negative_integer) + "`";
            break;
        case Kind::unsigned_integer:
            found = "integer `" + std::to_string(token.unsigned_integer) + "`";
            break;
        case Kind::floating:
            found = "floating point `" + float_text(token.floating) + "`";
            break;
        case Kind::string:
            found = "string";  // never its text, which may be an API key
            break;
        case Kind::object_start:
            found = "map";
            break;
        // Where a value is read, only array_start can reach here, so "sequence" names an array.
        default:
            found = "sequence";
            break;
    }
    return at(token, "invalid type: " + found + ", expected " + std::string(expected));
}

// The position is where the token ended, not where it began.
RecordReader::ReadError RecordReader::at(const Token& token, std::string message) const {
    return message + position_text(text_, token.end);
}

}  // namespace folimar::config
