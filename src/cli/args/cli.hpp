#pragma once

#include <optional>
#include <string>
#include <variant>

#include "cli/args/account.hpp"
#include "cli/args/api.hpp"
#include "cli/args/books.hpp"
#include "cli/args/coupons.hpp"
#include "cli/args/courses.hpp"
#include "cli/args/publishing.hpp"
#include "cli/args/sales.hpp"

namespace folimar::cli {

// The chosen command, one alternative per command in the order of the
// command list (`login` first, `update` last).
using Action = std::variant<LoginArgs, Logout, Whoami, BooksArgs, PreviewArgs, PublishArgs, JobArgs,
                            UploadArgs, Unpublish, Retire, Close, CouponsArgs, SlugArg, SalesArgs,
                            ReadersArgs, CoursesArgs, Bundles, Tracks, ApiArgs, UpdateArgs>;

// The parsed command line. The two texts are exactly as typed: checking
// them and falling back to the environment belong to building the context.
struct Cli {
    std::optional<std::string> host{};
    std::optional<std::string> graphql_url{};
    bool json = false;
    Action command{};

    friend bool operator==(const Cli&, const Cli&) = default;
};

}  // namespace folimar::cli
