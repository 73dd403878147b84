#include "shell/search.hpp"

#include <algorithm>
#include <cstdlib>

#include "documents/library.hpp"
#include "plan/plan.hpp"
#include "registers/rows.hpp"
#include "requirements/catalogue.hpp"
#include "shell/core.hpp"
#include "shell/glossary.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

constexpr int kDebounceMs = 200;
// Texts of one hit are joined by a line feed: a one-line field never holds one, so no query
// can match across two texts.
constexpr char kSep = '\n';

struct StaticItem {
    std::string folded;
    std::size_t index;  // position in its source
};

// The catalogues are fixed program data: folded once for the lifetime of the program.
const std::vector<StaticItem>& reqIndex() {
    static const std::vector<StaticItem> idx = [] {
        std::vector<StaticItem> out;
        const auto& all = anforderungen();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto& a = all[i];
            out.push_back({lowerDe(a.control + kSep + a.abschnitt_titel + kSep + a.id + kSep + a.abschnitt), i});
        }
        return out;
    }();
    return idx;
}

const std::vector<StaticItem>& docIndex() {
    static const std::vector<StaticItem> idx = [] {
        std::vector<StaticItem> out;
        const auto& docs = DATA_DOCS();
        for (std::size_t i = 0; i < docs.size(); ++i) {
            const auto& d = docs[i];
            out.push_back({lowerDe(std::string(d.title) + kSep + std::string(d.normbezug) + kSep + std::string(d.file)), i});
        }
        return out;
    }();
    return idx;
}

const std::vector<StaticItem>& glossIndex() {
    static const std::vector<StaticItem> idx = [] {
        std::vector<StaticItem> out;
        const auto& all = glossaryEntries();
        for (std::size_t i = 0; i < all.size(); ++i)
            out.push_back({lowerDe(std::string(all[i].term) + kSep + std::string(glossSearchSubtitle(all[i]))), i});
        return out;
    }();
    return idx;
}

struct PlanItem {
    std::string folded;
    const PlanPhase* phase;
    const PlanStep* step;
};

const std::vector<PlanItem>& planIndex() {
    static const std::vector<PlanItem> idx = [] {
        std::vector<PlanItem> out;
        for (const auto& ph : projectPlan())
            for (const auto& st : ph.steps) out.push_back({lowerDe(st.title), &ph, &st});
        return out;
    }();
    return idx;
}

// A cell as the table shows it, without a copy for the usual text cell.
std::string_view cellText(const json::value& row, std::size_t col, std::string& tmp) {
    if (row.is_array() && col < row.get_array().size()) {
        const auto& v = row.get_array()[col];
        if (v.is_string()) return std::string_view(v.get_string());
    }
    tmp = regCell(row, col);
    return tmp;
}

std::size_t cellCount(const json::value& row) { return row.is_array() ? row.get_array().size() : 0; }

bool sameCells(const std::vector<std::string>& cells, const json::value& row, std::string& tmp) {
    const std::size_t n = cellCount(row);
    if (n != cells.size()) return false;
    for (std::size_t c = 0; c < n; ++c)
        if (cellText(row, c, tmp) != cells[c]) return false;
    return true;
}

void add(GsGroup& g, GsHit hit) {
    if (g.hits.size() < GS_MAX_PER_GROUP) g.hits.push_back(std::move(hit));
    ++g.total;
}

}  // namespace

std::string gsHighlight(std::string_view text, std::string_view query) {
    const std::string q = lowerDe(trim(query));
    const std::string folded = lowerDe(text);
    // Positions in the folded text are positions in the text only while folding keeps lengths.
    const auto at = q.empty() || folded.size() != text.size() ? std::string::npos : folded.find(q);
    if (at == std::string::npos) return esc(text);
    return esc(text.substr(0, at)) + "<mark>" + esc(text.substr(at, q.size())) + "</mark>" + esc(text.substr(at + q.size()));
}

std::string gsFieldHtml() {
    Html h;
    h.open("div", {{"id", "gsWrap"}, {"class", "gs-wrap"}})
        .leaf("input", {{"id", "gsInput"}, {"class", "gs-input"}, {"type", "search"}, {"data-gsfield", "1"},
                        {"aria-label", "Globale Suche"}, {"placeholder", "Alles durchsuchen…"}, {"autocomplete", "off"},
                        {"spellcheck", "false"}, {"role", "combobox"}, {"aria-controls", "gsList"},
                        {"aria-expanded", "false"}, {"aria-autocomplete", "list"}})
        .el("button", "×", {{"type", "button"}, {"id", "gsClear"}, {"class", "gs-clear"}, {"data-gsclear", "1"},
                            {"aria-label", "Suche leeren"}, {"title", "Suche leeren"}})
        .el("div", "", {{"id", "gsList"}, {"class", "gs-list"}, {"role", "listbox"}, {"aria-label", "Suchergebnisse"}})
        .close();
    return h.str();
}

const std::vector<GlobalSearch::RowIndex>& GlobalSearch::registerIndex(int nr, const json::array& rows) {
    if (regIndex_.size() <= std::size_t(nr)) regIndex_.resize(std::size_t(nr) + 1);
    auto& idx = regIndex_[std::size_t(nr)];
    // Checked against the rows on every search, so the hits always reflect the data; only a
    // row whose cells changed since the last search is folded again.
    idx.resize(rows.size());
    std::string tmp;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto& ri = idx[i];
        if (sameCells(ri.cells, rows[i], tmp)) continue;
        const std::size_t n = cellCount(rows[i]);
        ri.cells.clear();
        std::string joined;
        for (std::size_t c = 0; c < n; ++c) {
            ri.cells.emplace_back(cellText(rows[i], c, tmp));
            if (c) joined += kSep;
            joined += ri.cells.back();
        }
        ri.folded = lowerDe(joined);
    }
    return idx;
}

std::vector<GsGroup> GlobalSearch::gsSearch(std::string_view query) {
    std::string q = lowerDe(trim(query));
    std::replace(q.begin(), q.end(), kSep, ' ');
    std::vector<GsGroup> out;
    if (utf8Length(q) < 2) return out;
    auto hit = [&](const std::string& folded) { return folded.find(q) != std::string::npos; };

    GsGroup req{"Anforderungen", {}, 0};
    const auto& all = anforderungen();
    for (const auto& it : reqIndex()) {
        if (!hit(it.folded)) continue;
        const auto& a = all[it.index];
        std::string sub(anzeigeNummer(a.id));
        if (!a.abschnitt_titel.empty()) sub += " · " + a.abschnitt_titel;
        add(req, {!a.control.empty() ? a.control : !a.abschnitt_titel.empty() ? a.abschnitt_titel : a.id, sub, "req", a.id});
    }

    GsGroup reg{"Register", {}, 0};
    json::value* regs = core_.state.root.if_contains("register");
    for (const auto& def : registerCatalogue()) {
        // The rows the table shows: the user's, or the examples while the register has no entry.
        const json::array* rows = nullptr;
        json::array examples;
        if (regs && regs->is_object()) {
            if (const json::value* v = regs->as_object().if_contains(regKey(def.nr))) rows = v->is_array() ? &v->get_array() : &examples;
        }
        if (!rows) {
            examples = exampleRows(def);
            rows = &examples;
        }
        const auto& idx = registerIndex(def.nr, *rows);
        std::string prefix = "R";
        prefix += std::to_string(def.nr);
        prefix += " · ";
        bool rowHit = false;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            if (!hit(idx[i].folded)) continue;
            rowHit = true;
            if (reg.hits.size() >= GS_MAX_PER_GROUP) {
                ++reg.total;
                continue;
            }
            std::string first;
            for (const auto& c : idx[i].cells)
                if (!isBlank(c)) {
                    first = trim(c);
                    break;
                }
            add(reg, {prefix + (first.empty() ? "Zeile " + std::to_string(i + 1) : first), std::string(def.name), "reg",
                      std::to_string(def.nr)});
        }
        if (rowHit) continue;
        const std::string num = std::to_string(def.nr);
        if (lowerDe(def.name).find(q) != std::string::npos || ("r" + num).find(q) != std::string::npos || num.find(q) != std::string::npos)
            add(reg, {prefix + std::string(def.name), "Register", "reg", num});
    }

    GsGroup doc{"Dokumente", {}, 0};
    const auto& docs = DATA_DOCS();
    for (const auto& it : docIndex()) {
        if (!hit(it.folded)) continue;
        const auto& d = docs[it.index];
        add(doc, {std::string(d.title.empty() ? d.file : d.title), std::string(d.normbezug.empty() ? "Vorlage" : d.normbezug), "doc",
                  std::string(d.file)});
    }

    GsGroup gloss{"Glossar", {}, 0};
    const auto& terms = glossaryEntries();
    for (const auto& it : glossIndex()) {
        if (!hit(it.folded)) continue;
        const auto& e = terms[it.index];
        add(gloss, {std::string(e.term), std::string(glossSearchSubtitle(e)), "gloss", std::string(e.term)});
    }

    GsGroup plan{"Projektplan", {}, 0};
    for (const auto& it : planIndex())
        if (hit(it.folded)) add(plan, {it.step->title, it.phase->title, "plan", it.step->key});

    for (auto* g : {&req, &reg, &doc, &gloss, &plan})
        if (g->total) out.push_back(std::move(*g));
    return out;
}

void GlobalSearch::gsOnInput(const std::string& value) {
    value_ = value;
    core_.ports.dom.setClass("#gsWrap", "has-text", !value.empty());
    pending_ = true;
    core_.ports.timers.start("gsSearch", kDebounceMs, [this] {
        pending_ = false;
        runGlobalSearch(value_);
    });
}

void GlobalSearch::runGlobalSearch(const std::string& query) {
    auto& dom = core_.ports.dom;
    const std::string q = trim(query);
    shown_.clear();
    if (utf8Length(q) < 2) {
        dom.setHtml("gsList", "");
        gsClose();
        return;
    }
    const auto groups = gsSearch(q);
    Html h;
    if (groups.empty()) {
        h.el("div", "Keine Treffer für „" + q + "“.", {{"class", "gs-empty"}});
    }
    for (const auto& g : groups) {
        h.el("div", g.name, {{"class", "gs-group"}, {"role", "presentation"}});
        for (const auto& hit : g.hits) {
            const std::string index = std::to_string(shown_.size());
            h.open("button", {{"type", "button"}, {"class", "gs-hit"}, {"role", "option"}, {"data-gsgo", index}})
                .open("span", {{"class", "gs-label"}})
                .rawTrusted(gsHighlight(hit.label, q))
                .close();
            if (!hit.subtitle.empty()) h.open("span", {{"class", "gs-sub"}}).rawTrusted(gsHighlight(hit.subtitle, q)).close();
            h.close();
            shown_.push_back(hit);
        }
        if (g.total > g.hits.size())
            h.el("div", "+ " + std::to_string(g.total - g.hits.size()) + " weitere…", {{"class", "gs-more"}});
    }
    dom.setHtml("gsList", h.str());
    open_ = true;
    dom.setClass("#gsList", "open", true);
    dom.setAttr("#gsInput", "aria-expanded", "true");
}

void GlobalSearch::gsClose() {
    open_ = false;
    core_.ports.dom.setClass("#gsList", "open", false);
    core_.ports.dom.setAttr("#gsInput", "aria-expanded", "false");
}

void GlobalSearch::gsClear() {
    // A search still waiting would open the list again.
    core_.ports.timers.cancel("gsSearch");
    pending_ = false;
    value_.clear();
    shown_.clear();
    core_.ports.dom.setValue("#gsInput", "");
    core_.ports.dom.setClass("#gsWrap", "has-text", false);
    core_.ports.dom.setHtml("gsList", "");
    gsClose();
}

void GlobalSearch::gsGo(const std::string& kind, const std::string& key) {
    gsClear();
    if (kind == "req") core_.requirements.dashJumpToClause(key);
    else if (kind == "reg") core_.registers.fristJumpToRegister(key);
    else if (kind == "doc") {
        // A search of the tab would hide the card.
        core_.documents.resetDocSearch();
        core_.documents.revealCard(key);
    } else if (kind == "gloss") core_.frame.switchTab("glossar");
    else if (kind == "plan") core_.frame.switchTab("start");
}

void GlobalSearch::chooseFirst() {
    if (shown_.empty()) return;
    const GsHit first = shown_.front();
    gsGo(first.kind, first.key);
}

void GlobalSearch::onAnyEvent(const Event& e) {
    if (open_ && e.type == "click" && !e.withId("gsWrap")) gsClose();
}

void GlobalSearch::registerRoutes(Router& r) {
    r.onData("input", "gsfield", [this](const Event& e, const EventNode&, EventResult&) {
        core_.texts.pure();
        gsOnInput(e.value.value_or(""));
    });
    r.onData("keydown", "gsfield", [this](const Event& e, const EventNode&, EventResult& res) {
        if (e.key == "Escape") {
            res.preventDefault = true;
            if (open_) gsClose();
            else gsClear();
        } else if (e.key == "Enter") {
            res.preventDefault = true;
            // Typed faster than the pause: search the text as it stands now.
            if (pending_) {
                core_.ports.timers.cancel("gsSearch");
                pending_ = false;
                runGlobalSearch(value_);
            }
            chooseFirst();
        }
    });
    r.onData("click", "gsclear", [this](const Event&, const EventNode&, EventResult&) {
        gsClear();
        core_.ports.dom.focus("#gsInput");
    });
    r.onData("click", "gsgo", [this](const Event&, const EventNode& n, EventResult&) {
        const std::size_t i = std::size_t(std::atoi(n.get("gsgo")->c_str()));
        if (i < shown_.size()) {
            const GsHit hit = shown_[i];
            gsGo(hit.kind, hit.key);
        }
    });
}

}  // namespace meridal
