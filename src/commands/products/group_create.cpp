/*
 * Creates a bundle or track from the create subcommand, passing only the title, slug and publisher
 * on to create_product.
 */
#include "commands/products/group_create.hpp"

#include <utility>

#include "commands/products/create_product.hpp"

namespace folimar::commands::products {

Status run_group_create(Context& context, ProductType type, cli::GroupArgs args) {
    // Expects the command to hold Create; std::get throws otherwise.
    cli::Create create = std::get<cli::Create>(std::move(args.command));
    CreateProductVariables variables;
    variables.title = std::move(create.title);
    variables.slug = std::move(create.slug);
    return create_product(context, type, std::move(variables), std::nullopt, std::move(create.publisher));
}

}  // namespace folimar::commands::products
