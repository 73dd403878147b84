#include "suppliers/import.hpp"

#include "suppliers/pdf_layout.hpp"

namespace meridal {
namespace {
std::string get(const std::map<std::string, std::string>& f, const std::string& name) {
    auto it = f.find(name);
    return it == f.end() ? std::string() : it->second;
}
}  // namespace

LfExtract lfExtractFromForm(const std::map<std::string, std::string>& fields) {
    LfExtract x;
    for (const char* m : {"meta_app", "meta_supplier", "meta_mode", "meta_qset", "meta_created"})
        if (fields.count(m)) x.meta[m] = fields.at(m);
    x.mode = trim(get(fields, "meta_mode")) == "kurz" ? "kurz" : "voll";
    auto take = [&](std::string_view id, std::string_view format) {
        const std::string base = "q_" + std::string(id);
        const std::string v = get(fields, base + "_value");
        std::string ans;
        if (format == "yes_no") ans = v == "yes" ? "ja" : v == "no" ? "nein" : v == "n_a" ? "n_a" : "";
        else if (format == "text") ans = isBlank(v) ? "" : v;
        else ans = v;  // scale and select: a select answer stays the option label
        if (!ans.empty()) {
            x.answers[std::string(id)] = ans;
            ++x.answered;
        }
        const std::string c = get(fields, base + "_comment");
        if (!isBlank(c)) x.comments[std::string(id)] = c;
        ++x.questionCount;
    };
    if (x.mode == "kurz")
        for (const auto& q : DATA_LF_FRAGEN_NIS2_RESID()) take(q.id, q.format);
    else
        for (const auto& q : DATA_LIEFERANTEN_FRAGEN()) take(q.id, q.format);
    return x;
}

LfImportRefusal lfCheckImport(std::string_view status, const LfExtract& x) {
    if (status == "encrypted") return LfImportRefusal::Encrypted;
    if (status != "ok") return LfImportRefusal::Damaged;
    auto meta = [&](const char* k) {
        auto it = x.meta.find(k);
        return it == x.meta.end() ? std::string() : trim(it->second);
    };
    if (meta("meta_app") != LF_PDF_META_APP) return LfImportRefusal::Foreign;
    if (meta("meta_qset") != lfQsetFingerprint(x.mode)) return LfImportRefusal::OtherVersion;
    if (x.answered == 0) return LfImportRefusal::Nothing;
    return LfImportRefusal::None;
}

std::string lfRefusalText(LfImportRefusal r) {
    const std::string tail = " Es wurde nichts übernommen.";
    switch (r) {
        case LfImportRefusal::Damaged:
            return "Import abgelehnt: Die Datei ist kein lesbares PDF oder beschädigt." + tail;
        case LfImportRefusal::Encrypted:
            return "Import abgelehnt: Das PDF ist verschlüsselt und kann nicht zuverlässig ausgelesen werden. Bitte "
                   "lassen Sie sich das ausgefüllte Formular ohne Verschlüsselung zusenden." + tail;
        case LfImportRefusal::Foreign:
            return "Import abgelehnt: Das PDF ist kein von Meridal erzeugter Lieferanten-Fragebogen (die technische "
                   "Kennung fehlt)." + tail;
        case LfImportRefusal::OtherVersion:
            return "Import abgelehnt: Das PDF gehört zu einer anderen Fassung des Fragebogens. Bitte senden Sie dem "
                   "Lieferanten einen neu erzeugten Fragebogen." + tail;
        case LfImportRefusal::Nothing:
            return "Import abgelehnt: Im PDF wurden keine ausgefüllten Antwortfelder gefunden." + tail;
        case LfImportRefusal::None: break;
    }
    return {};
}

}  // namespace meridal
