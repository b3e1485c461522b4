/*
 * Looks up an embedded document's text by name with a linear scan.
 */
#include "graphql/documents.hpp"

namespace folimar::graphql {

std::string_view document(std::string_view name) {
    for (const Document& doc : documents()) {
        if (doc.name == name) return doc.text;
    }
    return {};
}

}  // namespace folimar::graphql
