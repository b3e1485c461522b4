/*
 * Resolves option values to text: read_input takes all of stdin for "-" or else a whole UTF-8
 * file, and optional_text prefers the file over inline text, then trims.
 */
#include "context/argument_text.hpp"

#include "context/file_io.hpp"
#include "text/unicode.hpp"

namespace folimar {

Result<std::string> read_input(System& system, std::string_view path) {
    if (path == "-") {
        auto all = system.read_stdin();
        if (!all) return fail(general_error("Couldn't read stdin: " + all.error().message));
        return std::move(all).value();
    }
    auto content = read_text_file(std::filesystem::path(path));
    if (!content) return fail(general_error("Couldn't read " + std::string(path) + ": " + content.error().message));
    return std::move(content).value();
}

Result<std::optional<std::string>> optional_text(System& system, const std::optional<std::string>& inline_text,
                                                 const std::optional<std::string>& path) {
    std::string text;
    if (path) {
        FOLIMAR_TRY_ASSIGN(text, read_input(system, *path));
    } else if (inline_text) {
        text = *inline_text;
    }
    const std::string_view trimmed = text::trim(text);
    // With neither source given, or text such as " \n ", the trimmed view is empty and the option
    // counts as absent.
    if (trimmed.empty()) return std::optional<std::string>();
    return std::optional<std::string>(std::string(trimmed));
}

}  // namespace folimar
