/*
 * Builds the Context for a run from the global options and the environment. build_context
 * normalizes the host and derives the GraphQL URL from it, using the option or
 * FOLIMAR_GRAPHQL_URL. It then fills in the configuration folder and a fresh system keychain, and
 * leaves the API key unset. config_dir takes FOLIMAR_CONFIG_DIR or a platform rule, with the
 * Windows or XDG rule chosen at compile time.
 */
#include "config/build_context.hpp"

#include <utility>

#include "build_settings.hpp"
#include "config/host.hpp"
#include "context/keychain.hpp"
#include "text/unicode.hpp"

namespace folimar::config {
namespace {

bool is_set(const std::optional<std::string>& value) { return value && !value->empty(); }

std::string host_text(System& system, std::optional<std::string> option) {
    // A --host that is given but empty means the default host, and FOLIMAR_HOST is not consulted.
    // An empty FOLIMAR_HOST is skipped too.
    if (option) return option->empty() ? build::default_host : std::move(*option);
    if (auto from_env = system.env_var("FOLIMAR_HOST"); is_set(from_env)) return std::move(*from_env);
    return build::default_host;
}

// The GraphQL URL may differ from the host only when both are on this
// machine: the API key must never travel to another server.
Result<std::string> graphql_url_for(const std::string& host, std::optional<std::string> option,
                                    std::optional<std::string> from_env) {
    // The option wins over the environment even when it is empty. An empty or blank value gives
    // the default "{host}/api/graphql".
    const std::optional<std::string> given = option ? std::move(option) : std::move(from_env);
    const std::string_view text = given ? text::trim(*given) : std::string_view();
    if (text.empty()) return host + "/api/graphql";

    const auto separator = text.find("://");
    const std::size_t start = separator == std::string_view::npos ? 0 : separator + 3;
    const std::size_t slash = std::min(text.find('/', start), text.size());
    FOLIMAR_TRY_ASSIGN(const std::string origin, normalize_host(text.substr(0, slash)));

    std::string_view path = text.substr(slash);
    while (path.ends_with('/')) path.remove_suffix(1);
    if (path.find_first_of("#?\\") != std::string_view::npos) {
        return fail(usage_error("Not a valid GraphQL URL: " + std::string(text)));
    }
    // The normalized origin must equal the normalized host exactly, unless both are local.
    if (origin != host && !(is_local_host(origin) && is_local_host(host))) {
        return fail(usage_error("The GraphQL URL " + std::string(text) + " isn't on " + host +
                                ". Your API key only goes to the host it belongs to; a separate GraphQL URL is "
                                "only for a Folimar running on this machine."));
    }
    std::string url = origin;
    url += path.empty() ? std::string_view("/api/graphql") : path;
    return url;
}

}  // namespace

Result<Context> build_context(System& system, std::optional<std::string> host, std::optional<std::string> graphql_url,
                              bool json, std::shared_ptr<HttpClient> http) {
    FOLIMAR_TRY_ASSIGN(std::string normalized, normalize_host(host_text(system, std::move(host))));
    FOLIMAR_TRY_ASSIGN(std::string graphql,
                       graphql_url_for(normalized, std::move(graphql_url), system.env_var("FOLIMAR_GRAPHQL_URL")));
    // api_key stays unset here; resolve_api_key does not fill it in either.
    return Context{
        .host = std::move(normalized),
        .graphql_url = std::move(graphql),
        .config_dir = config_dir(system),
        .api_key = std::nullopt,
        .system = system,
        .http = std::move(http),
        .keychain = make_system_keychain(),
        .json = json,
    };
}

std::filesystem::path config_dir(System& system) {
    // An empty FOLIMAR_CONFIG_DIR counts as unset and falls through to the platform rule.
    if (auto dir = system.env_var("FOLIMAR_CONFIG_DIR"); is_set(dir)) return std::filesystem::path(*dir);
#ifdef _WIN32
    return windows_config_dir(system);
#else
    return xdg_config_dir(system);
#endif
}

std::filesystem::path xdg_config_dir(System& system) {
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and ignored.
    if (auto xdg = system.env_var("XDG_CONFIG_HOME");
        is_set(xdg) && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / "folimar";
    }
    if (auto home = system.env_var("HOME"); is_set(home))
        return std::filesystem::path(*home) / ".config" / "folimar";
    return std::filesystem::path(".config") / "folimar";
}

std::filesystem::path windows_config_dir(System& system) {
    if (auto appdata = system.env_var("APPDATA"); is_set(appdata)) return std::filesystem::path(*appdata) / "Folimar";
    std::optional<std::string> base = system.env_var("HOME");
    if (!base) base = system.env_var("USERPROFILE");
    // A HOME that is set but empty gives an empty base, so the result is the relative
    // "AppData/Roaming/Folimar".
    return std::filesystem::path(base.value_or(".")) / "AppData" / "Roaming" / "Folimar";
}

}  // namespace folimar::config
