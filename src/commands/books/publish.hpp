#pragma once

#include <optional>
#include <string>

#include "base/result.hpp"
#include "cli/args/publishing.hpp"
#include "context/context.hpp"
#include "json/json.hpp"

namespace folimar::commands::books {

// The variables of CliPublishBook: bookId, emailReaders and
// enableHtmlVersion always (the book's current setting unless a flag
// changes it); the others only when asked for, never as null.
json::Json publish_variables(const cli::PublishArgs& args, const std::string& book_id, bool html_version_now,
                             const std::optional<std::string>& release_notes);

// `folimar publish SLUG`: reads the release notes, looks the book up,
// starts the publish, says so on stderr ("Publishing {slug}.") and follows
// the job with the build check.
//
// Fails with the release notes' read errors before any request; then with
// the lookup's ("Book not found: {slug}"), the mutation's and its
// payload's errors ("Folimar didn't start the publish." when it gives no
// message), and follow_job's.
Status run_publish(Context& context, cli::PublishArgs args);

}  // namespace folimar::commands::books
