// Any bytes as an imported CSV file: decoding and reading never crash, a readable text
// written back by the CSV writer reads back to the same cells, and decoded text is UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/csv.hpp"
#include "shell/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = meridal::decodeTextFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!meridal::validUtf8(text)) __builtin_trap();
    const auto rows = meridal::parseCSV(text);
    if (!rows) return 0;
    const auto again = meridal::parseCSV(meridal::csvDocument(*rows, meridal::CsvQuoting::AsNeeded));
    if (!again) __builtin_trap();
    // A row of one empty cell is an empty line, which the import skips anyway (and which a
    // last line cannot show): compare the other rows.
    auto content = [](std::vector<std::vector<std::string>> r) {
        std::erase_if(r, [](const auto& row) { return row.size() == 1 && row[0].empty(); });
        return r;
    };
    if (content(*again) != content(*rows)) __builtin_trap();
    return 0;
}
