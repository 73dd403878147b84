#include "emergency/schulung.hpp"

#include <cmath>

#include "documents/library.hpp"
#include "registers/catalogue.hpp"
#include "shell/core.hpp"
#include "shell/dates.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

constexpr std::string_view kReportKeys[] = {"compliance", "soa", "notfallplan", "gf",
                                            "lieferanten", "managementbewertung", "iso27001", "iso22301"};
constexpr std::string_view kTabKeys[] = {"anforderungen", "register", "fristen", "bia", "risiko", "lieferanten",
                                         "dokumente", "uebersicht", "glossar", "notfall", "schulung"};

template <std::size_t N>
bool oneOf(const std::string_view (&list)[N], std::string_view v) {
    for (auto k : list)
        if (k == v) return true;
    return false;
}

// The library's file name for a link target: as given, or with ".md" appended.
const LibraryDoc* docForTarget(std::string_view target) {
    if (const auto* d = libraryDocByFile(target)) return d;
    return libraryDocByFile(std::string(target) + ".md");
}

const json::object* checks(const State& s) {
    const auto* v = findKey(s.settings(), "schulungChecks");
    return v && v->is_object() ? &v->get_object() : nullptr;
}

void lmsTip(Html& h, std::string_view hint) {
    h.open("div", {{"class", "sch-tip"}})
        .text("Tipp: ")
        .text(hint)
        .text(" Umsetzbar mit dem ")
        .el("strong", "KORVANT LMS")
        .text(".")
        .close();
}

}  // namespace

std::string schulungCheckKey(std::string_view nr, std::size_t index) { return std::string(nr) + "." + std::to_string(index); }

bool schulungCheckDone(const State& s, std::string_view key) {
    const auto* o = checks(s);
    const auto* v = o ? o->if_contains(key) : nullptr;
    return v && v->is_bool() && v->get_bool();
}

int schulungTotalChecks() {
    int n = 0;
    for (const auto& m : DATA_SCHULUNG()) n += int(m.checks.size());
    return n;
}

int schulungDoneCount(const State& s) {
    int n = 0;
    for (const auto& m : DATA_SCHULUNG())
        for (std::size_t i = 0; i < m.checks.size(); ++i) n += schulungCheckDone(s, schulungCheckKey(m.nr, i)) ? 1 : 0;
    return n;
}

int schulungPercent(int done, int total) { return total <= 0 ? 0 : int(std::floor(done * 100.0 / total + 0.5)); }

bool schulungLinkValid(const SchulungLink& l, const SchulungReports& reports) {
    if (l.kind.empty() || l.label.empty()) return false;
    if (l.kind == "tab") return oneOf(kTabKeys, l.target);
    if (l.kind == "reg") return registerByNr(l.target) != nullptr;
    if (l.kind == "report") return oneOf(kReportKeys, l.target) && reports.count(l.target) && reports.find(l.target)->second;
    if (l.kind == "doc") return docForTarget(l.target) != nullptr;
    return false;
}

SchulungView::SchulungView(Core& core) : core_(core) {}

const SchulungLink* SchulungView::linkOf(std::string_view key) const {
    for (const auto& m : DATA_SCHULUNG())
        for (std::size_t i = 0; i < m.checks.size(); ++i)
            if (schulungCheckKey(m.nr, i) == key) return &m.checks[i].link;
    return nullptr;
}

std::string SchulungView::render() {
    const State& s = core_.state;
    const int total = schulungTotalChecks(), done = schulungDoneCount(s), pct = schulungPercent(done, total);
    Html h;
    h.open("div", {{"class", "page sch-page"}});

    h.open("div", {{"class", "card sch-intro"}})
        .el("div", "Schulung & Nachweise", {{"class", "sch-kicker"}})
        .el("h2", "🎓 NIS-2-Schulung & Reporting an die Geschäftsführung")
        .el("p", "Das Schulungs- und Reporting-Paket, das der ISB/CISO der Geschäftsführung liefert – und zugleich der "
                 "Nachweis, dass die Geschäftsleitung im Sinne von Art. 20 NIS-2 geschult ist. Jedes Modul endet mit "
                 "Checkpunkten nach dem Muster WAS · VON WEM · WIE OFT. Haken Sie ab, was erledigt ist; viele Checkpunkte "
                 "springen direkt zum passenden Bericht, Register oder Nachweis.")
        .open("div", {{"class", "sch-tip"}})
        .text("Tipp: Die Schulung der Beschäftigten und ihren Nachweis organisieren Sie am einfachsten mit dem ")
        .el("strong", "KORVANT LMS")
        .text(".")
        .close()
        .open("div", {{"class", "sch-actions"}})
        .el("button", "📖 Schulung ansehen", {{"type", "button"}, {"id", "btnSchulungHtml"}, {"class", "btn btn-primary"}, {"data-schulung", "open"}})
        .el("button", "📑 als PDF", {{"type", "button"}, {"id", "btnSchulungPdf"}, {"class", "btn"}, {"data-schulung", "pdf"}})
        .el("span", "Die komplette Schulung läuft als gebrandete Ansicht im Programm (scroll- und druckbar, alle 12 Module); "
                    "zusätzlich steht die PDF-Fassung (" + std::string(SCHULUNG_PDF_NAME) + ") bereit.",
            {{"class", "hint"}})
        .close()
        .close();

    h.open("div", {{"class", "card sch-progress"}})
        .el("h3", "GF-Checklisten-Fortschritt")
        .el("div", std::to_string(done) + " von " + std::to_string(total) + " Checkpunkten erledigt (" + std::to_string(pct) + "%)",
            {{"class", "sch-progress-text"}, {"data-sprogress", "1"}})
        .open("div", {{"class", "sch-bar"}})
        .el("div", "", {{"class", "sch-bar-fill"}, {"style", "width:" + std::to_string(pct) + "%"}})
        .close()
        .close();

    h.open("div", {{"class", "sch-modules"}});
    for (const auto& m : DATA_SCHULUNG()) {
        int mDone = 0;
        for (std::size_t i = 0; i < m.checks.size(); ++i) mDone += schulungCheckDone(s, schulungCheckKey(m.nr, i)) ? 1 : 0;
        const bool all = mDone == int(m.checks.size());
        Html::Attrs attrs{{"class", all ? "sch-mod done" : "sch-mod"}, {"data-smodule", m.nr}};
        if (expanded_.count(m.nr)) attrs.emplace_back("open", "");
        h.open("details", attrs)
            .open("summary", {{"data-smod", m.nr}})
            .el("span", m.nr, {{"class", "sch-nr"}})
            .open("span", {{"class", "sch-mod-head"}})
            .el("strong", m.titel)
            .el("span", m.zweck, {{"class", "sch-zweck"}})
            .close()
            .el("span", std::to_string(mDone) + "/" + std::to_string(m.checks.size()) + " erledigt",
                {{"class", all ? "sch-count done" : "sch-count"}, {"data-scount", m.nr}})
            .close();
        h.open("div", {{"class", "sch-mod-body"}});
        for (std::size_t i = 0; i < m.checks.size(); ++i) {
            const auto& c = m.checks[i];
            const std::string key = schulungCheckKey(m.nr, i);
            const bool ticked = schulungCheckDone(s, key);
            const std::string label = "Checkpunkt " + key + " als erledigt markieren";
            Html::Attrs box{{"type", "checkbox"}, {"data-scheck", key}, {"title", "Als erledigt markieren"}, {"aria-label", label}};
            if (ticked) box.emplace_back("checked", "");
            h.open("div", {{"class", ticked ? "sch-check ticked" : "sch-check"}}).leaf("input", box).open("div", {{"class", "sch-check-body"}});
            h.el("div", c.was, {{"class", "sch-was"}})
                .open("div", {{"class", "sch-meta"}})
                .open("span").el("b", "Von wem: ").text(c.vonWem).close()
                .open("span").el("b", "Wie oft: ").text(c.wieOft).close()
                .close();
            if (schulungLinkValid(c.link, reports))
                h.el("button", c.link.label, {{"type", "button"}, {"class", "btn btn-sm sch-jump"}, {"data-sjump", key},
                                              {"title", "Zum passenden Bericht/Register/Nachweis springen"}});
            if (!c.lmsHint.empty()) lmsTip(h, c.lmsHint);
            h.close().close();
        }
        h.close().close();
    }
    h.close();
    h.el("div", "", {{"id", "schulungOverlayRoot"}});
    h.close();
    std::string out = h.str();
    if (overlayOpen_) {
        // A redraw of the tab (an undo) keeps the open training view.
        const std::string root = "<div id=\"schulungOverlayRoot\"></div>";
        if (auto at = out.rfind(root); at != std::string::npos)
            out.replace(at, root.size(), "<div id=\"schulungOverlayRoot\">" + overlayHtml() + "</div>");
    }
    return out;
}

void SchulungView::setSchulungCheck(const std::string& key, bool ticked) {
    if (!linkOf(key)) return;  // not a checkpoint of the series
    core_.undo.pushUndo();
    auto& v = core_.state.settings()["schulungChecks"];
    if (!v.is_object()) v = json::object();
    if (ticked) v.as_object()[key] = true;
    else v.as_object().erase(key);
    core_.audit.audit("Schulung", ticked ? "Checkpunkt abgehakt" : "Haken entfernt", key);
    core_.persist.saveState();
    core_.frame.renderView("schulung");
}

void SchulungView::schulungJump(const SchulungLink& l) {
    if (!schulungLinkValid(l, reports)) return;
    const std::string target(l.target);
    if (l.kind == "tab") core_.frame.switchTab(target);
    else if (l.kind == "reg") core_.registers.fristJumpToRegister(target);
    else if (l.kind == "report") reports.find(target)->second();
    else if (l.kind == "doc" && jumpToDoc) {
        jumpToDoc(std::string(docForTarget(target)->file));
    }
}

void SchulungView::schulungOpenPdf() {
    if (!core_.inHost()) {
        core_.frame.openExternal(std::string(SCHULUNG_PDF_URL));
        return;
    }
    json::object args{{"name", SCHULUNG_PDF_NAME}};
    core_.ports.host.invoke("open_sibling", json::serialize(args), [this](bool ok, const std::string& v) {
        if (!ok) return core_.frame.toast("Konnte PDF nicht öffnen");
        json::error_code ec;
        const auto reply = json::parse(v, ec);
        if (!ec && reply.is_bool() && reply.get_bool()) core_.frame.toast("Schulung (PDF) wird geöffnet");
        else core_.frame.toast("PDF nicht gefunden — liegt im Download-Paket (" + std::string(SCHULUNG_PDF_NAME) + ")");
    });
}

void SchulungView::registerRoutes(Router& r) {
    r.onData("click", "sjump", [this](const Event&, const EventNode& n, EventResult& res) {
        const SchulungLink* l = linkOf(*n.get("sjump"));
        if (!l) return;
        res.preventDefault = true;
        // A jump out of the training view closes it first.
        closeSchulungHtmlView();
        schulungJump(*l);
    });
    r.onData("click", "stile", [this](const Event&, const EventNode& n, EventResult&) {
        core_.ports.dom.scrollIntoView("#sdoc-mod-" + *n.get("stile"), ScrollAlign::Start, false);
    });
    r.onData("change", "scheck", [this](const Event& e, const EventNode& n, EventResult&) {
        setSchulungCheck(*n.get("scheck"), e.checked.value_or(false));
    });
    r.onData("click", "smod", [this](const Event&, const EventNode& n, EventResult&) {
        // The browser opens or closes the module itself; remembered for the next redraw.
        const std::string nr = *n.get("smod");
        if (!expanded_.erase(nr)) expanded_.insert(nr);
    });
    r.onData("click", "schulung", [this](const Event&, const EventNode& n, EventResult&) {
        const std::string& a = *n.get("schulung");
        if (a == "open") openSchulungHtmlView();
        else if (a == "close" || a == "backdrop") closeSchulungHtmlView();
        else if (a == "print") printSchulungHtmlView();
        else if (a == "pdf") schulungOpenPdf();
    });
}

}  // namespace meridal
