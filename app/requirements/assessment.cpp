#include "requirements/assessment.hpp"

#include <algorithm>

#include "requirements/evidence.hpp"
#include "requirements/itact.hpp"
#include "requirements/names.hpp"
#include "shell/text.hpp"

namespace meridal {
std::string_view statusClass(std::string_view s) {
    if (s == "In Arbeit") return "st-arbeit";
    if (s == "Erfüllt") return "st-erfuellt";
    if (s == "Teilweise") return "st-teil";
    if (s == "Nicht erfüllt") return "st-nicht";
    if (s == "N.A.") return "st-na";
    return "st-offen";
}

bool statusComplete(std::string_view s) { return s == "Erfüllt" || s == "N.A."; }

int pct(long part, long total) {
    if (total <= 0) return 0;
    // Integer arithmetic: halves round up without floating-point surprises.
    return int((part * 200 + total) / (2 * total));
}

std::string_view nextStatus(std::string_view s) {
    for (std::size_t i = 0; i < STATUS_OPTIONS.size(); ++i)
        if (STATUS_OPTIONS[i] == s) return STATUS_OPTIONS[(i + 1) % STATUS_OPTIONS.size()];
    return "In Arbeit";
}

json::object& getAssess(State& s, std::string_view id) {
    auto& all = s.field("assessments");
    json::value& v = all[id];
    if (!v.is_object()) v = json::object{{"status", "Offen"}, {"kommentar", ""}, {"evidenz", ""}};
    auto& o = v.as_object();
    if (!o["evAttach"].is_array()) o["evAttach"] = json::array();
    if (!o["evLinks"].is_array()) o["evLinks"] = json::array();
    return o;
}

std::string statusOf(State& s, std::string_view id) {
    // A read: records are normalised where they are written, not where they are counted.
    const json::value* all = findKey(s.root, "assessments");
    const json::value* v = all && all->is_object() ? findKey(all->get_object(), id) : nullptr;
    if (!v || !v->is_object()) return "Offen";
    return textOf(findKey(v->get_object(), "status"));
}

int fulfilment(State& s, const std::vector<const Anforderung*>& list) {
    long done = 0;
    for (const auto* a : list) done += statusComplete(statusOf(s, a->id));
    return pct(done, long(list.size()));
}

bool ReqFilter::active() const {
    return !isBlank(search) || status != "alle" || verb != "alle" || tier != "alle" || nachweis == "abgelaufen" || nachweis == "bald";
}

ReqFilter ReqFilter::of(const State& s) {
    const auto& st = s.settings();
    ReqFilter f;
    auto get = [&](const char* k, const char* def) {
        const auto* v = findKey(st, k);
        return v && v->is_string() ? std::string(v->get_string()) : std::string(def);
    };
    f.status = get("filterStatus", "alle");
    f.verb = get("filterVerb", "alle");
    f.tier = get("filterTier", "alle");
    f.search = get("search", "");
    f.nachweis = get("filterNachweis", "alle");
    return f;
}

std::vector<const Anforderung*> filteredRequirements(State& s) { return filteredRequirements(s, std::nullopt); }

std::vector<const Anforderung*> filteredRequirements(State& s, const std::optional<CivilDate>& today) {
    const ReqFilter f = ReqFilter::of(s);
    const EvidenceKind wanted = f.nachweis == "abgelaufen" ? EvidenceKind::Expired
                                : f.nachweis == "bald"     ? EvidenceKind::Soon
                                                           : EvidenceKind::None;
    const std::string needle = lowerDe(trim(f.search));
    std::vector<const Anforderung*> out;
    for (const auto& a : anforderungen()) {
        if (f.verb != "alle" && a.verbindlichkeit != f.verb) continue;
        if (f.tier != "alle" && a.tier != f.tier) continue;
        if (f.status != "alle" && statusOf(s, a.id) != f.status) continue;
        if (today && wanted != EvidenceKind::None && evidenceValidity(s, a.id, *today).kind != wanted) continue;
        if (!needle.empty()) {
            const std::string hay = lowerDe(a.id + " " + a.abschnitt + " " + a.abschnitt_titel + " " + a.kapitel_titel + " " +
                                            a.control + " " + a.gruppe + " " + a.rolle + " " + a.verbindlichkeit + " " +
                                            a.tier + " " + a.map_itact);
            bool hit = hay.find(needle) != std::string::npos;
            if (!hit)
                for (const auto& cat : nis2Categories(a))
                    if (lowerDe(cat).find(needle) != std::string::npos) hit = true;
            if (!hit) continue;
        }
        out.push_back(&a);
    }
    return out;
}

std::vector<ReqGroup> groupRequirements(const State& s, const std::vector<const Anforderung*>& list) {
    return groupRequirements(s, list, !ReqFilter::of(s).active());
}

std::vector<ReqGroup> groupRequirements(const State& s, const std::vector<const Anforderung*>& list, bool withInfo) {
    const auto& st = s.settings();
    const bool nis2Group = textOf(findKey(st, "group")) == "nis2";
    const bool nis2Sort = textOf(findKey(st, "reqSort")) == "nis2";
    std::vector<ReqGroup> groups;
    auto groupFor = [&](const std::string& key) -> ReqGroup* {
        for (auto& g : groups)
            if (g.key == key) return &g;
        return nullptr;
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Anforderung& a = *list[i];
        std::string key, label;
        int pos;
        if (nis2Group) {
            key = label = nis2PrimaryGroup(a);
            pos = key == NIS2_GROUP_NONE ? 9999 : int(i);
        } else {
            key = a.kapitel + "|" + a.kapitel_titel;
            label = a.kapitel + ". " + a.kapitel_titel;
            pos = kapOrder(a.kapitel);
        }
        ReqGroup* g = groupFor(key);
        if (!g) {
            groups.push_back({key, label, pos, false, {}});
            g = &groups.back();
        }
        g->items.push_back(&a);
    }
    if (!nis2Group && withInfo) {
        for (std::string_view k : {"2", "3"}) {
            const std::string title(kapitelTitel(k));
            groups.push_back({std::string(k) + "|" + title, std::string(k) + ". " + title, kapOrder(k), true, {}});
        }
    }
    if (nis2Sort) {
        auto sortKey = [](const ReqGroup& g) {
            if (g.info) return std::string(NIS2_SORT_INFO);
            std::string best(NIS2_SORT_NONE);
            for (const auto* a : g.items) best = std::min(best, nis2SortKey(*a));
            return best;
        };
        std::vector<std::pair<std::string, ReqGroup>> keyed;
        for (auto& g : groups) keyed.emplace_back(sortKey(g), std::move(g));
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) {
            if (x.first != y.first) return x.first < y.first;
            return x.second.position < y.second.position;
        });
        groups.clear();
        for (auto& [k, g] : keyed) {
            g.items = sortRequirementsByNis2(g.items);
            groups.push_back(std::move(g));
        }
    } else if (!nis2Group) {
        std::stable_sort(groups.begin(), groups.end(), [](const ReqGroup& x, const ReqGroup& y) { return x.position < y.position; });
    }
    return groups;
}

bool groupCollapsed(const State& s, const std::string& key, bool filterActive) {
    if (filterActive) return false;
    const auto* cg = findKey(s.settings(), "collapsedGroups");
    if (!cg || !cg->is_object()) return true;
    const auto* v = findKey(cg->get_object(), key);
    return !v || !v->is_bool() || v->get_bool();
}

ReqKpis computeKpis(State& s, const std::vector<const Anforderung*>& list) {
    ReqKpis k;
    k.shown = int(list.size());
    k.total = int(anforderungen().size());
    for (const auto* a : list) {
        const std::string st = statusOf(s, a->id);
        if (statusComplete(st)) ++k.complete;
        if (st == "In Arbeit") ++k.arbeit;
        else if (st == "Teilweise") ++k.teil;
        else if (st == "Nicht erfüllt") ++k.nicht;
        else if (!statusComplete(st)) ++k.offen;  // unknown values count as open here
    }
    k.degree = pct(k.complete, k.shown);
    return k;
}

std::string withSuggestion(std::string_view evidence, std::string_view suggestion) {
    if (isBlank(evidence)) return std::string(suggestion);
    std::string e(evidence);
    while (!e.empty() && std::string_view(" \t\r\n\f\v").find(e.back()) != std::string_view::npos) e.pop_back();
    return e + "\n" + std::string(suggestion);
}

int instantNis2Apply(State& s) {
    int n = 0;
    const std::string generic(INSTANT_NIS2_EVIDENCE);
    const std::string genericNoStop = generic.substr(0, generic.size() - 1);
    for (const auto& a : anforderungen()) {
        auto& rec = getAssess(s, a.id);
        rec["status"] = "Erfüllt";
        if (!rec["kommentar"].is_string()) rec["kommentar"] = "";
        const std::string ev = trim(textOf(findKey(rec, "evidenz")));
        if (ev.empty() || ev == generic || ev == genericNoStop) {
            const std::string suggestion = nachweisSuggestion(a.id);
            rec["evidenz"] = isBlank(suggestion) ? generic : suggestion;
        }
        ++n;
    }
    return n;
}

std::vector<std::string> catalogueTiers() {
    std::vector<std::string> out;
    for (const char* t : {"Allgemein", "Basisschutz", "Mobil", "Wichtig", "Kritisch"})
        for (const auto& a : anforderungen())
            if (a.tier == t) {
                out.emplace_back(t);
                break;
            }
    for (const auto& a : anforderungen())
        if (std::find(out.begin(), out.end(), a.tier) == out.end() && !a.tier.empty()) out.push_back(a.tier);
    return out;
}

}  // namespace meridal
