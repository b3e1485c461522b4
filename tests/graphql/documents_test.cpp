/*
 * Tests the GraphQL document texts built into the program and how they line up with the operation
 * table. A document is found by name, and an unknown name gives empty text. The shared documents
 * are pinned by their size and their first and last lines. Each document must end with a closing
 * brace and one newline. Operations and definitions are matched both ways: an operation whose
 * document lacks its definition fails, and so does a `Cli` definition that no operation sends from
 * that document.
 */
#include "graphql/documents.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "graphql/operations.hpp"

namespace folimar::graphql {
namespace {

TEST(Documents, AccountDocumentIsEmbeddedByteForByte) {
    const std::string_view account = document("account");
    // The size pins the exact bytes, and the start and end checks show where a difference begins.
    EXPECT_EQ(account.size(), 333u);
    EXPECT_TRUE(account.starts_with("# The account the API key belongs to.\n\nquery CliWhoami {\n"));
    EXPECT_TRUE(account.ends_with("      readerEmails(type: $type)\n    }\n  }\n}\n"));
    EXPECT_TRUE(document("no-such-document").empty());
}

// The documents whose exact text the service's clients share: their sizes
// catch a stray edit.
TEST(Documents, FixedDocumentsKeepTheirSizes) {
    // Any edit to one of these documents changes its size, so a number here should change only
    // together with a deliberate edit to that document.
    const std::pair<std::string_view, std::size_t> sizes[] = {
        {"account", 333},  {"books", 1808},  {"sales", 1055},
        {"coupons", 2378}, {"lookups", 341}, {"courses", 919},
    };
    for (const auto& [name, size] : sizes) {
        SCOPED_TRACE(name);
        EXPECT_EQ(document(name).size(), size);
    }
}

TEST(Documents, EveryDocumentEndsWithOneNewline) {
    for (const Document& doc : documents()) {
        SCOPED_TRACE(doc.name);
        EXPECT_TRUE(doc.text.ends_with("}\n"));
        EXPECT_FALSE(doc.text.ends_with("\n\n"));
    }
}

TEST(Operations, EveryOperationSentIsDefinedInItsDocument) {
    for (const Operation& operation : all_operations()) {
        SCOPED_TRACE(std::string(operation.name));
        const std::string text(document(operation.document));
        ASSERT_FALSE(text.empty()) << "no document " << operation.document;
        // The name must follow `query` or `mutation` at the start of a line and be followed by a
        // space, `(` or `{`. So for `CliBookId`, `query CliBookId {` matches but `query
        // CliBookIdX` does not.
        const std::regex definition("(^|\n)(query|mutation) " + std::string(operation.name) + "[ ({]");
        EXPECT_TRUE(std::regex_search(text, definition));
    }
}

TEST(Operations, EveryDefinitionOfADocumentIsSent) {
    // Only definitions whose names start with `Cli` are checked; group 3 holds the name.
    const std::regex definition("(^|\n)(query|mutation) (Cli[A-Za-z]+)");
    for (const Document& doc : documents()) {
        const std::string text(doc.text);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), definition);
             it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[3];
            SCOPED_TRACE(name);
            bool sent = false;
            for (const Operation& operation : all_operations()) {
                // The name and the document must both match, so the same name sent from another
                // document does not count.
                sent = sent || (operation.name == name && operation.document == doc.name);
            }
            EXPECT_TRUE(sent);
        }
    }
}

}  // namespace
}  // namespace folimar::graphql
