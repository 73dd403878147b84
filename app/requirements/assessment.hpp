#pragma once
// Requirement assessment: status vocabulary, the assessment record, the fulfilment degree,
// and the filter and grouping pipeline of the requirement list. Every report reuses these.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "requirements/catalogue.hpp"
#include "shell/dates.hpp"
#include "state/state.hpp"

namespace meridal {

inline constexpr std::array<std::string_view, 6> STATUS_OPTIONS = {"Offen",     "In Arbeit",     "Erfüllt",
                                                                   "Teilweise", "Nicht erfüllt", "N.A."};
inline constexpr std::string_view INSTANT_NIS2_EVIDENCE = "Umgesetzt – Nachweis liegt vor (Instant NIS2).";

// CSS class suffix of a status ("st-offen" …); unknown statuses look like "Offen".
std::string_view statusClass(std::string_view status);
bool statusComplete(std::string_view status);
// part ÷ total × 100, halves rounded up, 0 for an empty total.
int pct(long part, long total);
// The next status of the cycle; an unknown status moves to "In Arbeit".
std::string_view nextStatus(std::string_view status);

// The only way to read an assessment: created on first read, lists completed.
json::object& getAssess(State& s, std::string_view id);
std::string statusOf(State& s, std::string_view id);
// Fulfilment degree: pct of the complete ones.
int fulfilment(State& s, const std::vector<const Anforderung*>& list);

struct ReqFilter {
    std::string status = "alle", verb = "alle", tier = "alle", search;
    std::string nachweis = "alle";  // evidence validity: "alle", "abgelaufen", "bald"
    bool active() const;
    static ReqFilter of(const State& s);
};

// The list under the stored filters. The evidence filter needs today; without it, it is ignored.
std::vector<const Anforderung*> filteredRequirements(State& s);
std::vector<const Anforderung*> filteredRequirements(State& s, const std::optional<CivilDate>& today);

struct ReqGroup {
    std::string key, label;
    int position = 0;
    bool info = false;  // definitional chapters 2 and 3: no requirements, only a note
    std::vector<const Anforderung*> items;
};
inline constexpr std::string_view INFO_GROUP_NOTE =
    "Dieses Kapitel enthält keine eigenständig prüfbaren Anforderungen (definitorischer Teil der VdS 10100).";

std::vector<ReqGroup> groupRequirements(const State& s, const std::vector<const Anforderung*>& list);
// The same with the two info chapters present or absent whatever the filter says.
std::vector<ReqGroup> groupRequirements(const State& s, const std::vector<const Anforderung*>& list, bool withInfo);
// Shown collapsed: stored true or unset, unless a filter is active.
bool groupCollapsed(const State& s, const std::string& key, bool filterActive);

struct ReqKpis {
    int shown = 0, total = 0, complete = 0, degree = 0;
    int offen = 0, arbeit = 0, teil = 0, nicht = 0;
};
ReqKpis computeKpis(State& s, const std::vector<const Anforderung*>& list);

// The evidence text after taking over a suggestion.
std::string withSuggestion(std::string_view evidence, std::string_view suggestion);
// Sets every requirement to "Erfüllt" and fills evidence nobody wrote; returns the count.
int instantNis2Apply(State& s);

// Tiers in sidebar order: the five known ones that occur, then others by appearance.
std::vector<std::string> catalogueTiers();

}  // namespace meridal
