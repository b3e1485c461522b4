#include "context/keychain.hpp"

namespace folimar {
namespace {

// Placeholder until the Secret Service keychain lands.
class UnavailableKeychain final : public Keychain {
public:
    Result<std::string, KeychainError> read(std::string_view, std::string_view) override {
        return Unexpected(KeychainError{false, "no keychain in this build"});
    }
    Result<void, KeychainError> write(std::string_view, std::string_view, std::string_view) override {
        return Unexpected(KeychainError{false, "no keychain in this build"});
    }
    Result<void, KeychainError> remove(std::string_view, std::string_view) override {
        return Unexpected(KeychainError{false, "no keychain in this build"});
    }
};

}  // namespace

std::unique_ptr<Keychain> make_system_keychain() { return std::make_unique<UnavailableKeychain>(); }

}  // namespace folimar
