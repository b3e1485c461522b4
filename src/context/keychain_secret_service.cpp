#include <libsecret/secret.h>

#include "context/keychain.hpp"
#include "text/unicode.hpp"

namespace folimar {
namespace {

// Entries carry the service and the user as attributes under a schema of
// their own, so lookups never match another program's secrets.
const SecretSchema* schema() {
    static const SecretSchema value = [] {
        SecretSchema built{};
        built.name = "com.folimar.cli.Credential";
        built.flags = SECRET_SCHEMA_NONE;
        built.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        built.attributes[1] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
        built.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return built;
    }();
    return &value;
}

constexpr const char* end_of_attributes = nullptr;

KeychainError take_error(GError* error) {
    KeychainError result{false, error && error->message ? error->message : "the Secret Service failed"};
    if (error) g_error_free(error);
    return result;
}

class SecretServiceKeychain final : public Keychain {
public:
    Result<std::string, KeychainError> read(std::string_view service, std::string_view user) override {
        const std::string service_text(service);
        const std::string user_text(user);
        GError* error = nullptr;
        SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &error, "service",
                                                                service_text.c_str(), "user", user_text.c_str(),
                                                                end_of_attributes);
        if (error) return Unexpected(take_error(error));
        if (!value) return Unexpected(KeychainError{true, "no such entry in the keychain"});
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        std::string secret(bytes, length);
        secret_value_unref(value);  // wipes libsecret's copy
        if (!text::is_valid_utf8(secret)) {
            return Unexpected(KeychainError{false, "the keychain entry isn't valid UTF-8 text"});
        }
        return secret;
    }

    Result<void, KeychainError> write(std::string_view service, std::string_view user,
                                      std::string_view secret) override {
        const std::string service_text(service);
        const std::string user_text(user);
        const std::string label = service_text + ": " + user_text;
        // The value keeps its length, so no terminating copy of the key is made.
        SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
        GError* error = nullptr;
        const gboolean stored = secret_password_store_binary_sync(
            schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr, &error, "service",
            service_text.c_str(), "user", user_text.c_str(), end_of_attributes);
        secret_value_unref(value);
        if (!stored || error) return Unexpected(take_error(error));
        return {};
    }

    Result<void, KeychainError> remove(std::string_view service, std::string_view user) override {
        const std::string service_text(service);
        const std::string user_text(user);
        GError* error = nullptr;
        const gboolean removed = secret_password_clear_sync(schema(), nullptr, &error, "service", service_text.c_str(),
                                                            "user", user_text.c_str(), end_of_attributes);
        if (error) return Unexpected(take_error(error));
        if (!removed) return Unexpected(KeychainError{true, "no such entry in the keychain"});
        return {};
    }
};

}  // namespace

std::unique_ptr<Keychain> make_system_keychain() { return std::make_unique<SecretServiceKeychain>(); }

}  // namespace folimar
