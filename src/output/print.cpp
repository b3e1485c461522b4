/*
 * Turns command results into text for a person or a pipe: JSON, tables, label/value blocks and
 * single cells. print_table picks an aligned layout when stdout is a terminal and a tab-separated
 * one when it isn't, and measures cells in characters before format_row pads them. The cell
 * helpers flatten JSON to one line, format amounts as dollars and cut timestamps, so rows are
 * built from them first.
 */
#include "output/print.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "text/join.hpp"
#include "text/unicode.hpp"

namespace folimar::output {
namespace {

// Reads a decimal floating-point text the way users write amounts: sign,
// digits, point, exponent, or the words inf, infinity and nan in any case.
std::optional<double> read_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    bool negative = false;
    // from_chars accepts a minus but not a plus, so either sign is stripped here and applied at
    // the end; "+2.5" reads as 2.5.
    if (digits[0] == '+' || digits[0] == '-') {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    const std::string word = text::ascii_lower(digits);
    if (word == "inf" || word == "infinity") return negative ? -HUGE_VAL : HUGE_VAL;
    if (word == "nan") return negative ? -std::nan("") : std::nan("");
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Trailing text makes the whole amount unreadable, so "12abc" gives nothing rather than 12.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return negative ? -value : value;
}

std::string format_money(double amount) {
    if (std::isnan(amount)) return "$NaN";
    if (std::isinf(amount)) return amount < 0 ? "$-inf" : "$inf";
    // The largest finite double prints with 309 integer digits, so 400 bytes hold any finite
    // amount with its sign and two decimals.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "$%.2f", amount);
    return buffer;
}

}  // namespace

Writer stdout_writer(System& system) {
    // The writer holds a reference to system and must not outlive it.
    return [&system](std::string_view text) { system.write_stdout(text); };
}

void print_json(const Writer& write, const json::Json& value) { write(json::pretty(value) + "\n"); }

void print_table(System& system, const std::vector<std::string>& headers, std::vector<Row> rows,
                 std::string_view empty_message) {
    const bool terminal = system.stdout_is_terminal();
    if (rows.empty()) {
        // Piped output stays empty, so a consumer reads zero lines rather than a message.
        if (terminal) system.write_stderr(std::string(empty_message) + "\n");
        return;
    }
    std::string out;
    if (!terminal) {
        for (const Row& row : rows) out.append(text::join(row, "\t")).append("\n");
        system.write_stdout(out);
        return;
    }
    // Widths start at each header's length and grow to the widest cell in characters; cells past
    // the header count aren't measured.
    std::vector<std::size_t> widths(headers.size());
    for (std::size_t i = 0; i < headers.size(); ++i) widths[i] = headers[i].size();
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], text::char_count(row[i]));
        }
    }
    out.append(format_row(widths, headers)).append("\n");
    for (const Row& row : rows) out.append(format_row(widths, row)).append("\n");
    system.write_stdout(out);
}

std::string format_row(const std::vector<std::size_t>& widths, const Row& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += "  ";
        line += cells[i];
        // The last cell is never padded, nor a cell past the given widths.
        if (i + 1 < cells.size() && i < widths.size()) {
            const std::size_t length = text::char_count(cells[i]);
            if (length < widths[i]) line.append(widths[i] - length, ' ');
        }
    }
    // Trimming removes the gap left by empty trailing cells: cells {"a", ""} with widths {3, 1}
    // build "a    " and return "a".
    line.resize(text::trim_end(line).size());
    return line;
}

void print_details(const Writer& write, const std::vector<DetailRow>& rows) {
    std::size_t label_width = 0;
    for (const auto& [label, value] : rows) label_width = std::max(label_width, label.size());
    // The extra two leave room for the colon and at least one space: labels "Name" and "Email"
    // give width 7, so lines read "Name:  x" and "Email: y".
    label_width += 2;
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [label, value] = rows[i];
        if (i > 0) out += '\n';
        std::string head = label + ":";
        if (head.size() < label_width) head.append(label_width - head.size(), ' ');
        out += head;
        out += value.empty() ? "-" : value;
    }
    write(out + "\n");
}

void print_status(System& system, std::string_view text) { system.write_stderr(std::string(text) + "\n"); }

std::string cell_text(const json::Json& value) {
    std::string raw;
    if (value.is_string()) raw = value.get<std::string>();
    else if (!value.is_null()) raw = json::compact(value);
    std::string out;
    // Splitting drops leading and trailing white space and collapses inner runs: "  a\n\tb "
    // becomes "a b".
    for (std::string_view word : text::split_white_space(raw)) {
        if (!out.empty()) out += ' ';
        out += word;
    }
    // A cell keeps its control characters out of a piped table too, where
    // the console passes the rest as it is.
    return out.empty() ? "-" : text::replace_controls(out);
}

std::string money_cell(const json::Json& value) {
    if (value.is_number()) return format_money(value.get<double>());
    if (value.is_string()) {
        // Surrounding white space is trimmed first, so " 12.5 " gives "$12.50".
        if (const auto amount = read_number(text::trim(value.get_ref<const std::string&>()))) {
            return format_money(*amount);
        }
    }
    return "-";
}

std::string date_cell(const std::optional<std::string>& timestamp) {
    if (!timestamp) return "-";
    // Counting characters, not bytes, keeps a cut from landing inside a multi-byte character;
    // shorter text is returned whole.
    return std::string(text::first_chars(*timestamp, 10));
}

}  // namespace folimar::output
