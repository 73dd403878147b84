#include "assistant/view.hpp"

#include "assistant/gap.hpp"
#include "deadlines/ics.hpp"
#include "reports/shell.hpp"
#include "risk/evaluation.hpp"
#include "shell/dates.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {

namespace {

constexpr int kPingMs = 8000;  // a silent server must not leave "Verbinde …" forever

bool ok2xx(int status) { return status >= 200 && status < 300; }

}  // namespace

KiView::KiView(Core& core) : core_(core), call_(core.ports.httpStream) {}

std::string KiView::kiStandSummary() {
    std::vector<std::string> lines;
    try {
        const auto st = computeReportStats(core_.state);
        lines.push_back("Erfüllungsgrad: " + std::to_string(st.compl_) + "% (" + std::to_string(st.done) + "/" +
                        std::to_string(st.total) + " Anforderungen erfüllt/N.A.; " + std::to_string(st.bearbeitet) + " bearbeitet).");
    } catch (...) {
    }
    try {
        const auto r = computeRiskStats(core_.state);
        if (r.hasReg) {
            std::string l = "Restrisiken: " + std::to_string(r.hoch) + " hoch, " + std::to_string(r.mittel) + " mittel, " +
                            std::to_string(r.niedrig) + " niedrig";
            if (r.unbewertet > 0) l += ", " + std::to_string(r.unbewertet) + " unbewertet";
            lines.push_back(l + " (Risikoregister R9).");
        }
    } catch (...) {
    }
    try {
        const auto items = core_.fristen.collect();
        if (!items.empty()) {
            int overdue = 0, soon = 0;
            for (const auto& i : items) overdue += i.st.key == "overdue", soon += i.st.key == "soon";
            lines.push_back("Fristen: " + std::to_string(items.size()) + " erfasst (" + std::to_string(overdue) + " überfällig, " +
                            std::to_string(soon) + " bald fällig).");
        }
    } catch (...) {
    }
    try {
        const auto f = kiSupplierFigures(core_.state);
        if (f.count > 0)
            lines.push_back("Lieferanten (R27): " + std::to_string(f.count) + " erfasst, davon " + std::to_string(f.without.size()) +
                            " ohne Assessment.");
    } catch (...) {
    }
    try {
        const auto f = kiBiaFigures(core_.state);
        if (f.count > 0)
            lines.push_back("BIA: " + std::to_string(f.count) + " Prozesse, davon " + std::to_string(f.gaps.size()) +
                            " mit Lücken (RTO/RPO unvollständig).");
    } catch (...) {
    }
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

void KiView::kiPing(std::function<void(bool)> done) {
    auto& http = core_.ports.httpStream;
    const auto finishWith = [this, done](bool ok, std::vector<std::string> names) {
        conn_ = ok ? "ok" : "off";
        models_ = ok ? std::move(names) : std::vector<std::string>{};
        kiRefreshAffordances();
        if (done) done(ok);
    };
    if (!http.available()) return finishWith(false, {});
    const std::string base = kiBaseUrl(core_.state);
    if (!kiBaseAllowed(base)) {
        core_.frame.toast(KI_BASE_FOREIGN);
        return finishWith(false, {});
    }
    struct Ping {
        int status = 0;
        std::string body;
        bool over = false;
        int id = 0;
    };
    auto p = std::make_shared<Ping>();
    const std::string timer = "kiPing" + std::to_string(++pingSeq_);
    auto settle = [this, p, finishWith, timer](bool ok) {
        if (p->over) return;
        p->over = true;
        core_.ports.timers.cancel(timer);
        std::optional<std::vector<std::string>> names;
        if (ok && ok2xx(p->status)) names = kiModelNames(p->body);
        finishWith(names.has_value(), names ? std::move(*names) : std::vector<std::string>{});
    };
    HttpStream::Handlers h;
    h.response = [p](int s) { p->status = s; };
    h.chunk = [p](const std::string& t) { p->body += t; };
    h.end = [settle] { settle(true); };
    h.fail = [settle](HttpFailure) { settle(false); };
    p->id = http.request(base + "/api/tags", "", std::move(h));
    core_.ports.timers.start(timer, kPingMs, [this, p, settle] {
        if (p->over) return;
        core_.ports.httpStream.abort(p->id);
        settle(false);
    });
}

void KiView::kiLoadModels() {
    if (!core_.ports.httpStream.available()) return core_.frame.toast("Modell-Abruf nur in der laufenden App möglich");
    core_.frame.toast("Lade Modelle …");
    kiPing([this](bool ok) {
        core_.frame.toast(ok ? std::to_string(models_.size()) + " Modell(e) gefunden" : "Lokales KI-Modell nicht erreichbar");
    });
}

void KiView::kiTestConnection() {
    if (!core_.ports.httpStream.available()) return core_.frame.toast("Verbindungstest nur in der laufenden App möglich");
    core_.frame.toast("Teste Verbindung …");
    kiPing([this](bool ok) {
        core_.frame.toast(ok ? "Verbunden ✓ (" + std::to_string(models_.size()) + " Modelle)" : "Lokales KI-Modell nicht gefunden");
    });
}

void KiView::kiAutoConnect() {
    // Called while the tab is drawn: the request itself waits for the next timer tick.
    if (conn_ == "unknown") kiConnectNow();
}

void KiView::kiConnectNow() {
    if (connecting_ > 0 || !core_.ports.httpStream.available()) return;
    ++connecting_;
    core_.ports.timers.start("kiAuto", 0, [this] {
        kiPing([this](bool) {
            if (connecting_ > 0) --connecting_;
            redraw();
        });
    });
}

void KiView::kiStartupCheck() {
    if (conn_ != "unknown" || !core_.ports.httpStream.available() || core_.ports.httpStream.startupCheckSuppressed()) return;
    core_.ports.timers.start("kiStartup", 0, [this] {
        if (conn_ == "unknown" && connecting_ == 0) kiPing({});
    });
}

void KiView::kiRefreshAffordances() {
    auto& f = core_.frame;
    f.renderView("uebersicht");
    const std::string cur = f.currentView();
    for (const char* k : {"ki", "start", "risiko", "bia", "lieferanten", "fristen", "notfall"})
        if (cur == k) f.renderView(cur);
    // Not drawn again on show: redrawn now, or marked to be drawn when shown.
    f.renderView("anforderungen");
    core_.kiInline.refreshEditorButton();
}

void KiView::redraw() { core_.frame.renderView("ki"); }

void KiView::scrollEnd() {
    if (!history_.empty()) core_.ports.dom.scrollIntoView("#kiMsg-" + std::to_string(history_.back().uid), ScrollAlign::Nearest, false);
}

void KiView::setSetting(const std::string& field, const std::string& value) {
    if (field != "base" && field != "model" && field != "embed") return;
    auto& ki = ensureKiSettings(core_.state);
    ki[field] = trim(value);
    ensureKiSettings(core_.state);
    core_.persist.saveState();
    if (field == "base" && !kiBaseAllowed(kiBaseUrl(core_.state))) core_.frame.toast(KI_BASE_FOREIGN);
}

KiView::Message* KiView::streamingMsg() {
    if (history_.empty() || !history_.back().streaming) return nullptr;
    return &history_.back();
}

void KiView::kiSend(const std::string& question) {
    const std::string q = trim(question);
    if (q.empty() || busy_) return;
    if (!core_.ports.httpStream.available()) return core_.frame.toast("Chat nur in der laufenden App (lokales Modell) möglich");
    if (!kiBaseAllowed(kiBaseUrl(core_.state))) {
        conn_ = "off";
        models_.clear();
        core_.frame.toast(KI_BASE_FOREIGN);
        kiRefreshAffordances();
        return;
    }
    const KiContext ctx = kiBuildContext(core_.state, q, kiStandSummary(), active_ ? &*active_ : nullptr);
    std::vector<KiMessage> msgs{{"system", kiSystemPrompt()}};
    for (const auto& m : history_)
        if ((m.role == "user" || m.role == "assistant") && !m.content.empty()) msgs.push_back({m.role, m.content});
    msgs.push_back({"user", "KONTEXT:\n" + ctx.text + "\n\nFRAGE:\n" + q});
    history_.push_back({nextUid_++, "user", q, {}, false});
    history_.push_back({nextUid_++, "assistant", "", ctx.sources, true});
    active_.reset();
    busy_ = true;
    draft_.clear();
    redraw();
    scrollEnd();
    startStream(std::move(msgs));
}

void KiView::appendText(const std::string& t) {
    auto* m = streamingMsg();
    if (!m || t.empty()) return;
    m->content += t;
    core_.ports.dom.setText("#kiText-" + std::to_string(m->uid), m->content);
}

void KiView::startStream(std::vector<KiMessage> msgs) {
    const std::string model(ensureKiSettings(core_.state).at("model").get_string());
    call_.start(kiBaseUrl(core_.state) + "/api/chat", model, std::move(msgs),
                {[this](const std::string& t) { appendText(t); }, [this](const std::string& empty) { finishAnswer(empty); }});
}

void KiView::finishAnswer(const std::string& emptyText) {
    if (auto* m = streamingMsg()) {
        if (m->content.empty()) m->content = emptyText;
        m->streaming = false;
    }
    busy_ = false;
    redraw();
    scrollEnd();
}

void KiView::kiAbort() {
    if (!busy_) return;
    call_.abort();
    if (auto* m = streamingMsg()) {
        m->content = m->content.empty() ? "Abgebrochen." : m->content + " … (abgebrochen)";
        m->streaming = false;
    }
    busy_ = false;
    redraw();
    scrollEnd();
}

void KiView::kiDeleteMsg(std::size_t index) {
    if (index >= history_.size()) return;
    if (history_[index].streaming) return core_.frame.toast("Antwort wird noch erzeugt — bitte abwarten");
    history_.erase(history_.begin() + std::ptrdiff_t(index));
    core_.frame.toast("Nachricht gelöscht");
    redraw();
}

void KiView::kiHistoryClear() {
    if (busy_) return core_.frame.toast("Antwort wird noch erzeugt — bitte abwarten");
    if (history_.empty()) return core_.frame.toast("Verlauf ist bereits leer");
    ConfirmOptions o;
    o.title = "Chat-Verlauf löschen?";
    o.message = "Gesamten Chat-Verlauf löschen? Dies kann nicht rückgängig gemacht werden.";
    o.confirmText = "Ja, löschen";
    o.danger = true;
    core_.frame.uiConfirm(std::move(o), [this] {
        if (busy_) return;
        history_.clear();
        core_.frame.toast("Verlauf geleert");
        redraw();
    });
}

void KiView::kiCopyAnswer(std::size_t index) {
    if (index >= history_.size() || history_[index].content.empty()) return;
    core_.ports.clipboard.copyText(history_[index].content, [this](bool ok) {
        core_.frame.toast(ok ? "Antwort kopiert" : "Kopieren nicht möglich");
    });
}

void KiView::kiSaveAnswerAsDoc(std::size_t index) {
    if (index >= history_.size() || history_[index].role != "assistant" || history_[index].streaming ||
        history_[index].content.empty())
        return;
    auto& s = core_.state;
    const auto now = core_.ports.clock.nowMs();
    const auto lt = core_.localTime();
    std::string key = "custom-ki-" + base36(std::uint64_t(now < 0 ? 0 : now)) + ".html";
    // Two saves within one millisecond must not share a key.
    for (int n = 2; s.field("docs").contains(key); ++n)
        key = "custom-ki-" + base36(std::uint64_t(now < 0 ? 0 : now)) + "-" + std::to_string(n) + ".html";
    const std::string title = "KI-Entwurf " + fmtDateDE(localCivil(lt.nowMs, lt.utcOffsetMinutes));
    std::string body;
    for (char c : esc(history_[index].content)) body += c == '\n' ? std::string("<br>") : std::string(1, c);
    const std::string html = "<h1>" + esc(title) + "</h1><p><em>" + esc(KI_DISCLAIMER) + "</em></p><p>" + body + "</p>";
    const std::string ts = isoTimestamp(now);
    core_.undo.pushUndo();
    s.list("customDocs").push_back(json::object{{"key", key}, {"title", title}, {"updated", ts}});
    s.field("docs")[key] = json::object{{"html", html}, {"updated", ts}};
    core_.audit.audit("Dokumente", "Dokument angelegt", title);
    core_.persist.saveState();
    core_.frame.toast("Als eigenes Dokument gespeichert");
    core_.frame.renderView("dokumente");
}

void KiView::kiPrefill(const std::string& text) {
    draft_ = text;
    core_.ports.dom.setValue("#kiInput", text);
    core_.ports.dom.focus("#kiInput");
}

void KiView::kiJump(const std::string& kind, const std::string& value) {
    if (kind == "req") {
        core_.requirements.dashJumpToClause(value);
    } else if (kind == "reg") {
        core_.registers.fristJumpToRegister(value);
    } else if (kind == "doc") {
        core_.documents.jumpTo(value);
    } else if (kind == "tab") {
        for (const auto& v : core_.frame.views())
            if (v.key == value) return core_.frame.switchTab(value);
    }
}

}  // namespace meridal
