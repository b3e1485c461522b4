#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/system.hpp"
#include "json/json.hpp"

namespace folimar::output {

using Writer = std::function<void(std::string_view)>;
using Row = std::vector<std::string>;
using DetailRow = std::pair<std::string, std::string>;

// Gives a writer that sends text to the system's stdout.
Writer stdout_writer(System& system);

// Writes the value as pretty JSON (two-space indent, sorted keys) and "\n".
void print_json(const Writer& write, const json::Json& value);

// Writes rows as an aligned table with a header on a terminal, as
// tab-separated lines without a header otherwise. With no rows, the empty
// message goes to stderr on a terminal and nothing is written elsewhere.
void print_table(System& system, const std::vector<std::string>& headers, std::vector<Row> rows,
                 std::string_view empty_message);

// One table line: every cell but the last padded to its width (counted in
// characters), cells joined by two spaces, trailing white space removed.
std::string format_row(const std::vector<std::size_t>& widths, const Row& cells);

// Writes "Label:" padded to the longest label plus two, then the value
// ("-" when empty), one line per pair, in one write.
void print_details(const Writer& write, const std::vector<DetailRow>& rows);

// Writes the text and "\n" to stderr.
void print_status(System& system, std::string_view text);

// A one-line cell: strings as they are, null empty, anything else as
// compact JSON; runs of white space become one space; empty gives "-".
// Other control characters show as U+FFFD, in a pipe too.
std::string cell_text(const json::Json& value);

// "$" and the amount with two decimals, from a number or a numeric string;
// "-" for anything else.
std::string money_cell(const json::Json& value);

// The first 10 characters of a timestamp (its date), "-" when absent.
std::string date_cell(const std::optional<std::string>& timestamp);

}  // namespace folimar::output
