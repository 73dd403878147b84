#pragma once
// Glossary: the tooltips shared by badges and terms, and the one table of terms that the
// glossary view shows and the header search finds.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace meridal {

// The tooltip text for a key, or empty text for an unknown key.
std::string_view tipFor(std::string_view key);
// Every tooltip, for the page's one delegated tooltip source.
std::vector<std::pair<std::string, std::string>> allTips();

struct GlossEntry {
    std::string_view section;
    std::string_view term;
    std::string_view subtitle;  // may be empty
    std::string_view definition;
    std::string_view example;   // may be empty
};

// The 18 terms in view order.
const std::vector<GlossEntry>& glossaryEntries();
// The search's subtitle: the entry's own, else the name of its kind.
std::string_view glossSearchSubtitle(const GlossEntry& e);

// The glossary view.
std::string renderGlossar();

}  // namespace meridal
