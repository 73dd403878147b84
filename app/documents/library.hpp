#pragma once
// The document library: 85 ready-made documents, each as empty template and filled-in example.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace meridal {

struct LibraryDoc {
    int nr;
    std::string_view file;
    std::string_view title;
    std::string_view dokumentId;
    std::string_view normbezug;
    std::string_view html_leer;
    std::string_view html_beispiel;
};

// In library order.
const std::vector<LibraryDoc>& DATA_DOCS();
const LibraryDoc* libraryDocByFile(std::string_view file);

inline constexpr std::array<std::string_view, 10> DOC_KATEGORIE_ORDER = {
    "Leitlinien", "Richtlinien", "Merkblätter", "Checklisten", "Konzepte",
    "Verfahren", "Playbooks", "Reports", "Verträge", "Sonstige"};

// Category from the title and the key; the first matching rule wins.
std::string docKategorie(std::string_view title, std::string_view file);

}  // namespace meridal
