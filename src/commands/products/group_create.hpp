#pragma once

#include "base/result.hpp"
#include "cli/args/courses.hpp"
#include "commands/products/product_type.hpp"
#include "context/context.hpp"

namespace folimar::commands::products {

// `folimar bundles create` and `folimar tracks create` (the type tells
// which): only the title, the slug and the publisher go to create_product,
// never a language. Gives create_product's result.
Status run_group_create(Context& context, ProductType type, cli::GroupArgs args);

}  // namespace folimar::commands::products
