#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/result.hpp"
#include "json/json.hpp"
#include "json/record_reader.hpp"

namespace folimar::graphql {

// The name of the answer record at a path of fields, as the service's
// clients name them: the operation's name and each field with its first
// letter in upper case (CliJob, author, book: "CliJobAuthorBook").
std::string record_name(std::string_view operation_name, std::initializer_list<std::string_view> fields);

template <class Read>
using RecordOf = typename std::invoke_result_t<Read, const json::Json&>::value_type;

// Reads data.{outer}.{inner} of an answer, as in author { book } or
// identity { currentUser }: ResponseData holds a required outer record
// (named by record_name), whose inner record, read by read, is absent when
// null or missing.
template <class Read>
Result<std::optional<RecordOf<Read>>, std::string> read_optional_at(const json::Json& data,
                                                                    std::string_view operation_name,
                                                                    std::string_view outer,
                                                                    std::string_view inner,
                                                                    const Read& read) {
    // The outer record is held in a struct, not an optional, so the reader
    // refuses a null one rather than reading it as absent.
    struct Outer {
        std::optional<RecordOf<Read>> inner;
    };
    const std::string outer_record = record_name(operation_name, {outer});
    const auto read_outer = [&](const json::Json& value) {
        json::RecordReader record(value, outer_record);
        Outer found;
        record.field(inner, found.inner, read);
        return record.finish(std::move(found));
    };
    json::RecordReader record(data, "ResponseData");
    Outer found;
    record.field(outer, found, read_outer);
    if (auto problem = record.error()) return Unexpected(std::move(*problem));
    return std::move(found.inner);
}

}  // namespace folimar::graphql
