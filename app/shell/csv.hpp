#pragma once
// The one CSV writer: UTF-8 byte-order mark, ";" separator, CR LF, double-quote quoting.
#include <string>
#include <string_view>
#include <vector>

namespace meridal {

enum class CsvQuoting { AsNeeded, Always };

std::string csvField(std::string_view s, CsvQuoting q);
std::string csvDocument(const std::vector<std::vector<std::string>>& rows, CsvQuoting q);

}  // namespace meridal
