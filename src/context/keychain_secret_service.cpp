// The item paths of the "unstable" part of the API spare building a D-Bus
// proxy per item (whose set-up leaks inside GLib), and libsecret's own
// lookup is built on them.
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include <memory>
#include <string>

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

std::string wait_text(std::chrono::milliseconds wait) {
    const auto count = wait.count();
    if (count % 1000 != 0) return std::to_string(count) + " milliseconds";
    return std::to_string(count / 1000) + (count == 1000 ? " second" : " seconds");
}

KeychainError timed_out(std::chrono::milliseconds wait) {
    return KeychainError{false, "the system keychain didn't answer within " + wait_text(wait)};
}

// Only a deadline cancels a call. The session bus connection is shared by
// the whole process and keeps the failure of its cancelled set-up, so a
// later call fails at once with "cancelled": for the same reason, told the
// same way.
KeychainError take_error(GError* error, std::chrono::milliseconds wait) {
    if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        g_error_free(error);
        return timed_out(wait);
    }
    KeychainError result{false, error && error->message ? error->message : "the Secret Service failed"};
    if (error) g_error_free(error);
    return result;
}

// What one asynchronous call hands back. The callback and the waiting call
// each hold a reference: after a time-out the caller leaves, and the result
// must outlive it in case the callback still comes.
struct Pending {
    GAsyncResult* result = nullptr;
    int references = 2;
};

void release(Pending* pending) {
    if (--pending->references > 0) return;
    if (pending->result) g_object_unref(pending->result);
    delete pending;
}

void on_done(GObject*, GAsyncResult* result, gpointer data) {
    auto* pending = static_cast<Pending*>(data);
    pending->result = G_ASYNC_RESULT(g_object_ref(result));
    release(pending);
}

// One keychain operation, made of libsecret's asynchronous calls run on a
// main context of its own, with one deadline for all of them. libsecret's
// blocking calls wait as long as D-Bus lets them: for ever on a bus that
// accepts and never answers, about 25 seconds per call when the keyring
// daemon doesn't start. Login stores the key after the service accepted
// it, so it must get to its file fallback instead.
class BoundedOperation {
public:
    explicit BoundedOperation(std::chrono::milliseconds wait)
        : wait_(wait), context_(g_main_context_new()), cancellable_(g_cancellable_new()) {
        g_main_context_push_thread_default(context_);
        timer_ = g_timeout_source_new(static_cast<guint>(wait.count()));
        g_source_set_callback(timer_, on_deadline, this, nullptr);
        g_source_attach(timer_, context_);
    }
    ~BoundedOperation() {
        // Whatever is still under way stops; its callback never runs, as
        // nothing iterates this context again.
        g_cancellable_cancel(cancellable_);
        g_source_destroy(timer_);
        g_source_unref(timer_);
        g_main_context_pop_thread_default(context_);
        g_object_unref(cancellable_);
        g_main_context_unref(context_);
    }
    BoundedOperation(const BoundedOperation&) = delete;
    BoundedOperation& operator=(const BoundedOperation&) = delete;

    // Starts a call with `start(cancellable, callback, data)` and waits for
    // it until the deadline. Gives its result, which `finish` reads before
    // it is dropped, or the time-out error.
    template <class Start, class Finish>
    auto run(Start start, Finish finish) -> decltype(finish(static_cast<GAsyncResult*>(nullptr))) {
        // Past the deadline nothing more is started.
        if (timed_out_) return Unexpected(timed_out(wait_));
        auto* pending = new Pending;
        start(cancellable_, on_done, pending);
        while (pending->result == nullptr && !timed_out_) g_main_context_iteration(context_, TRUE);
        if (pending->result == nullptr) {
            release(pending);
            return Unexpected(timed_out(wait_));
        }
        auto outcome = finish(pending->result);
        release(pending);
        return outcome;
    }

private:
    static gboolean on_deadline(gpointer data) {
        static_cast<BoundedOperation*>(data)->timed_out_ = true;
        return G_SOURCE_REMOVE;
    }

    std::chrono::milliseconds wait_;
    GMainContext* context_;
    GCancellable* cancellable_;
    GSource* timer_ = nullptr;
    bool timed_out_ = false;
};

KeychainError missing_entry() {
    return KeychainError{true, "no such entry in the keychain"};
}

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Service = std::unique_ptr<SecretService, GObjectUnref>;

class SecretServiceKeychain final : public Keychain {
public:
    explicit SecretServiceKeychain(std::chrono::milliseconds wait) : wait_(wait) {}

    Result<std::string, KeychainError> read(std::string_view service, std::string_view user) override {
        BoundedOperation operation(wait_);
        FOLIMAR_TRY_ASSIGN(const Entry entry, find_entry(operation, std::string(service), std::string(user)));
        SecretService* secrets = entry.service.get();
        const auto get_secret = [&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
            secret_service_get_secret_for_dbus_path(secrets, entry.unlocked_path.c_str(), cancellable, done,
                                                    data);
        };
        const auto take_secret = [&](GAsyncResult* result) -> Result<SecretValue*, KeychainError> {
            GError* error = nullptr;
            SecretValue* secret = secret_service_get_secret_for_dbus_path_finish(secrets, result, &error);
            if (error) {
                if (secret) secret_value_unref(secret);
                return Unexpected(take_error(error, wait_));
            }
            if (!secret) return Unexpected(KeychainError{false, "the keychain gave no secret"});
            return secret;
        };
        FOLIMAR_TRY_ASSIGN(SecretValue * value, operation.run(get_secret, take_secret));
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
        SecretValue* value =
            secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
        BoundedOperation operation(wait_);
        auto stored = operation.run(
            [&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
                secret_password_store_binary(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value,
                                             cancellable, done, data, "service", service_text.c_str(), "user",
                                             user_text.c_str(), end_of_attributes);
            },
            [this](GAsyncResult* result) -> Result<void, KeychainError> {
                GError* error = nullptr;
                if (!secret_password_store_finish(result, &error) || error)
                    return Unexpected(take_error(error, wait_));
                return {};
            });
        secret_value_unref(value);
        return stored;
    }

    Result<void, KeychainError> remove(std::string_view service, std::string_view user) override {
        const std::string service_text(service);
        const std::string user_text(user);
        BoundedOperation operation(wait_);
        FOLIMAR_TRY(find_entry(operation, service_text, user_text));
        return operation.run(
            [&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
                secret_password_clear(schema(), cancellable, done, data, "service", service_text.c_str(),
                                      "user", user_text.c_str(), end_of_attributes);
            },
            [this](GAsyncResult* result) -> Result<void, KeychainError> {
                GError* error = nullptr;
                const gboolean removed = secret_password_clear_finish(result, &error);
                if (error) return Unexpected(take_error(error, wait_));
                if (!removed) return Unexpected(missing_entry());
                return {};
            });
    }

private:
    struct Entry {
        Service service;
        std::string unlocked_path;  // the entry's first unlocked item
    };

    // A search, not a lookup: a lookup gives no secret and no error for a
    // locked entry, which would read as a logout. Nothing is unlocked here,
    // since that would wait on a prompt. Fails as missing when there is no
    // item, and as locked when every item is.
    Result<Entry, KeychainError> find_entry(BoundedOperation& operation, const std::string& service,
                                            const std::string& user) {
        const auto connect = [](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
            secret_service_get(SECRET_SERVICE_NONE, cancellable, done, data);
        };
        const auto take_service = [this](GAsyncResult* result) -> Result<Service, KeychainError> {
            GError* error = nullptr;
            Service connected(secret_service_get_finish(result, &error));
            if (error || !connected) return Unexpected(take_error(error, wait_));
            return connected;
        };
        FOLIMAR_TRY_ASSIGN(Service secrets, operation.run(connect, take_service));

        GHashTable* attributes = secret_attributes_build(schema(), "service", service.c_str(), "user",
                                                         user.c_str(), end_of_attributes);
        const auto search = [&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
            secret_service_search_for_dbus_paths(secrets.get(), schema(), attributes, cancellable, done,
                                                 data);
        };
        const auto take_paths = [&](GAsyncResult* result) -> Result<Entry, KeychainError> {
            gchar** unlocked = nullptr;
            gchar** locked = nullptr;
            GError* error = nullptr;
            secret_service_search_for_dbus_paths_finish(secrets.get(), result, &unlocked, &locked, &error);
            Result<Entry, KeychainError> found = Unexpected(missing_entry());
            if (error) {
                found = Unexpected(take_error(error, wait_));
            } else if (unlocked && unlocked[0]) {
                found = Entry{std::move(secrets), unlocked[0]};
            } else if (locked && locked[0]) {
                found = Unexpected(KeychainError{false, "the keychain is locked"});
            }
            g_strfreev(unlocked);
            g_strfreev(locked);
            return found;
        };
        auto entry = operation.run(search, take_paths);
        g_hash_table_unref(attributes);
        return entry;
    }

    std::chrono::milliseconds wait_;
};

}  // namespace

std::unique_ptr<Keychain> make_system_keychain(std::chrono::milliseconds wait) {
    return std::make_unique<SecretServiceKeychain>(wait);
}

}  // namespace folimar
