#include "state/audit.hpp"

#include <algorithm>
#include <set>

#include "shell/core.hpp"
#include "shell/csv.hpp"
#include "shell/dates.hpp"
#include "shell/download.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

std::string field(const json::object& e, const char* k) { return textOf(findKey(e, k)); }

struct Column {
    const char* key;
    const char* label;
};
constexpr int kRowHeight = 46;  // two lines of 13.5 px text and the padding

constexpr Column kColumns[] = {{"zeit", "Zeit"}, {"nutzer", "Nutzer"}, {"bereich", "Bereich"}, {"aktion", "Aktion"}, {"detail", "Detail"}};

const std::string& columnValue(const Audit::Row& r, const std::string& col) {
    if (col == "nutzer") return r.user;
    if (col == "bereich") return r.area;
    if (col == "aktion") return r.action;
    return r.detail;
}

}  // namespace

std::string Audit::auditUser() const {
    const auto& s = core_.state;
    const auto& st = s.settings();
    if (auto u = trim(textOf(findKey(st, "currentUser"))); !u.empty()) return u;
    if (auto* k = findKey(st, "kunde"); k && k->is_object()) {
        if (auto u = trim(textOf(findKey(k->get_object(), "ansprechpartner"))); !u.empty()) return u;
        if (auto u = trim(textOf(findKey(k->get_object(), "isb"))); !u.empty()) return u;
    }
    if (auto u = trim(osUser_); !u.empty()) return u;
    if (auto u = trim(lockOsUser_); !u.empty()) return u;
    return "lokal";
}

void Audit::auditCap() {
    auto& log = core_.state.list("auditLog");
    if (log.size() > AUDIT_MAX) log.erase(log.begin(), log.begin() + std::ptrdiff_t(log.size() - AUDIT_MAX));
}

void Audit::audit(const std::string& area, const std::string& action, const std::string& detail) {
    try {
        json::object e;
        e["ts"] = isoTimestamp(core_.ports.clock.nowMs());
        e["user"] = auditUser();
        e["area"] = area;
        e["action"] = action;
        e["detail"] = cutText(detail, 400, 397);
        auto& root = core_.state.root;
        if (!root["auditLog"].is_array()) root["auditLog"] = json::array();
        root["auditLog"].as_array().push_back(std::move(e));
        auditCap();
    } catch (...) {
        // Logging never stops the change it describes.
    }
}

void Audit::auditCoalesced(const std::string& area, const std::string& action, const std::string& detail) {
    const auto& log = core_.state.list("auditLog");
    if (!log.empty() && log.back().is_object()) {
        const auto& last = log.back().get_object();
        if (field(last, "area") == area && field(last, "action") == action && field(last, "detail") == cutText(detail, 400, 397)) {
            if (auto ts = parseIsoTimestamp(field(last, "ts"))) {
                const auto age = core_.ports.clock.nowMs() - *ts;
                if (age >= 0 && age < AUDIT_COALESCE_MS) return;
            }
        }
    }
    audit(area, action, detail);
}

std::string Audit::auditDelta(const std::string& label, const std::string& oldValue, const std::string& newValue) {
    auto shorten = [](const std::string& v) { return cutText(collapseSpaces(v), 60, 57); };
    return (label.empty() ? std::string() : label + ": ") + "„" + shorten(oldValue) + "“ → „" + shorten(newValue) + "“";
}

std::vector<Audit::Row> Audit::visibleRows() const {
    std::vector<Row> rows;
    const std::string needle = lowerDe(search);
    for (const auto& v : core_.state.list("auditLog")) {
        if (!v.is_object()) continue;
        const auto& e = v.get_object();
        Row r{&e, field(e, "ts"), {}, field(e, "user"), field(e, "area"), field(e, "action"), field(e, "detail"), 0};
        if (auto ms = parseIsoTimestamp(r.ts)) {
            r.ms = *ms;
            r.time = fmtDateTimeShort(localCivil(*ms, core_.ports.clock.utcOffsetMinutes(*ms)));
        } else {
            r.time = r.ts;  // shown as stored
        }
        if (!filterArea.empty() && r.area != filterArea) continue;
        if (!filterUser.empty() && r.user != filterUser) continue;
        if (!needle.empty() &&
            lowerDe(r.user + " " + r.area + " " + r.action + " " + r.detail + " " + r.ts).find(needle) == std::string::npos)
            continue;
        rows.push_back(std::move(r));
    }
    const std::string col = sortCol;
    const bool asc = sortAsc;
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        int c = col == "zeit" ? (a.ms < b.ms ? -1 : a.ms > b.ms ? 1 : 0) : compareDe(columnValue(a, col), columnValue(b, col));
        if (c != 0) return asc ? c < 0 : c > 0;
        return a.ms > b.ms;  // ties: newest first
    });
    return rows;
}

std::string Audit::renderResults() {
    const auto rows = visibleRows();
    const std::size_t total = core_.state.list("auditLog").size();
    Html h;
    std::string count = std::to_string(rows.size()) + " von " + std::to_string(total) + " Einträgen";
    if (rows.size() != total) count += " (gefiltert)";
    h.el("p", count + ".", {{"class", "audit-count"}});
    if (total == 0) {
        h.el("p", "Noch keine Änderungen protokolliert. Sobald Sie Eingaben vornehmen (Status, Register, Risiken, "
                  "Dokumente, Lieferanten …), erscheinen sie hier.",
             {{"class", "empty-note"}});
        return h.str();
    }
    if (rows.empty()) {
        h.el("p", "Keine Einträge für die aktuelle Filterauswahl.", {{"class", "empty-note"}});
        return h.str();
    }
    // Up to 2,000 entries: the head stays, the rows are windowed (showRows after the markup).
    h.open("div", {{"class", "audit-list"}, {"role", "table"}, {"aria-rowcount", std::to_string(rows.size())}});
    h.open("div", {{"class", "audit-grid wl-head"}, {"role", "row"}});
    for (const auto& c : kColumns) {
        std::string label = c.label;
        if (sortCol == c.key) label += sortAsc ? " ▲" : " ▼";
        h.el("span", label, {{"data-auditsort", c.key}, {"class", "sortable"}, {"role", "columnheader"},
                             {"title", "Nach dieser Spalte sortieren"}});
    }
    h.close();
    h.el("div", "", {{"id", "auditRows"}, {"class", "wl"}, {"role", "rowgroup"}});
    h.close();
    return h.str();
}

void Audit::showRows() {
    std::vector<std::string> out;
    for (const auto& r : visibleRows()) {
        Html h;
        h.open("div", {{"class", "audit-grid"}, {"role", "row"}})
            .el("span", r.time, {{"class", "nowrap"}, {"title", r.ts}})
            .el("span", r.user)
            .el("span", r.area)
            .el("span", r.action)
            .el("span", r.detail, {{"class", "audit-detail"}, {"title", r.detail}})
            .close();
        out.push_back(h.str());
    }
    core_.ports.dom.setRows("auditRows", kRowHeight, out);
}

void Audit::refreshResults() {
    core_.ports.dom.setHtml("auditResults", renderResults());
    showRows();
}

std::string Audit::render() {
    std::set<std::string> areas, users;
    for (const auto& v : core_.state.list("auditLog")) {
        if (!v.is_object()) continue;
        if (auto a = field(v.get_object(), "area"); !isBlank(a)) areas.insert(a);
        users.insert(field(v.get_object(), "user"));
    }
    auto sorted = [](const std::set<std::string>& s) {
        std::vector<std::string> v(s.begin(), s.end());
        std::sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) { return compareDe(a, b) < 0; });
        return v;
    };
    const std::string currentUser = textOf(findKey(core_.state.settings(), "currentUser"));

    Html h;
    h.open("div", {{"class", "page"}});
    h.el("h2", "📝 Änderungsprotokoll");
    h.el("p", "Das Protokoll hält fest, wer wann was geändert hat. Es wird ausschließlich lokal als Teil Ihrer Daten "
              "gespeichert (mit exportiert und verschlüsselt) und umfasst die letzten 2000 Einträge.",
         {{"class", "lead"}});
    h.open("div", {{"class", "card audit-user"}})
        .el("label", "Angemeldet als:", {{"for", "auditCurrentUser"}})
        .leaf("input", {{"type", "text"}, {"id", "auditCurrentUser"}, {"data-audituser", "1"}, {"value", currentUser},
                        {"placeholder", "Name eingeben (für neue Protokolleinträge)"}, {"autocomplete", "off"}})
        .el("span", "Wird für neue Einträge verwendet. Leer = automatisch („" + auditUser() + "“).", {{"class", "hint"}})
        .close();
    h.open("div", {{"class", "toolbar"}});
    auto select = [&](const char* label, const char* which, const char* all, const std::set<std::string>& values,
                      const std::string& chosen) {
        h.open("label", {{"class", "field"}}).el("span", label).open("select", {{"data-auditfilter", which}});
        h.el("option", all, {{"value", ""}});
        for (const auto& v : sorted(values)) {
            if (v == chosen) h.el("option", v, {{"value", v}, {"selected", ""}});
            else h.el("option", v, {{"value", v}});
        }
        h.close().close();
    };
    select("Bereich", "area", "Alle Bereiche", areas, filterArea);
    select("Nutzer", "user", "Alle Nutzer", users, filterUser);
    h.open("label", {{"class", "field grow"}})
        .el("span", "Suche")
        .leaf("input", {{"type", "search"}, {"id", "auditSearch"}, {"data-auditsearch", "1"}, {"value", search},
                        {"placeholder", "Freitext (Aktion, Detail …)"}})
        .close();
    h.el("button", "Filter zurücksetzen", {{"type", "button"}, {"class", "btn"}, {"data-auditreset", "1"}});
    h.el("button", "⬇ CSV-Export", {{"type", "button"}, {"class", "btn"}, {"data-auditexport", "1"}});
    h.el("button", "♻ Protokoll leeren", {{"type", "button"}, {"class", "btn btn-danger"}, {"data-auditclear", "1"}});
    h.close();
    h.open("div", {{"id", "auditResults"}}).rawTrusted(renderResults()).close();
    h.close();
    return h.str();
}

void Audit::exportCsv() {
    const auto rows = visibleRows();
    std::vector<std::vector<std::string>> table{{"Zeitstempel (ISO)", "Zeit", "Nutzer", "Bereich", "Aktion", "Detail"}};
    for (const auto& r : rows) table.push_back({r.ts, r.time, r.user, r.area, r.action, r.detail});
    const std::string date = isoDate(civilFromEpochMs(core_.ports.clock.nowMs()));
    downloadFile(core_, "VdS10100_Aenderungsprotokoll_" + date + ".csv", csvDocument(table, CsvQuoting::Always),
                 "text/csv;charset=utf-8");
    core_.frame.toast("Protokoll als CSV exportiert (" + std::to_string(rows.size()) + " Einträge)");
}

void Audit::clearLog() {
    const std::size_t count = core_.state.list("auditLog").size();
    if (count == 0) {
        core_.frame.toast("Protokoll ist bereits leer");
        return;
    }
    ConfirmOptions o;
    o.title = "Änderungsprotokoll leeren?";
    o.danger = true;
    o.message = "WARNUNG: Das gesamte Änderungsprotokoll (" + std::to_string(count) +
                " Einträge) wird unwiderruflich gelöscht. Dies kann nicht über „Rückgängig“ wiederhergestellt werden. "
                "Vorher ggf. als CSV exportieren.";
    o.confirmText = "Ja, Protokoll leeren";
    core_.frame.uiConfirm(o, [this] {
        const std::size_t n = core_.state.list("auditLog").size();
        core_.state.list("auditLog").clear();
        audit("System", "Protokoll geleert", std::to_string(n) + " Einträge gelöscht");
        core_.persist.saveState();
        core_.frame.renderView("audit");
        core_.frame.toast("Protokoll geleert");
    });
}

void Audit::registerRoutes(Router& r) {
    r.onData("click", "auditsort", [this](const Event&, const EventNode& n, EventResult&) {
        const std::string col = *n.get("auditsort");
        if (col == sortCol) sortAsc = !sortAsc;
        else {
            sortCol = col;
            sortAsc = col != "zeit";
        }
        refreshResults();
    });
    r.onData("change", "auditfilter", [this](const Event& e, const EventNode& n, EventResult&) {
        (*n.get("auditfilter") == "area" ? filterArea : filterUser) = e.value.value_or("");
        core_.frame.renderView("audit");
    });
    r.onData("input", "auditsearch", [this](const Event& e, const EventNode&, EventResult&) {
        search = e.value.value_or("");
        refreshResults();  // the field keeps its focus
    });
    r.onData("input", "audituser", [this](const Event& e, const EventNode&, EventResult&) {
        core_.state.settings()["currentUser"] = e.value.value_or("");
        core_.persist.debounceSave();
    });
    r.onData("click", "auditreset", [this](const Event&, const EventNode&, EventResult&) {
        filterArea.clear();
        filterUser.clear();
        search.clear();
        core_.frame.renderView("audit");
    });
    r.onData("click", "auditexport", [this](const Event&, const EventNode&, EventResult&) { exportCsv(); });
    r.onData("click", "auditclear", [this](const Event&, const EventNode&, EventResult&) { clearLog(); });
}

}  // namespace meridal
