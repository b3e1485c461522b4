#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "commands/products/product_type.hpp"
#include "context/context.hpp"
#include "json/json.hpp"

namespace folimar::commands::products {

// The variables of CliCreateProduct, in the mutation's order. Callers fill
// title, slug and whichever of the optional texts they have; create_product
// sets type, language_id and publisher_id itself.
struct CreateProductVariables {
    std::string type;
    std::string title;
    std::string slug;
    std::optional<std::string> sync_mode;
    std::optional<std::string> language_id;
    std::optional<std::string> publisher_id;
    std::optional<std::string> github_path;
    std::optional<std::string> publish_branch;
    std::optional<std::string> preview_branch;

    friend bool operator==(const CreateProductVariables&, const CreateProductVariables&) = default;
};

// The variables of a book or a course, written in a writing mode
// ("monaco", "github" or "upload", sent as syncMode), with the repository
// (sent unchecked, in any mode) and both branches. Fails (Usage) for the
// github mode without a repository, so nothing is sent.
Result<CreateProductVariables> written_product_variables(std::string title, std::string slug,
                                                         std::string_view writing_mode,
                                                         std::optional<std::string> github_repo,
                                                         std::string publish_branch,
                                                         std::string preview_branch);

// The variables object sent: type, title and slug always, every other
// variable only when it has a value (never as null).
json::Json to_json(const CreateProductVariables& variables);

// Creates a product of this type: looks up the language code and the
// publisher slug when given (so a bad one creates nothing), sends
// CliCreateProduct and judges its payload. On success prints, with --json,
// {"slug", "url"}; otherwise "Created {type} {slug}." on stderr and the
// product's address alone on stdout. The slug is the one the service gave
// the product, else the one asked for.
//
// Fails with the lookups' errors, the request's and answer's errors, or the
// payload's messages ("Couldn't create the {type}." when it has none), Auth
// for UNAUTHORIZED and FORBIDDEN, NotFound for NOT_FOUND, else General.
Status create_product(Context& context, ProductType type, CreateProductVariables variables,
                      std::optional<std::string> language, std::optional<std::string> publisher);

}  // namespace folimar::commands::products
