#pragma once

#include "base/result.hpp"
#include "cli/args/publishing.hpp"
#include "context/context.hpp"

namespace folimar::commands::books {

// `folimar preview SLUG`: starts a preview of the whole manuscript, of its
// subset (--subset), or of one text (--file PATH, "-" for stdin), says so on
// stderr and follows the job (follow_job).
//
// Fails with read_input's errors and "{name} is empty: there's nothing to
// preview." (Usage) before any request; then with fetch_book_id's, the
// mutation's and its payload's errors ("Folimar didn't start the preview."
// when it gives no message), and follow_job's.
Status run_preview(Context& context, cli::PreviewArgs args);

}  // namespace folimar::commands::books
