#include "graphql/documents.hpp"

#include <gtest/gtest.h>

namespace folimar::graphql {
namespace {

TEST(Documents, AccountDocumentIsEmbeddedByteForByte) {
    const std::string_view account = document("account");
    EXPECT_EQ(account.size(), 333u);
    EXPECT_TRUE(account.starts_with("# The account the API key belongs to.\n\nquery CliWhoami {\n"));
    EXPECT_TRUE(account.ends_with("      readerEmails(type: $type)\n    }\n  }\n}\n"));
    EXPECT_TRUE(document("no-such-document").empty());
}

}  // namespace
}  // namespace folimar::graphql
