#include "emergency/addresses.hpp"

namespace meridal {

// The authorities' own home pages: stable addresses that lead to their breach notification
// forms, which move more often than the sites do.
const std::array<NotfallBehoerde, 17> DATA_NOTFALL_LDI = {{
    {"Nordrhein-Westfalen – LDI NRW", "https://www.ldi.nrw.de/", true},
    {"Baden-Württemberg – LfDI BW", "https://www.baden-wuerttemberg.datenschutz.de/", false},
    {"Bayern (Privatwirtschaft / nicht-öffentl. Stellen) – BayLDA", "https://www.lda.bayern.de/", false},
    {"Bayern (öffentliche Stellen) – BayLfD", "https://www.datenschutz-bayern.de/", false},
    {"Berlin – BlnBDI", "https://www.datenschutz-berlin.de/", false},
    {"Brandenburg – LDA Brandenburg", "https://www.lda.brandenburg.de/", false},
    {"Bremen – LfDI Bremen", "https://www.datenschutz.bremen.de/", false},
    {"Hamburg – HmbBfDI", "https://datenschutz-hamburg.de/", false},
    {"Hessen – HBDI", "https://datenschutz.hessen.de/", false},
    {"Mecklenburg-Vorpommern – LfDI MV", "https://www.datenschutz-mv.de/", false},
    {"Niedersachsen – LfD Niedersachsen", "https://www.lfd.niedersachsen.de/", false},
    {"Rheinland-Pfalz – LfDI RLP", "https://www.datenschutz.rlp.de/", false},
    {"Saarland – UDI Saarland", "https://www.datenschutz.saarland.de/", false},
    {"Sachsen – Sächs. DSB (SDTB)", "https://www.datenschutz.sachsen.de/", false},
    {"Sachsen-Anhalt – LfD Sachsen-Anhalt", "https://datenschutz.sachsen-anhalt.de/", false},
    {"Schleswig-Holstein – ULD", "https://www.datenschutzzentrum.de/", false},
    {"Thüringen – TLfDI", "https://www.tlfdi.de/", false},
}};

}  // namespace meridal
