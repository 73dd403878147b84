#pragma once
// What the BIA view's pieces (tab, rows) share.
#include <string>

namespace meridal {

constexpr int kBiaRowH = 64;  // CSS px, two lines of controls

struct BiaDim {
    const char* key;
    const char* label;
    const char* tip;
};
extern const BiaDim kBiaDims[4];
bool biaIsDim(const std::string& key);

std::string biaCssQuoted(const std::string& v);
std::string biaImpactOptionsHtml(const std::string& v, bool selectedOnly);

}  // namespace meridal
