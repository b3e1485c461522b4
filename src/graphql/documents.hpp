#pragma once

#include <span>
#include <string_view>

namespace folimar::graphql {

// A GraphQL document from graphql/, embedded at build time. Each document
// holds a family of operations and is always sent whole as the query.
struct Document {
    std::string_view name;  // the file name without ".graphql", such as "account"
    std::string_view text;
};

// Gives every embedded document, sorted by name.
std::span<const Document> documents();

// Gives the text of the named document; empty when there is none, which
// only a typo in the program can cause (a test checks every name used).
std::string_view document(std::string_view name);

}  // namespace folimar::graphql
