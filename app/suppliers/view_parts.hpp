#pragma once
// Small pieces the supplier list, detail, questionnaire and report share.
#include <string>
#include <string_view>

#include "shell/html.hpp"
#include "suppliers/suppliers.hpp"

namespace meridal {

std::string lfKategorieClass(std::string_view kategorie);  // "kein" | "avv" | "krit"
// "DD.MM.YYYY" of a stored UTC timestamp (local day), "—" when unreadable.
std::string lfDateDE(std::string_view iso, int utcOffsetMinutes = 0);
void lfAmpelDot(Html& h, std::string_view ampel, const std::string& label);
std::string lfBar20(int score);
std::string lfAmpelColor(std::string_view ampel);

}  // namespace meridal
