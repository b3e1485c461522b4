#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace folimar::commands::products {

// What create_product makes; the numbers are the ones the commands pass.
enum class ProductType : std::uint8_t { book = 0, course = 1, bundle = 2, track = 3 };

// The word sent as the mutation's $type: "Book", "Course", "Bundle" or
// "Track".
std::string_view type_name(ProductType type);

// The type's name in lower case, as messages name the product ("book").
std::string type_word(ProductType type);

// Where the product's page is on the host: "/{slug}", "/c/{slug}",
// "/b/{slug}" or "/t/{slug}", the slug inserted as it stands.
std::string page_path(ProductType type, std::string_view slug);

}  // namespace folimar::commands::products
