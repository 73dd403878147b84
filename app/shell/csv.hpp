#pragma once
// The one CSV writer (UTF-8 byte-order mark, ";" separator, CR LF, double-quote quoting) and
// the one CSV reader.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace meridal {

enum class CsvQuoting { AsNeeded, Always };

std::string csvField(std::string_view s, CsvQuoting q);
std::string csvDocument(const std::vector<std::vector<std::string>>& rows, CsvQuoting q);

// Reads CSV text: a leading byte-order mark is dropped; ";" ends a cell and LF a row, CR is
// ignored, a double quote opens a quoted part in which "" is one quote and everything else is
// literal. A quote left open at the end makes the whole text unreadable (nullopt) rather than
// swallowing the rest of the file into one cell.
std::optional<std::vector<std::vector<std::string>>> parseCSV(std::string_view text);

}  // namespace meridal
