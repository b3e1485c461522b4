/*
 * Looks up a course's id by slug and publisher. It sends the course_id query and parses
 * data.author.course.id into nested structs. The course not-found rule then turns the service's
 * missing-course error into the NotFound failure before the id is taken out.
 */
#include "commands/products/course_id.hpp"

#include <utility>

#include "graphql/execute_operation.hpp"
#include "graphql/not_found_rule.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands::products {
namespace {

using json::Json;
using json::RecordReader;

struct CliCourseIdAuthorCourse {
    std::string id;
};

// A missing course comes as an error, so the answer never leaves it null.
struct CliCourseIdAuthor {
    CliCourseIdAuthorCourse course;
};

struct ResponseData {
    CliCourseIdAuthor author;
};

Result<CliCourseIdAuthorCourse, std::string> read_course(const Json& value) {
    RecordReader record(value, "CliCourseIdAuthorCourse");
    CliCourseIdAuthorCourse course;
    record.field("id", course.id);
    return record.finish(std::move(course));
}

Result<CliCourseIdAuthor, std::string> read_author(const Json& value) {
    RecordReader record(value, "CliCourseIdAuthor");
    CliCourseIdAuthor author;
    record.field("course", author.course, read_course);
    return record.finish(std::move(author));
}

// The readers nest from the outside in, response data then author then course, and each passes its
// inner field to the next reader.
Result<ResponseData, std::string> read_response_data(const Json& value) {
    RecordReader record(value, "ResponseData");
    ResponseData data;
    record.field("author", data.author, read_author);
    return record.finish(std::move(data));
}

}  // namespace

Result<std::string> fetch_course_id(Context& context, std::string_view slug,
                                    const std::optional<std::string>& publisher) {
    // With no publisher the self-published one is sent; e.g. slug "intro" with no publisher sends
    // {"publisher": "folimar", "slug": "intro"}.
    const Json variables{{"publisher", publisher.value_or(std::string(self_published))}, {"slug", slug}};
    FOLIMAR_TRY_ASSIGN(auto response, graphql::execute_operation(context, graphql::operations::course_id,
                                                                 variables, read_response_data));
    // apply_rule gets the whole response together with the not-found rule for this slug; the
    // lambda only moves the course out of the parsed data.
    FOLIMAR_TRY_ASSIGN(
        CliCourseIdAuthorCourse course,
        graphql::apply_rule(graphql::NotFoundRule::course(std::string(slug)), std::move(response),
                            [](ResponseData& data) { return std::move(data.author.course); }));
    return std::move(course.id);
}

}  // namespace folimar::commands::products
