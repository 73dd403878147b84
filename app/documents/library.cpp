#include "documents/library.hpp"

#include "documents/library_tables.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

bool has(const std::string& text, std::string_view needle) { return text.find(needle) != std::string::npos; }

bool wordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// Whole word in the sense of a regular-expression word boundary (ASCII word characters).
bool hasWord(const std::string& text, std::string_view word) {
    for (auto p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) {
        const bool before = p == 0 || !wordChar(text[p - 1]);
        const bool after = p + word.size() >= text.size() || !wordChar(text[p + word.size()]);
        if (before && after) return true;
    }
    return false;
}

bool any(const std::string& text, std::initializer_list<std::string_view> needles) {
    for (auto n : needles)
        if (has(text, n)) return true;
    return false;
}

}  // namespace

const std::vector<LibraryDoc>& DATA_DOCS() {
    static const std::vector<LibraryDoc> docs = [] {
        std::vector<LibraryDoc> v;
        v.reserve(data::LIBRARY_DOCS_COUNT);
        for (std::size_t i = 0; i < data::LIBRARY_DOCS_COUNT; ++i) {
            const auto& r = data::LIBRARY_DOCS[i];
            v.push_back({r.nr, r.file, r.title, r.dokumentId, r.normbezug, r.htmlLeer, r.htmlBeispiel});
        }
        return v;
    }();
    return docs;
}

const LibraryDoc* libraryDocByFile(std::string_view file) {
    for (const auto& d : DATA_DOCS())
        if (d.file == file) return &d;
    return nullptr;
}

std::string docKategorie(std::string_view title, std::string_view file) {
    const std::string t = lowerDe(std::string(title) + " " + std::string(file));
    if (has(t, "leitlinie")) return "Leitlinien";
    if (has(t, "richtlinie")) return "Richtlinien";
    if (has(t, "merkblatt")) return "Merkblätter";
    if (any(t, {"checkliste", "triage", "prüfbogen", "erhebungsbogen"})) return "Checklisten";
    if (any(t, {"risikoakzeptanz", "akzeptanz-erkl"})) return "Reports";
    if (any(t, {"verfahrensanweisung", "verfahren", "anweisung", "prozess"}) || hasWord(t, "sop")) return "Verfahren";
    if (any(t, {"kryptokonzept", "berechtigungskonzept", "datensicherungskonzept", "löschkonzept", "loeschkonzept",
                "konzept", "netzwerkplan", "netzplan", "logging", "protokollierung", "patch", "segmentierung"}))
        return "Konzepte";
    if (any(t, {"auftragsverarbeitung", "sicherheitsvereinbarung", "vereinbarung", "vertraulichkeit", "vertrag"}) ||
        hasWord(t, "nda") || hasWord(t, "avv"))
        return "Verträge";
    if (any(t, {"beschluss", "billigung"})) return "Reports";
    if (any(t, {"managementbewertung", "management-review", "auditbericht", "report", "bericht", "review"})) return "Reports";
    if (any(t, {"playbook", "runbook", "wiederanlauf", "notfallplan", "incident", "krisen", "recovery"})) return "Playbooks";
    return "Sonstige";
}

}  // namespace meridal
