/*
 * Maps each product type to the word the create mutation sends, to a lower-case word for messages
 * and to the product's page path on the host; all three switch over the four types and keep no
 * state.
 */
#include "commands/products/product_type.hpp"

#include "text/unicode.hpp"

namespace folimar::commands::products {

std::string_view type_name(ProductType type) {
    switch (type) {
        case ProductType::book:
            return "Book";
        case ProductType::course:
            return "Course";
        case ProductType::bundle:
            return "Bundle";
        case ProductType::track:
            return "Track";
    }
    // Reached only for a value outside the four enumerators, which then gets an empty name.
    return {};
}

std::string type_word(ProductType type) {
    return text::ascii_lower(type_name(type));
}

std::string page_path(ProductType type, std::string_view slug) {
    std::string_view prefix = "/";
    switch (type) {
        case ProductType::book:
            break;
        case ProductType::course:
            prefix = "/c/";
            break;
        case ProductType::bundle:
            prefix = "/b/";
            break;
        case ProductType::track:
            prefix = "/t/";
            break;
    }
    std::string path;
    path.reserve(prefix.size() + slug.size());
    path.append(prefix).append(slug);
    return path;
}

}  // namespace folimar::commands::products
