#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace meridal {

// Strict RFC 4648 (standard alphabet, padded). Returns nullopt on any malformed input.
std::optional<std::string> base64Decode(std::string_view in);
std::string base64Encode(std::string_view in);
// Appends the encoding of `in` to `out`.
void base64Append(std::string& out, std::string_view in);

}  // namespace meridal
