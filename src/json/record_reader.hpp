#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "json/json.hpp"

namespace folimar::json {

// Readers of one JSON value as a field's type. Each gives the value or the
// message that tells what didn't fit, in the words users of the service's
// records see: "invalid type: {what came}, expected {what was wanted}".

// How a value is named in a message: string "x", integer `5`, floating
// point `1.5`, boolean `true`, null, map, sequence.
std::string describe(const Json& value);
std::string invalid_type(const Json& value, std::string_view expected);

Result<std::string, std::string> read_string(const Json& value);
Result<bool, std::string> read_bool(const Json& value);
// Any number, integers converted.
Result<double, std::string> read_double(const Json& value);
// Only numbers written as integers, within the type's range (2.0 is refused).
Result<std::int64_t, std::string> read_i64(const Json& value);
Result<std::uint64_t, std::string> read_u64(const Json& value);
Result<std::int32_t, std::string> read_i32(const Json& value);
Result<std::uint32_t, std::string> read_u32(const Json& value);

// A reader of a JSON array whose items are read by read_item.
template <class ReadItem>
auto list_of(ReadItem read_item) {
    using Item = typename std::invoke_result_t<ReadItem, const Json&>::value_type;
    return [read_item](const Json& value) -> Result<std::vector<Item>, std::string> {
        if (!value.is_array()) return Unexpected(invalid_type(value, "a sequence"));
        std::vector<Item> items;
        items.reserve(value.size());
        for (const Json& element : value) {
            auto item = read_item(element);
            if (!item) return Unexpected(std::move(item).error());
            items.push_back(std::move(*item));
        }
        return items;
    };
}

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// The reader of a field's plain type: text, flag, integer, float, any JSON
// value, or a list of those. Records pass their own reader instead.
template <class T>
Result<T, std::string> read_value(const Json& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return read_string(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return read_bool(value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return read_i64(value);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return read_u64(value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return read_i32(value);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return read_u32(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return read_double(value);
    } else if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else if constexpr (IsVector<T>::value) {
        return list_of(read_value<typename T::value_type>)(value);
    } else {
        static_assert(IsVector<T>::value, "pass a reader for this field's type");
    }
}

// Reads one record from a JSON value, field by field, in the record's
// declaration order. The value is either an object (keys the record doesn't
// name are skipped) or an array holding exactly one value per field.
//
//     RecordReader record(value, "CliWhoamiIdentityCurrentUser");
//     record.field("username", user.username);       // required
//     record.field("email", user.email);             // std::optional: null or missing is absent
//     record.field("books", author.books, list_of(read_book));
//     return record.finish(std::move(user));
//
// A required field refuses a missing key and (unless it holds any JSON
// value) null. The first problem is the record's error, chosen as the
// service's JSON reader chooses it: from an object, a value that doesn't fit
// (the first in key order) before a missing field (the first declared);
// from an array, the first element that doesn't fit, then a wrong length
// ("invalid length {n}, expected struct X with N elements" or "... expected
// fewer elements in array").
class RecordReader {
public:
    RecordReader(const Json& value, std::string_view record_name);

    template <class T>
    void field(std::string_view name, T& out) {
        field(name, out, read_value<T>);
    }
    template <class T>
    void field(std::string_view name, std::optional<T>& out) {
        field(name, out, read_value<T>);
    }

    template <class T, class Read>
    void field(std::string_view name, T& out, Read read) {
        if (const Json* value = next(name, Presence::required)) store(name, out, read(*value));
    }
    template <class T, class Read>
    void field(std::string_view name, std::optional<T>& out, Read read) {
        const Json* value = next(name, Presence::optional);
        if (value != nullptr && !value->is_null()) store(name, out, read(*value));
    }

    // A field that keeps out's value when the key (or the array's element)
    // is missing; a null present is read like any other value.
    template <class T>
    void defaulted(std::string_view name, T& out) {
        if (const Json* value = next(name, Presence::defaulted)) store(name, out, read_value<T>(*value));
    }

    // The record's error, or nothing when every field fitted.
    std::optional<std::string> error() const;

    template <class T>
    Result<T, std::string> finish(T record) const {
        if (auto problem = error()) return Unexpected(std::move(*problem));
        return record;
    }

private:
    enum class Presence : std::uint8_t { required, optional, defaulted };
    enum class Form : std::uint8_t { object, array, invalid };

    // The field's value, or null when it is missing or reading has stopped.
    const Json* next(std::string_view name, Presence presence);
    void fail_field(std::string_view name, std::string message);

    template <class T, class R>
    void store(std::string_view name, T& out, R read_result) {
        if (read_result) {
            out = std::move(*read_result);
        } else {
            fail_field(name, std::move(read_result).error());
        }
    }

    const Json& value_;
    std::string record_name_;
    Form form_;
    std::size_t fields_ = 0;
    std::optional<std::string> first_error_;  // the array's first error, or the wrong type of the whole value
    std::optional<std::pair<std::string, std::string>> key_error_;  // (key, message), the smallest key
    std::optional<std::string> missing_;                            // the first required field missing
    bool too_short_ = false;
};

}  // namespace folimar::json
