/*
 * Dispatches the parsed command line to the command that runs it: run_command visits the Action
 * variant with one lambda per alternative and returns that command's Status unchanged. Overloaded
 * merges the lambdas into one visitor. Coupons get a second dispatch of their own, since a bare
 * `coupons SLUG` lists, while a nested subcommand variant chooses list, view, create or update.
 * The three book state changes share one helper that passes the matching BookStateChange, and
 * bundles and tracks share group creation, told apart by their product type.
 */
#include "commands/run_command.hpp"

#include <string_view>
#include <utility>
#include <variant>

#include "commands/api/api_command.hpp"
#include "commands/books/preview.hpp"
#include "commands/books/publish.hpp"
#include "commands/books/run_books.hpp"
#include "commands/coupons/coupon_record.hpp"
#include "commands/coupons/create_coupon.hpp"
#include "commands/coupons/fetch_coupon.hpp"
#include "commands/coupons/list_coupons.hpp"
#include "commands/coupons/show_coupon.hpp"
#include "commands/coupons/update_coupon.hpp"
#include "commands/job.hpp"
#include "commands/login.hpp"
#include "commands/logout.hpp"
#include "commands/products/courses.hpp"
#include "commands/products/group_create.hpp"
#include "commands/sales/readers.hpp"
#include "commands/sales/run_royalties.hpp"
#include "commands/sales/run_sales.hpp"
#include "commands/state/change_book_state.hpp"
#include "commands/update.hpp"
#include "commands/upload.hpp"
#include "commands/whoami.hpp"

namespace folimar::commands {
namespace {

// Inherits each lambda's call operator so std::visit finds the overload for the alternative held;
// built without a deduction guide, it relies on C++20 aggregate deduction.
template <class... Arms>
struct Overloaded : Arms... {
    using Arms::operator()...;
};

// Fetches the coupon together with its book and prints the coupon's JSON form; a failed fetch
// returns before anything is printed.
Status view_coupon(Context& context, const cli::coupons::View& args) {
    FOLIMAR_TRY_ASSIGN(const coupons::CouponAndBook found,
                       coupons::fetch_coupon(context, args.slug, args.code));
    // The book's slug as the service returned it, not as typed.
    coupons::print_coupon(context, coupons::coupon_to_json(found.coupon), found.book.slug);
    return {};
}

// `coupons SLUG` lists the coupons as `coupons list SLUG` does.
Status run_coupons(Context& context, const cli::CouponsArgs& args) {
    // With no subcommand the slug is required: `folimar coupons` alone is a usage error, while
    // `folimar coupons mybook` lists mybook's coupons.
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

// The action is taken by value so the arms can move their arguments into the commands; arms that
// take references pass them on without moving.
Status run_command(Context& context, cli::Action action) {
    using Change = state::BookStateChange;
    // Shared by unpublish, retire and close, which differ only in the change they pass; the
    // arguments are moved in, so each arm uses them once.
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
            [&](cli::CouponsArgs& args) { return run_coupons(context, args); },
            [&](cli::SlugArg& args) { return sales::run_royalties(context, args); },
            [&](cli::SalesArgs& args) { return sales::run_sales(context, args); },
            [&](cli::ReadersArgs& args) { return sales::run_readers(context, args); },
            [&](cli::CoursesArgs& args) { return products::run_courses(context, std::move(args)); },
            [&](cli::Bundles& bundles) {
                // Bundles and tracks run the same group creation, told apart only by the product
                // type passed.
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
