/*
 * Tests RecordReader, which fills a struct from a JSON object by key or from a JSON array by
 * position, and whose finish returns either the struct or one error message. read_job and
 * read_book show the calling pattern: build the reader from the value and a struct name used only
 * in messages, call field once per member, then finish. A nested record is read through a reader
 * function passed as field's third argument. The message table pins the exact error texts,
 * including which error wins when several apply.
 */
#include "json/record_reader.hpp"

#include <gtest/gtest.h>

namespace folimar::json {
namespace {

struct Job {
    std::string id;
    // An optional member accepts both an absent key and null; either way it ends up as nullopt.
    std::optional<std::string> step;
};

struct Book {
    std::string slug;
    std::int64_t copies = 0;
    double price = 0;
    bool published = false;
    std::optional<std::string> subtitle;
    std::vector<std::string> tags;
    std::optional<Job> job;
};

Result<Job, std::string> read_job(const Json& value) {
    Job job;
    // The name is what messages show, as in "expected struct CliBookAuthorBookJob".
    RecordReader record(value, "CliBookAuthorBookJob");
    record.field("id", job.id);
    record.field("step", job.step);
    return record.finish(std::move(job));
}

Result<Book, std::string> read_book(const Json& value) {
    Book book;
    RecordReader record(value, "CliBookAuthorBook");
    // The order of these calls sets the array positions, slug at 0 through job at 6, so an array
    // must have exactly 7 elements. It also decides which error is reported: in the table, copies
    // is reported before tags even though tags comes first in the text.
    record.field("slug", book.slug);
    record.field("copies", book.copies);
    record.field("price", book.price);
    record.field("published", book.published);
    record.field("subtitle", book.subtitle);
    record.field("tags", book.tags);
    // The nested reader's errors come back as they are, as in the row that gives "missing field
    // `id`" for job.
    record.field("job", book.job, read_job);
    return record.finish(std::move(book));
}

Json parse_json(std::string_view text) {
    // Every input in these tests is well-formed JSON, so the parse result is dereferenced
    // directly.
    return *parse(text);
}

TEST(RecordReader, ReadsObjectsSkippingUnknownKeys) {
    // The unknown "extra" key is skipped, the negative copies fit i64, and the integer price 2
    // reads as 2.0.
    auto book = read_book(parse_json(
        R"({"slug":"b","copies":-3,"price":2,"published":true,"tags":["a"],"extra":{"x":1},"job":{"id":"7","step":null}})"));
    ASSERT_TRUE(book.has_value()) << book.error();
    EXPECT_EQ(book->slug, "b");
    EXPECT_EQ(book->copies, -3);
    EXPECT_EQ(book->price, 2.0);
    EXPECT_TRUE(book->published);
    EXPECT_EQ(book->subtitle, std::nullopt);
    EXPECT_EQ(book->tags, std::vector<std::string>{"a"});
    ASSERT_TRUE(book->job.has_value());
    EXPECT_EQ(book->job->id, "7");
    EXPECT_EQ(book->job->step, std::nullopt);
}

TEST(RecordReader, ReadsArraysOfFieldValues) {
    // Each element maps to the field at the same position, and the nested job is also given as an
    // array: "7" becomes id and "build" becomes step.
    auto book = read_book(parse_json(R"(["b", 1, 1.5, false, "sub", [], ["7", "build"]])"));
    ASSERT_TRUE(book.has_value()) << book.error();
    EXPECT_EQ(book->subtitle, "sub");
    EXPECT_EQ(book->job->step, "build");
}

TEST(RecordReader, MessagesOfAnswersThatDontFit) {
    // Integral floats such as 2.0 are still refused for i64, and 1e20 is shown in plain decimal.
    // 9223372036854775808, one past the i64 maximum, is an "invalid value" rather than an "invalid
    // type". An array that is too short names the expected count, while one that is too long says
    // "fewer elements". A type error inside an 8-element array wins over the length error.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {R"("text")", R"(invalid type: string "text", expected struct CliBookAuthorBook)"},
        {R"(null)", "invalid type: null, expected struct CliBookAuthorBook"},
        {R"(7)", "invalid type: integer `7`, expected struct CliBookAuthorBook"},
        {R"(true)", "invalid type: boolean `true`, expected struct CliBookAuthorBook"},
        {R"({"copies":1,"price":1,"published":true,"tags":[]})", "missing field `slug`"},
        {R"({"slug":null,"copies":1,"price":1,"published":true,"tags":[]})",
         "invalid type: null, expected a string"},
        {R"({"slug":"b","copies":2.0,"price":1,"published":true,"tags":[]})",
         "invalid type: floating point `2.0`, expected i64"},
        {R"({"slug":"b","copies":1e20,"price":1,"published":true,"tags":[]})",
         "invalid type: floating point `100000000000000000000.0`, expected i64"},
        {R"({"slug":"b","copies":9223372036854775808,"price":1,"published":true,"tags":[]})",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {R"({"slug":"b","copies":"1","price":1,"published":true,"tags":[]})",
         R"(invalid type: string "1", expected i64)"},
        {R"({"slug":"b","copies":1,"price":"1.5","published":true,"tags":[]})",
         R"(invalid type: string "1.5", expected f64)"},
        {R"({"slug":"b","copies":1,"price":1,"published":1,"tags":[]})",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"slug":"b","copies":1,"price":1,"published":true,"tags":{}})",
         "invalid type: map, expected a sequence"},
        {R"({"slug":"b","copies":1,"price":1,"published":true,"tags":[1]})",
         "invalid type: integer `1`, expected a string"},
        {R"({"slug":"b","copies":1,"price":1,"published":true,"tags":[],"subtitle":["x"]})",
         "invalid type: sequence, expected a string"},
        {R"({"slug":"b","copies":1,"price":1,"published":true,"tags":[],"job":{"step":"x"}})",
         "missing field `id`"},
        {R"({"slug":"b","copies":1,"price":1,"published":true,"tags":[],"job":"x\"\n\u0001"})",
         R"(invalid type: string "x\"\n\u{1}", expected struct CliBookAuthorBookJob)"},
        // A value that doesn't fit wins over a missing field, the first key in order over later ones.
        {R"({"tags":5,"copies":"x"})", R"(invalid type: string "x", expected i64)"},
        {R"({"price":1})", "missing field `slug`"},
        {R"(["b", 1, 1.5])", "invalid length 3, expected struct CliBookAuthorBook with 7 elements"},
        {R"(["b", 1, 1.5, false, null, [], null, 8])", "invalid length 8, expected fewer elements in array"},
        {R"(["b", "1", 1.5, false, null, [], null, 8])", R"(invalid type: string "1", expected i64)"},
        {R"([])", "invalid length 0, expected struct CliBookAuthorBook with 7 elements"},
    };
    for (const auto& [input, message] : rows) {
        // On failure, the trace shows which input row broke.
        SCOPED_TRACE(input);
        auto book = read_book(parse_json(input));
        ASSERT_FALSE(book.has_value());
        EXPECT_EQ(book.error(), message);
    }
}

TEST(RecordReader, IntegerRangesPerType) {
    // 4294967295 is the u32 maximum and passes, while one more is refused. read_double also takes
    // an integer. describe writes floats in plain decimal, so -1.5e-7 becomes -0.00000015.
    EXPECT_EQ(read_u32(Json(4294967295u)).value(), 4294967295u);
    EXPECT_EQ(read_u32(Json(4294967296u)).error(), "invalid value: integer `4294967296`, expected u32");
    EXPECT_EQ(read_u64(Json(-1)).error(), "invalid value: integer `-1`, expected u64");
    EXPECT_EQ(read_i32(Json(-2147483649LL)).error(), "invalid value: integer `-2147483649`, expected i32");
    // The i64 minimum is written as -9223372036854775807 - 1 because the literal
    // 9223372036854775808 does not fit in long long.
    EXPECT_EQ(read_i64(Json(-9223372036854775807LL - 1)).value(), -9223372036854775807LL - 1);
    EXPECT_EQ(read_double(Json(3)).value(), 3.0);
    EXPECT_EQ(describe(Json(0.1)), "floating point `0.1`");
    EXPECT_EQ(describe(Json(-1.5e-7)), "floating point `-0.00000015`");
}

TEST(RecordReader, OneElementArrayForOneField) {
    struct Data {
        std::string author;
    };
    const auto read = [](const Json& value) {
        Data data;
        RecordReader record(value, "ResponseData");
        record.field("author", data.author);
        return record.finish(std::move(data));
    };
    EXPECT_EQ(read(parse_json(R"(["me"])"))->author, "me");
    // With one field the message uses the singular "element".
    EXPECT_EQ(read(parse_json(R"([])")).error(),
              "invalid length 0, expected struct ResponseData with 1 element");
}

}  // namespace
}  // namespace folimar::json
