/*
 * Creates a book by building the written-product variables from the arguments and handing them to
 * create_product with the book product type.
 */
#include "commands/books/create.hpp"

#include <utility>

#include "commands/products/create_product.hpp"

namespace folimar::commands::books {

Status create_book(Context& context, cli::CreateBookArgs args) {
    // The variables are built first, so their failure returns before create_product sends
    // anything.
    FOLIMAR_TRY_ASSIGN(
        products::CreateProductVariables variables,
        products::written_product_variables(std::move(args.title), std::move(args.slug),
                                            cli::name_of(args.writing_mode), std::move(args.github_repo),
                                            std::move(args.publish_branch), std::move(args.preview_branch)));
    return products::create_product(context, products::ProductType::book, std::move(variables),
                                    std::move(args.language), std::move(args.publisher));
}

}  // namespace folimar::commands::books
