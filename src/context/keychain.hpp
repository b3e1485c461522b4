#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace folimar {

struct KeychainError {
    bool missing = false;  // the entry does not exist
    std::string message;   // the keychain's own text
};

// The system keychain: generic secrets keyed by service name and user name.
class Keychain {
public:
    virtual ~Keychain() = default;
    virtual Result<std::string, KeychainError> read(std::string_view service, std::string_view user) = 0;
    virtual Result<void, KeychainError> write(std::string_view service, std::string_view user,
                                              std::string_view secret) = 0;
    virtual Result<void, KeychainError> remove(std::string_view service, std::string_view user) = 0;
};

// The platform's keychain (the Secret Service on Linux).
std::unique_ptr<Keychain> make_system_keychain();

}  // namespace folimar
