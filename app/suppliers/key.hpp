#pragma once
// The one supplier key: the R27 name trimmed and lower-cased (German letters included), used
// by every lookup and by the load migration of the old supplier list alike.
#include <string>
#include <string_view>

#include "shell/text.hpp"

namespace meridal {

inline std::string lfKey(std::string_view name) { return lowerDe(trim(name)); }

}  // namespace meridal
