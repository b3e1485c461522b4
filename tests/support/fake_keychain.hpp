/*
 * An in-memory keychain for tests. Entries are kept in a map keyed by (service, user). Each
 * operation first checks its own failure field and returns that error if one is set; otherwise it
 * works on the map. reads and writes count calls, failed ones included; removes are not counted. A
 * missing entry on read or remove gives a KeychainError whose first field is true.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "context/keychain.hpp"

namespace folimar::testing {

// An in-memory keychain. Setting a failure makes every call of that
// operation fail with it.
struct FakeKeychain final : Keychain {
    // Pairs are compared as whole strings, so lookups are case-sensitive.
    std::map<std::pair<std::string, std::string>, std::string> entries;  // (service, user) -> secret
    std::optional<KeychainError> read_failure;
    std::optional<KeychainError> write_failure;
    std::optional<KeychainError> remove_failure;
    int reads = 0;
    int writes = 0;

    Result<std::string, KeychainError> read(std::string_view service, std::string_view user) override {
        // Counted before the failure check, so failed reads count too.
        ++reads;
        if (read_failure) return Unexpected(*read_failure);
        const auto found = entries.find({std::string(service), std::string(user)});
        if (found == entries.end()) return Unexpected(KeychainError{true, "no such entry"});
        return found->second;
    }
    Result<void, KeychainError> write(std::string_view service, std::string_view user,
                                      std::string_view secret) override {
        ++writes;
        if (write_failure) return Unexpected(*write_failure);
        // Replaces any secret already stored for the pair.
        entries[{std::string(service), std::string(user)}] = std::string(secret);
        return {};
    }
    Result<void, KeychainError> remove(std::string_view service, std::string_view user) override {
        if (remove_failure) return Unexpected(*remove_failure);
        // erase returns how many entries it removed, so 0 means the pair was not there.
        if (entries.erase({std::string(service), std::string(user)}) == 0) {
            return Unexpected(KeychainError{true, "no such entry"});
        }
        return {};
    }
};

}  // namespace folimar::testing
