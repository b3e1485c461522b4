#include "commands/run_command.hpp"

#include <string_view>
#include <utility>
#include <variant>

#include "commands/api/api_command.hpp"
#include "commands/books/create.hpp"
#include "commands/coupons/coupon_record.hpp"
#include "commands/coupons/create_coupon.hpp"
#include "commands/coupons/fetch_coupon.hpp"
#include "commands/coupons/list_coupons.hpp"
#include "commands/coupons/show_coupon.hpp"
#include "commands/coupons/update_coupon.hpp"
#include "commands/login.hpp"
#include "commands/logout.hpp"
#include "commands/products/courses.hpp"
#include "commands/products/group_create.hpp"
#include "commands/sales/readers.hpp"
#include "commands/sales/run_royalties.hpp"
#include "commands/sales/run_sales.hpp"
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

Status view_coupon(Context& context, const cli::coupons::View& args) {
    FOLIMAR_TRY_ASSIGN(const coupons::CouponAndBook found,
                       coupons::fetch_coupon(context, args.slug, args.code));
    // The book's slug as the service returned it, not as typed.
    coupons::print_coupon(context, coupons::coupon_to_json(found.coupon), found.book.slug);
    return {};
}

// `coupons SLUG` lists the coupons as `coupons list SLUG` does.
Status run_coupons(Context& context, const cli::CouponsArgs& args) {
    if (!args.command) {
        if (!args.slug) return fail(usage_error("Give a book's slug: `folimar coupons <slug>`."));
        return coupons::list_coupons(context, *args.slug);
    }
    return std::visit(
        Overloaded{
            [&](const cli::coupons::List& list) { return coupons::list_coupons(context, list.slug); },
            [&](const cli::coupons::View& view) { return view_coupon(context, view); },
            [&](const cli::coupons::CreateArgs& create) { return coupons::create_coupon(context, create); },
            [&](const cli::coupons::UpdateArgs& update) { return coupons::update_coupon(context, update); },
        },
        *args.command);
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
            [&](cli::CouponsArgs& args) { return run_coupons(context, args); },
            [&](cli::SlugArg& args) { return sales::run_royalties(context, args); },
            [&](cli::SalesArgs& args) { return sales::run_sales(context, args); },
            [&](cli::ReadersArgs& args) { return sales::run_readers(context, args); },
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
