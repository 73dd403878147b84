#pragma once
// Glossary tooltips shared by badges and the glossary view.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace meridal {

// The tooltip text for a key, or empty text for an unknown key.
std::string_view tipFor(std::string_view key);
// Every tooltip, for the page's one delegated tooltip source.
std::vector<std::pair<std::string, std::string>> allTips();

}  // namespace meridal
