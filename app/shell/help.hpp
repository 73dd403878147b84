#pragma once
// The help view "Hilfe & Info": quick start, tips, about, contact, update, legal notes.
#include <string>
#include <string_view>

namespace meridal {

inline constexpr const char* MAKER_WEBSITE = "https://www.meridal.example";
inline constexpr const char* SUPPORT_EMAIL = "support@meridal.example";

// `updateHtml`: the content of the update section's box "#hilfeUpdate" (button and the last
// result), kept by the update check so that a rebuild of the view keeps it.
std::string renderHilfe(std::string_view version, std::string_view updateHtml);

}  // namespace meridal
