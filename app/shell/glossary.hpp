#pragma once
// Glossary tooltips shared by badges and the glossary view.
#include <string_view>

namespace meridal {

// The tooltip text for a key, or empty text for an unknown key.
std::string_view tipFor(std::string_view key);

}  // namespace meridal
