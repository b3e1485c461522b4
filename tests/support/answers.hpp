#pragma once

#include <string_view>
#include <utility>

#include "json/json.hpp"

namespace folimar::testing {

// An answer whose data is the author's book.
inline json::Json book_data(json::Json book) {
    return json::Json{{"data", {{"author", {{"book", std::move(book)}}}}}};
}

// CliCreateProduct's answer for a product made: its writing order's
// __typename and the product's slug.
inline json::Json created_product(std::string_view type_name, std::string_view slug) {
    return json::Json{
        {"data",
         {{"store",
           {{"createWritingOrder",
             {{"status", "OK"},
              {"errors", nullptr},
              {"writingOrder", {{"__typename", type_name}, {"product", {{"slug", slug}}}}}}}}}}}};
}

}  // namespace folimar::testing
