/*
 * Decides, per NotFoundRule kind, how a query's GraphQL errors and missing data become a failure.
 * judge_answer first strips or inspects the errors whose path is exactly the rule's target
 * (author.book, author.course, org.publisher) and whose message says the thing is missing. It then
 * fails on any errors left, and then on absent data. missing_target_error gives the error used
 * when the target itself came back null. Book rules drop telling errors quietly and let the null
 * book report "Book not found", while course and publisher rules fail at once on the first telling
 * error.
 */
#include "graphql/not_found_rule.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "http/http_status_error.hpp"

namespace folimar::graphql {
namespace {

// Only the leading entries are compared; a path entry that isn't a string, such as a list index,
// never matches a name.
bool path_starts_with(const std::vector<json::Json>& path, std::span<const std::string_view> names) {
    if (path.size() < names.size()) return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!path[i].is_string() || path[i].get_ref<const std::string&>() != names[i]) return false;
    }
    return true;
}

// An error at exactly the rule's target that says it is missing.
bool is_telling(const GqlError& error, std::span<const std::string_view> target) {
    // The equal-size test makes the match exact: an error at author.book.title doesn't count for
    // the book target.
    return error.path.size() == target.size() && path_starts_with(error.path, target) &&
           says_missing(error.message);
}

// Identity also gets a path here, but judge_answer never checks errors against it.
std::array<std::string_view, 2> target_path(NotFoundRule::Kind kind) {
    switch (kind) {
        case NotFoundRule::Kind::book:
            return {"author", "book"};
        case NotFoundRule::Kind::course:
            return {"author", "course"};
        case NotFoundRule::Kind::publisher:
            return {"org", "publisher"};
        case NotFoundRule::Kind::identity:
            break;
    }
    return {"identity", "currentUser"};
}

CommandError course_not_found_error(std::string_view slug) {
    return CommandError{"Course not found: " + std::string(slug),
                        "Check the slug, and pass --publisher for an organization's course.",
                        ErrorKind::not_found};
}

CommandError publisher_not_found_error(std::string_view slug) {
    return CommandError{
        "Publisher not found: " + std::string(slug),
        "Check the slug, the last part of its page's address. You can only create products for a "
        "publisher you belong to.",
        ErrorKind::not_found};
}

}  // namespace

CommandError book_not_found_error(std::string_view slug) {
    return CommandError{"Book not found: " + std::string(slug), std::string(SLUG_HINT), ErrorKind::not_found};
}

bool is_job_error(const GqlError& error) {
    static constexpr std::array<std::string_view, 3> job = {"author", "book", "mostRecentJob"};
    // Example: ["author", "book", "mostRecentJob", "state"] matches; ["author", "book", "title"]
    // doesn't.
    return error.path.size() > 2 && path_starts_with(error.path, job);
}

CommandError key_refused_error() {
    return CommandError{"Folimar didn't accept the API key.", std::nullopt, ErrorKind::auth};
}

CommandError missing_target_error(const NotFoundRule& rule) {
    switch (rule.kind) {
        case NotFoundRule::Kind::book:
            return book_not_found_error(rule.slug);
        case NotFoundRule::Kind::course:
            return course_not_found_error(rule.slug);
        case NotFoundRule::Kind::publisher:
            return publisher_not_found_error(rule.slug);
        case NotFoundRule::Kind::identity:
            break;
    }
    // Identity has no slug to report, so a null currentUser is read as the key being refused.
    return key_refused_error();
}

Status judge_answer(const NotFoundRule& rule, std::vector<GqlError> errors, bool has_data) {
    const auto target = target_path(rule.kind);
    switch (rule.kind) {
        case NotFoundRule::Kind::book:
            // Book's telling errors are removed rather than reported, and the null book then
            // yields "Book not found" in apply_rule; job errors go too, but only when
            // set_aside_job_errors is on.
            std::erase_if(errors, [&](const GqlError& error) {
                return (rule.set_aside_job_errors && is_job_error(error)) || is_telling(error, target);
            });
            break;
        case NotFoundRule::Kind::course:
        case NotFoundRule::Kind::publisher:
            // Course and publisher stop at the first telling error, before any other error is
            // looked at, so it wins over the generic report.
            for (const GqlError& error : errors) {
                if (is_telling(error, target)) return fail(missing_target_error(rule));
            }
            break;
        case NotFoundRule::Kind::identity:
            break;
    }
    // Order matters: leftover errors come before missing data, so an answer with both errors and
    // no data reports the errors.
    if (!errors.empty()) return fail(errors_error(errors));
    if (!has_data) return fail(no_data_error());
    return {};
}

}  // namespace folimar::graphql
