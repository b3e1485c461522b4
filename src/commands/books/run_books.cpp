/*
 * Routes `folimar books`: without a subcommand every state is listed, otherwise std::visit calls
 * the Subcommand overload for the parsed list, view or create arguments.
 */
#include "commands/books/run_books.hpp"

#include <utility>
#include <variant>

#include "commands/books/create.hpp"
#include "commands/books/list_books.hpp"
#include "commands/books/view_book.hpp"

namespace folimar::commands::books {
namespace {

struct Subcommand {
    Context& context;

    Status operator()(const cli::ListArgs& list) const { return list_books(context, list.state); }
    Status operator()(const cli::View& view) const { return view_book(context, view); }
    // Create is taken by non-const reference so its arguments can be moved out of the variant into
    // create_book.
    Status operator()(cli::CreateBookArgs& create) const { return create_book(context, std::move(create)); }
};

}  // namespace

Status run_books(Context& context, cli::BooksArgs args) {
    if (!args.command) return list_books(context, args.list.state);
    return std::visit(Subcommand{context}, *args.command);
}

}  // namespace folimar::commands::books
