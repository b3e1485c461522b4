#include "commands/run_command.hpp"

#include <string_view>
#include <utility>
#include <variant>

#include "commands/api/api_command.hpp"
#include "commands/books/create.hpp"
#include "commands/login.hpp"
#include "commands/logout.hpp"
#include "commands/products/courses.hpp"
#include "commands/products/group_create.hpp"
#include "commands/update.hpp"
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
    return std::visit(
        Overloaded{
            [&](cli::LoginArgs& args) { return run_login(context, args); },
            [&](cli::Logout&) { return run_logout(context); },
            [&](cli::Whoami&) { return run_whoami(context); },
            [&](cli::BooksArgs& args) {
                if (args.command && std::holds_alternative<cli::CreateBookArgs>(*args.command)) {
                    return books::create_book(context,
                                              std::get<cli::CreateBookArgs>(std::move(*args.command)));
                }
                return not_available("books");
            },
            [&](cli::PreviewArgs&) { return not_available("preview"); },
            [&](cli::PublishArgs&) { return not_available("publish"); },
            [&](cli::JobArgs&) { return not_available("job"); },
            [&](cli::UploadArgs&) { return not_available("upload"); },
            [&](cli::Unpublish&) { return not_available("unpublish"); },
            [&](cli::Retire&) { return not_available("retire"); },
            [&](cli::Close&) { return not_available("close"); },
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
