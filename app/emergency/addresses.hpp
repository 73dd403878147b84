#pragma once
// Every web address of the emergency page in one table: the BSI, the federal and the state
// data protection authorities, the police. Each is shown in full, copyable, and opened only
// through the external-link opener.
#include <array>
#include <string_view>

namespace meridal {

struct NotfallBehoerde {
    std::string_view name;
    std::string_view url;
    bool highlight;
};

// State data protection authorities in display order; the first is highlighted.
extern const std::array<NotfallBehoerde, 17> DATA_NOTFALL_LDI;

// The federal addresses.
inline constexpr std::string_view NOTFALL_URL_BSI_PORTAL = "https://portal.bsi.bund.de/";
inline constexpr std::string_view NOTFALL_URL_BSI_INFO =
    "https://www.bsi.bund.de/DE/Themen/Regulierte-Wirtschaft/NIS-2-regulierte-Unternehmen/NIS-2-Meldepflicht/NIS-2-Meldepflicht.html";
inline constexpr std::string_view NOTFALL_URL_BFDI = "https://www.bfdi.bund.de/DE/Service/Anschriften/Laender/Laender-node.html";
inline constexpr std::string_view NOTFALL_URL_ZAC = "https://www.polizei.de/Polizei/DE/Einrichtungen/ZAC/zac_node.html";

}  // namespace meridal
