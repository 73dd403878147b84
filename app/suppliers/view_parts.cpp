#include "suppliers/view_parts.hpp"

#include <algorithm>

#include "shell/dates.hpp"

namespace meridal {

std::string lfKategorieClass(std::string_view k) {
    if (k == LF_KATEGORIEN[1]) return "avv";
    if (k == LF_KATEGORIEN[2]) return "krit";
    return "kein";
}

std::string lfDateDE(std::string_view iso, int utcOffsetMinutes) {
    const auto ms = parseIsoTimestamp(iso);
    if (!ms) return "—";
    return fmtDateDE(localCivil(*ms, utcOffsetMinutes));
}

std::string lfAmpelColor(std::string_view a) {
    if (a == "gruen") return "#158463";
    if (a == "gelb") return "#b7791f";
    if (a == "rot") return "#c53030";
    return "#6b7280";
}

void lfAmpelDot(Html& h, std::string_view ampel, const std::string& label) {
    const std::string cls = ampel == "gruen" || ampel == "gelb" || ampel == "rot" ? std::string(ampel) : "grau";
    h.open("span", {{"class", "lf-ampel " + cls}}).el("span", "", {{"class", "lf-dot"}}).text(label).close();
}

std::string lfBar20(int score) {
    // round(score / 100 · 20), halves up, in integers.
    const int filled = std::clamp((40 * std::clamp(score, 0, 100) + 100) / 200, 0, 20);
    std::string out;
    for (int i = 0; i < 20; ++i) out += i < filled ? "█" : "▁";
    return out;
}

}  // namespace meridal
