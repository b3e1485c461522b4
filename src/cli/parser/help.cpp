/*
 * Builds the help, usage and version texts that the parser prints or puts into its errors, working
 * from a CommandPath and the command definitions it points to. render_help takes the arguments
 * accepted at the path's last command: the command's own, then the global ones inherited from
 * above. It turns each into an Item of prefix, spec and description. It then lays the items out
 * either as aligned one-line columns (render_section) or with each description under its spec
 * (render_full_section). The full layout is chosen only when --help was asked and some visible
 * choice argument has help on its values; otherwise -h and --help print the same text.
 */
#include "cli/parser/help.hpp"

#include <algorithm>

#include "cli/parser/concat.hpp"
#include "text/unicode.hpp"

namespace folimar::cli::parser {
namespace {

// "Usage: " is seven characters, so a newline and seven spaces start a second usage line right
// under the first line's text.
constexpr std::string_view usage_indent = "\n       ";  // under the text after "Usage: "

// One line of a help section: what stands in the left column and the
// description beside it.
struct Item {
    std::string prefix;  // "-h, " or four spaces before a long name; empty for the rest
    std::string spec;    // aligned on its own: "--help", "<SLUG>", "login"
    // The description; only described_in_full puts newlines in it, and only render_full_section
    // splits it into indented lines.
    std::string text;
};

std::string option_spec(const Arg& arg) {
    // The array has no terminator, so it is read only with an explicit length of 2; it is used
    // when the option has no long name, giving e.g. "-q".
    const char short_spec[] = {'-', arg.short_name};
    std::string spec = arg.long_name.empty() ? std::string(short_spec, 2) : concat({"--", arg.long_name});
    // Every action but set_true takes a value, so a long name "state" with value name STATE
    // becomes "--state <STATE>".
    if (arg.action != ArgAction::set_true) spec += concat({" <", arg.value_name, ">"});
    return spec;
}

std::string positional_spec(const Arg& arg, bool required) {
    // Angle brackets mark a required positional and square ones an optional one; an append
    // positional takes every remaining value, so it gets a trailing "...", e.g. "[FILE]...".
    std::string spec = required ? concat({"<", arg.value_name, ">"}) : concat({"[", arg.value_name, "]"});
    if (arg.action == ArgAction::append) spec += "...";
    return spec;
}

std::string described(const Arg& arg) {
    std::string text(arg.help);
    // Skips the joining space while the text is still empty, so a note on an argument without help
    // does not start with a space.
    const auto add = [&text](const std::string& more) {
        if (!text.empty()) text += ' ';
        text += more;
    };
    // E.g. help "Output format" with default "text" and choices text and json gives "Output format
    // [default: text] [possible values: text, json]".
    if (arg.default_value) add(concat({"[default: ", *arg.default_value, "]"}));
    if (arg.parser.kind == ValueParser::Kind::choice) add(possible_values_note(arg));
    return text;
}

bool shows_value_help(const Arg& arg) {
    // Only choice arguments with at least one value that has its own help qualify; this alone
    // decides both the full layout and the "Possible values:" block.
    if (arg.parser.kind != ValueParser::Kind::choice) return false;
    return std::any_of(arg.parser.choices.begin(), arg.parser.choices.end(),
                       [](const PossibleValue& value) { return !value.help.empty(); });
}

// The full help tells more than the summary only where a value has help.
bool has_full_help(const CommandPath& path) {
    // Inherited globals count too, so a global with value help makes the full layout available at
    // every command below it; hidden arguments are left out because they never appear in help.
    const std::vector<const Arg*> accepted = path.accepted_args();
    return std::any_of(accepted.begin(), accepted.end(),
                       [](const Arg* arg) { return !arg->hidden && shows_value_help(*arg); });
}

// The description of the full help: the help, then the notes one per line,
// then the possible values with their help, each part after a blank line.
std::string described_in_full(const Arg& arg) {
    std::string text(arg.help);
    const auto add_part = [&text](std::string_view part) {
        if (!text.empty()) text += "\n\n";
        text += part;
    };
    std::string notes;
    if (arg.default_value) notes += concat({"[default: ", *arg.default_value, "]"});
    // When the values have help, the bracketed note is dropped, because the "Possible values:"
    // block below lists every value anyway.
    if (arg.parser.kind == ValueParser::Kind::choice && !shows_value_help(arg)) {
        if (!notes.empty()) notes += '\n';
        notes += possible_values_note(arg);
    }
    if (!notes.empty()) add_part(notes);
    if (shows_value_help(arg)) {
        // Names are measured in characters with text::char_count, not bytes, so the help texts
        // line up even for non-ASCII names; e.g. names "a" and "long" give "- a:    x" and "-
        // long: y".
        std::size_t longest = 0;
        for (const PossibleValue& value : arg.parser.choices)
            longest = std::max(longest, text::char_count(value.name));
        std::string values = "Possible values:";
        for (const PossibleValue& value : arg.parser.choices) {
            values += concat({"\n- ", value.name});
            // A value without help gets neither a colon nor padding.
            if (value.help.empty()) continue;
            values += ": ";
            values.append(longest - text::char_count(value.name), ' ');
            values += value.help;
        }
        add_part(values);
    }
    return text;
}

// Each item on its own line, its description under it, a blank line
// between items.
std::string render_full_section(std::string_view heading, const std::vector<Item>& items) {
    // Ten spaces indent each description line under its spec.
    constexpr std::string_view indent = "          ";
    std::string section = concat({heading, ":"});
    for (std::size_t i = 0; i < items.size(); ++i) {
        // This newline plus the one that starts each header leaves a blank line between items.
        if (i > 0) section += '\n';
        section += concat({"\n  ", items[i].prefix, items[i].spec});
        std::string_view rest = items[i].text;
        while (!rest.empty()) {
            // find returns npos when no newline is left, and the min clamps that to the end of the
            // text.
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            const std::string_view line = rest.substr(0, end);
            // Empty description lines, from the blank-line separators of described_in_full, get no
            // indent, so no line ends in spaces.
            section += line.empty() ? std::string("\n") : concat({"\n", indent, line});
            // Drops the line and its newline; the min keeps the last line, which has no newline,
            // from going past the end.
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }
    return section;
}

std::string render_section(std::string_view heading, const std::vector<Item>& items) {
    // Descriptions start two spaces after the longest spec. Only spec is measured, because within
    // one section the prefixes are either all empty (commands, arguments) or all four characters
    // wide (options). E.g. specs "login" and "--json" give longest 6, so "login" gets 3 spaces and
    // "--json" 2.
    std::size_t longest = 2;
    for (const Item& item : items) longest = std::max(longest, text::char_count(item.spec));
    std::string section = concat({heading, ":"});
    for (const Item& item : items) {
        std::string line = concat({"  ", item.prefix, item.spec});
        line.append(longest + 2 - text::char_count(item.spec), ' ');
        line += item.text;
        // trim_end removes the padding when an item has no description.
        section += concat({"\n", text::trim_end(line)});
    }
    return section;
}

// Options all have a long name; a short one stands before it.
Item option_item(const Arg& arg) {
    // Four unterminated characters "-x, ", read with an explicit length; options without a short
    // name get four spaces instead, so their long names stay in the same column.
    const char short_spec[] = {'-', arg.short_name, ',', ' '};
    std::string prefix = arg.short_name != 0 ? std::string(short_spec, 4) : std::string("    ");
    return Item{std::move(prefix), option_spec(arg), described(arg)};
}

std::vector<Item> command_items(const Command& command) {
    std::vector<Item> items;
    for (const Command& sub : command.subcommands)
        items.push_back(Item{"", std::string(sub.name), std::string(sub.about)});
    const Command& help = help_command();
    // The built-in help command is always listed last, after the declared subcommands.
    items.push_back(Item{"", std::string(help.name), std::string(help.about)});
    return items;
}

bool needs_options_tag(const CommandPath& path) {
    // Inherited globals count here, so a command with no options of its own still shows
    // "[OPTIONS]" when a visible, optional global is accepted; required options are not covered by
    // the tag because arguments_usage writes them out.
    const std::vector<const Arg*> accepted = path.accepted_args();
    return std::any_of(accepted.begin(), accepted.end(),
                       [](const Arg* arg) { return !arg->positional && !arg->hidden && !arg->required; });
}

// The command's own part of the usage: options tag, required options and
// the positionals.
std::string arguments_usage(const CommandPath& path) {
    const Command& command = path.current();
    std::string usage;
    if (needs_options_tag(path)) usage += " [OPTIONS]";
    // Required options come only from the command's own args, in declaration order, and all of
    // them come before the positionals.
    for (const Arg& arg : command.args) {
        if (!arg.positional && !arg.hidden && arg.required) usage += concat({" ", option_spec(arg)});
    }
    for (const Arg& arg : command.args) {
        if (arg.positional && !arg.hidden) usage += concat({" ", positional_spec(arg, arg.required)});
    }
    return usage;
}

}  // namespace

std::string arg_display(const Arg& arg, bool as_required) {
    // as_required turns an optional positional's square brackets into angle brackets; options look
    // the same either way.
    return arg.positional ? positional_spec(arg, as_required || arg.required) : option_spec(arg);
}

std::string possible_values_note(const Arg& arg) {
    std::string note = "[possible values: ";
    for (std::size_t i = 0; i < arg.parser.choices.size(); ++i) {
        if (i > 0) note += ", ";
        note += arg.parser.choices[i].name;
    }
    note += "]";
    return note;
}

std::string listed_args(const std::vector<const Arg*>& args) {
    // One argument is quoted inline after a space; any other count gives a colon and one indented
    // line per argument.
    if (args.size() == 1) return concat({" '", arg_display(*args.front()), "'"});
    std::string text = ":";
    for (const Arg* arg : args) text += concat({"\n  ", arg_display(*arg)});
    return text;
}

std::string render_usage(const CommandPath& path) {
    const Command& command = path.current();
    const std::string bin = path.bin_name();
    std::string usage = concat({"Usage: ", bin, arguments_usage(path)});
    if (command.subcommands.empty()) return usage;
    // Own arguments cannot be combined with a subcommand here, so the subcommand form stands alone
    // on a second line, e.g. "Usage: folimar books [OPTIONS] <SLUG>" then "       folimar books
    // <COMMAND>".
    if (command.args_conflict_with_subcommands) {
        usage += concat({usage_indent, bin, " <COMMAND>"});
    } else if (command.subcommand_waives_required) {
        // Choosing a subcommand lifts the required arguments here, so the second line keeps the
        // options tag but drops the required options and positionals.
        usage += concat({usage_indent, bin, needs_options_tag(path) ? " [OPTIONS]" : "", " <COMMAND>"});
    } else {
        usage += command.subcommand_required ? " <COMMAND>" : " [COMMAND]";
    }
    return usage;
}

std::string render_required_usage(const CommandPath& path, std::span<const Arg* const> shown) {
    std::string usage = concat({"Usage: ", path.bin_name()});
    // Options first, then positionals, as in the full usage; each positional is shown in angle
    // brackets because it is being reported as required.
    for (const Arg* arg : shown) {
        if (!arg->positional) usage += concat({" ", option_spec(*arg)});
    }
    for (const Arg* arg : shown) {
        if (arg->positional) usage += concat({" ", positional_spec(*arg, true)});
    }
    if (path.current().subcommand_required) usage += " <COMMAND>";
    return usage;
}

std::string render_help(const CommandPath& path, HelpDetail detail) {
    const Command& command = path.current();
    // has_more is worked out whatever the detail, so the help flag's text can point to the other
    // form; full help is used only when it would differ.
    const bool has_more = has_full_help(path);
    const bool full = detail == HelpDetail::full && has_more;
    std::string help;
    if (!command.about.empty()) help += concat({command.about, "\n\n"});
    help += render_usage(path);

    std::vector<std::string> sections;
    if (!command.subcommands.empty()) sections.push_back(render_section("Commands", command_items(command)));

    std::vector<Item> arguments;
    std::vector<Item> options;
    for (const Arg* arg : path.accepted_args()) {
        if (arg->hidden) continue;
        // Positionals have no prefix; sorting on positional sends them to the Arguments section
        // and the rest to Options, in accepted_args order.
        Item item = arg->positional ? Item{"", positional_spec(*arg, arg->required), ""} : option_item(*arg);
        item.text = full ? described_in_full(*arg) : described(*arg);
        (arg->positional ? arguments : options).push_back(std::move(item));
    }
    if (command.help_flag) {
        std::string text = "Print help";
        // E.g. "Print help (see more with '--help')" under -h, and the summary hint under --help,
        // only when the two forms differ.
        if (has_more) text += full ? " (see a summary with '-h')" : " (see more with '--help')";
        options.push_back(Item{"-h, ", "--help", std::move(text)});
    }
    // --version is offered only at the top level, and only when a version is set.
    if (path.at_top() && !command.version.empty())
        options.push_back(Item{"-V, ", "--version", "Print version"});
    // Both renderers share one signature, so the conditional yields one function pointer that is
    // used for both sections.
    const auto render = full ? render_full_section : render_section;
    if (!arguments.empty()) sections.push_back(render("Arguments", arguments));
    if (!options.empty()) sections.push_back(render("Options", options));

    for (const std::string& section : sections) help += concat({"\n\n", section});
    if (!command.after_help.empty()) help += concat({"\n\n", command.after_help});
    // Trimming and then appending one newline makes the text end in exactly one newline, even when
    // the after-help text ends in blank lines.
    std::string text(text::trim_end(help));
    text += '\n';
    return text;
}

std::string version_text(const Command& top) {
    // Uses the top command's own name, not the program name taken from the command line.
    return concat({top.name, " ", top.version, "\n"});
}

}  // namespace folimar::cli::parser
