#pragma once
// Plain-language explanations for requirements that no legal obligation covers directly.
#include <cstddef>
#include <optional>
#include <string_view>

namespace meridal {

// The explanation for a requirement id, or nothing when the id has none.
std::optional<std::string_view> gapDetail(std::string_view id);
std::size_t gapDetailCount();

}  // namespace meridal
