#include "commands/run_command.hpp"

#include <string_view>
#include <utility>
#include <variant>

#include "commands/api/api_command.hpp"
#include "commands/books/preview.hpp"
#include "commands/books/publish.hpp"
#include "commands/books/run_books.hpp"
#include "commands/job.hpp"
#include "commands/login.hpp"
#include "commands/logout.hpp"
#include "commands/products/courses.hpp"
#include "commands/products/group_create.hpp"
#include "commands/state/change_book_state.hpp"
#include "commands/update.hpp"
#include "commands/upload.hpp"
#include "commands/whoami.hpp"

namespace folimar::commands {
namespace {

template <class... Arms>
struct Overloaded : Arms... {
    using Arms::operator()...;
};

// The commands whose subsystems are not part of this build yet.
Status not_available(std::string_view command) {
    return fail(general_error("`folimar " + std::string(command) + "` is not available in this build."));
}

Status run_coupons(cli::CouponsArgs args) {
    if (!args.command && !args.slug) return fail(usage_error("Give a book's slug: `folimar coupons <slug>`."));
    return not_available("coupons");
}

}  // namespace

Status run_command(Context& context, cli::Action action) {
    using Change = state::BookStateChange;
    const auto change_state = [&context](Change change, cli::StateArgs& args) {
        return state::change_book_state(context, change, std::move(args));
    };
    return std::visit(
        Overloaded{
            [&](cli::LoginArgs& args) { return run_login(context, args); },
            [&](cli::Logout&) { return run_logout(context); },
            [&](cli::Whoami&) { return run_whoami(context); },
            [&](cli::BooksArgs& args) { return books::run_books(context, std::move(args)); },
            [&](cli::PreviewArgs& args) { return books::run_preview(context, std::move(args)); },
            [&](cli::PublishArgs& args) { return books::run_publish(context, std::move(args)); },
            [&](cli::JobArgs& args) { return run_job(context, args); },
            [&](cli::UploadArgs& args) { return run_upload(context, args); },
            [&](cli::Unpublish& command) { return change_state(Change::unpublish, command.args); },
            [&](cli::Retire& command) { return change_state(Change::retire, command.args); },
            [&](cli::Close& command) { return change_state(Change::close, command.args); },
            [&](cli::CouponsArgs& args) { return run_coupons(std::move(args)); },
            [&](cli::SlugArg&) { return not_available("royalties"); },
            [&](cli::SalesArgs&) { return not_available("sales"); },
            [&](cli::ReadersArgs&) { return not_available("readers"); },
            [&](cli::CoursesArgs& args) { return products::run_courses(context, std::move(args)); },
            [&](cli::Bundles& bundles) {
                return products::run_group_create(context, products::ProductType::bundle,
                                                  std::move(bundles.args));
            },
            [&](cli::Tracks& tracks) {
                return products::run_group_create(context, products::ProductType::track,
                                                  std::move(tracks.args));
            },
            [&](cli::ApiArgs& args) { return api::run_api(context, std::move(args)); },
            [&](cli::UpdateArgs& args) { return run_update(context, args); },
        },
        action);
}

}  // namespace folimar::commands
