#include "requirements/evidence.hpp"

#include "requirements/catalogue.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

const json::object* assessmentOf(const State& s, std::string_view id) {
    const json::value* all = findKey(s.root, "assessments");
    const json::value* v = all && all->is_object() ? findKey(all->get_object(), id) : nullptr;
    return v && v->is_object() ? &v->get_object() : nullptr;
}

}  // namespace

EvidenceKind classifyEvidence(const CivilDate& date, const CivilDate& today) {
    const auto d = daysBetween(today, date);
    if (d < 0) return EvidenceKind::Expired;
    if (d <= EVIDENCE_SOON_DAYS) return EvidenceKind::Soon;
    return EvidenceKind::Valid;
}

EvidenceValidity evidenceValidity(const State& s, std::string_view id, const CivilDate& today) {
    EvidenceValidity v;
    const json::object* rec = assessmentOf(s, id);
    if (!rec) return v;
    const json::value* f = findKey(*rec, EVIDENCE_FIELD);
    if (!f || !f->is_string()) return v;
    v.text = trim(std::string(f->get_string()));
    if (v.text.empty()) return v;
    v.date = parseFristDate(v.text);
    if (!v.date) return v;
    v.days = daysBetween(today, *v.date);
    v.kind = classifyEvidence(*v.date, today);
    return v;
}

EvidenceValidity evidenceValidity(const State& s, std::string_view id, std::int64_t nowMs, int utcOffsetMinutes) {
    return evidenceValidity(s, id, localDate(nowMs, utcOffsetMinutes));
}

std::string evidenceDueText(const EvidenceValidity& v) {
    if (v.kind != EvidenceKind::Soon) return {};
    if (v.days == 0) return "läuft heute ab";
    if (v.days == 1) return "läuft ab in 1 Tag";
    return "läuft ab in " + std::to_string(v.days) + " Tagen";
}

std::string evidenceBadgeText(const EvidenceValidity& v) {
    if (v.kind == EvidenceKind::Expired) return "Nachweis abgelaufen";
    if (v.kind != EvidenceKind::Soon) return {};
    return "Nachweis " + evidenceDueText(v);
}

std::optional<std::string> normaliseEvidenceDate(std::string_view typed) {
    const std::string t = trim(std::string(typed));
    if (t.empty()) return std::string();
    // Only the date itself: a note after it would be lost when the value is normalised.
    for (char c : t)
        if (!(c >= '0' && c <= '9') && c != '.' && c != '-') return std::nullopt;
    const auto d = parseFristDate(t);
    if (!d) return std::nullopt;
    return fmtDateDE(*d);
}

EvidenceCounts countEvidence(const State& s, const CivilDate& today) {
    EvidenceCounts n;
    const json::value* all = findKey(s.root, "assessments");
    if (!all || !all->is_object() || all->get_object().empty()) return n;
    for (const auto& a : anforderungen()) {
        const auto k = evidenceValidity(s, a.id, today).kind;
        n.expired += k == EvidenceKind::Expired;
        n.soon += k == EvidenceKind::Soon;
    }
    return n;
}

}  // namespace meridal
