#include "shell/core.hpp"

#include "reports/print.hpp"
#include "shell/glossary.hpp"
#include "shell/help.hpp"
#include "shell/html.hpp"

namespace meridal {

Core::Core(Ports p)
    : ports(p), frame(*this), persist(*this), undo(*this), audit(*this), dataManagement(*this), enc(*this), transfer(*this),
      lock(*this), fsa(*this), requirements(*this),
      registers(*this), notfall(*this), schulung(*this), fristen(*this), bia(*this), documents(*this), stammdaten(*this),
      dashboard(*this), risk(*this), start(*this), reports(*this), suppliers(*this), search(*this), updates(*this),
      feedback(*this), ki(*this), melde(*this), kiInline(*this) {
    state.root = initialState();
    frame.setView("audit", [this] { return audit.render(); }, true, [this] { audit.showRows(); });
    frame.setView("datenverwaltung", [this] { return dataManagement.render(); }, true);
    frame.setView("anforderungen", [this] { return requirements.render(); }, false);
    frame.setView("register", [this] { return registers.render(); }, false, [this] { registers.showTabRows(); });
    frame.setView("uebersicht", [this] { return dashboard.renderDashboard(); }, true);
    frame.setView("risiko", [this] { return risk.renderRisiko(); }, true, [this] { risk.mounted(); });
    frame.setView("lieferanten", [this] { return suppliers.render(); }, true, [this] { suppliers.mounted(); });
    frame.setView("notfall", [this] { return notfall.render(); }, true);
    frame.setView("schulung", [this] { return schulung.render(); }, true);
    frame.setView("fristen", [this] { return fristen.render(); }, true, [this] { fristen.showRows(); });
    frame.setView("bia", [this] { return bia.render(); }, true, [this] { bia.showRows(); });
    frame.setView("dokumente", [this] { return documents.render(); }, false, [this] { documents.mounted(); });
    frame.setView("stammdaten", [this] { return stammdaten.render(); }, false);
    frame.setView("start", [this] { return start.renderStart(); }, true);
    frame.setView("hilfe", [this] { return renderHilfe(APP_VERSION, hilfeUpdateHtml ? hilfeUpdateHtml() : std::string()); }, true);
    frame.setView("glossar", [] { return renderGlossar(); }, true);
    frame.setView("reporting", [this] { return reports.renderReporting(); }, false);
    // The help view's update box shows the check's button and last result on every rebuild.
    hilfeUpdateHtml = [this] { return updates.sectionHtml(); };
    frame.addMenuAction("updatecheck", [this] {
        frame.switchTab("hilfe");
        updates.checkForUpdate();
        // The update box is far down the help page: bring its status into view once laid out.
        ports.timers.start("updScroll", 90, [this] { ports.dom.scrollIntoView("#updStatus", ScrollAlign::Center, false); });
    });
    frame.addMenuAction("feedback", [this] { feedback.frOpen(); });
    frame.addModal([this] { return feedback.isOpen(); }, [this] { feedback.frClose(); });
    frame.setView("ki", [this] { return ki.render(); }, true);
    frame.addMenuAction("reset", [this] { transfer.resetAll(); });
    frame.addMenuAction("instantnis2", [this] { requirements.instantNis2(); });
    frame.addMenuAction("fristenreset", [this] { fristen.resetAllFristen(); });
    frame.addMenuAction("docsadoptall", [this] {
        frame.switchTab("dokumente");
        documents.docsAdoptAllFillConfirm();
    });
    schulung.print = [this](std::string title, std::string html) { printReport(*this, title, html); };
    schulung.jumpToDoc = [this](const std::string& file) { documents.jumpTo(file); };
    schulung.logoSvg = std::string(KORVANT_LOGO_SVG);
    notfall.notfallplanReport = [this] { reports.buildReportByAction("notfallplan"); };
    notfall.kiPanel = [this] { return melde.notfallMeldeAssistHTML(); };
    reports.providers.plan = [this](State&) { return start.reportPlan(); };
    reports.providers.suppliers = [](State& s) {
        std::vector<ReportSupplier> out;
        for (const auto& e : lfSuppliers(s)) {
            const auto latest = lfLatest(e);
            out.push_back({e.name, e.kategorie, latest ? latest->score : -1});
        }
        return out;
    };
    for (const auto& card : REPORTING_CARDS())
        schulung.reports[std::string(card.key)] = [this, key = std::string(card.key)] { reports.buildReportByAction(key); };
    // The supplier audit report needs a chosen supplier, so its training jump opens the supplier tab.
    schulung.reports["lieferanten"] = [this] { frame.switchTab("lieferanten"); };
    registerRoutes();
}

LocalTime Core::localTime() const {
    const auto now = ports.clock.nowMs();
    return {now, ports.clock.utcOffsetMinutes(now)};
}

void Core::boot() {
    ports.dom.setTitle(DOCUMENT_TITLE);
    auto tips = allTips();
    tips.emplace_back("statusCycle", "Status weiterschalten");
    ports.dom.setTips(tips);
    frame.renderShell();
    persist.loadDataFile([this] {
        enc.encGateThen(persist.bootRecordText(), [this](std::optional<std::string> plain) {
            init(std::move(plain));
            lock.acquireLockFlow();
        });
    });
}

void Core::init(std::optional<std::string> unlocked) {
    persist.loadFromStorage(std::move(unlocked));
    frame.renderAll();
    frame.updateHdrMandant();
    persist.updateHdrSaveStatus(SaveMode::Saved, std::nullopt);
    undo.updateUndoUI();
    frame.switchTab("uebersicht");
    persist.updateStoreMode();
    if (inHost()) {
        ports.host.invoke("os_user", "{}", [this](bool ok, const std::string& v) {
            if (auto u = replyText(v); ok && u) audit.setOsUser(*u);
        });
        json::object args{{"dir", persist.dataDir()}};
        ports.host.invoke("data_path", json::serialize(args), [this](bool ok, const std::string& v) {
            auto p = replyText(v);
            if (!ok || !p) return;
            persist.setAppDataPath(std::move(*p));
            persist.updateStoreMode();
        });
    }
    frame.applyZoom(frame.getZoom());
    initialised_ = true;
    fsa.fsaTryRestore();
    enc.encOfferFirstRun();
    ki.kiStartupCheck();
    ports.dom.ready();
}

void Core::refreshAfterStateChange() {
    frame.renderAll();
    frame.updateHdrMandant();
    undo.updateUndoUI();
}

bool Core::flush() {
    if (!initialised_) return false;
    // The editor's 600 ms auto-save would come too late: its text goes into the final write.
    documents.flushEditor();
    const bool sent = persist.flushOnUnload();
    lock.releaseLock();
    return sent;
}

EventResult Core::onEvent(std::string_view eventJson) {
    auto e = parseEvent(eventJson);
    if (!e) return {};
    return onEvent(*e);
}

EventResult Core::onEvent(const Event& e) {
    struct Entry {
        PartTexts& t;
        explicit Entry(PartTexts& x) : t(x) { t.beginEntry(); }
        ~Entry() { t.endEntry(); }
    } entry(texts);
    // Cross-cutting reactions that must not stop the event from reaching its own route.
    if (e.type == "click" && frame.menuOpen() && !e.withId("mainMenu") && !e.withData("menubtn")) frame.toggleMenu(false);
    search.onAnyEvent(e);
    if (e.type == "focusin" && e.withData("undoField")) undo.onFieldFocus();
    if (e.type == "blur" && e.withData("undoField")) undo.onFieldBlur();
    requirements.onAnyEvent(e);
    texts.handlerStarts();
    const EventResult r = router.dispatch(e);
    if (!r.handled) texts.pure();  // no route: nothing changed
    return r;
}

void Core::benchmarkLoad(std::string_view text) {
    loadState(state, text, localTime());
    texts.touchAll();
}

bool Core::benchmarkSave() {
    auto& a = state.field("assessments");
    if (!a.empty() && a.begin()->value().is_object()) {
        texts.touch("assessments", a.begin()->key());
        a.begin()->value().as_object()["kommentar"] = "Geändert " + std::to_string(++benchSaves_);
    }
    return persist.persistState();
}

void Core::benchmarkEncrypt(const std::string& password) { enc.benchmarkKey(password, [] {}); }

void Core::benchmarkUnlock(std::string envelope, const std::string& password) {
    benchUnlocked_ = false;
    auto env = parseEnvelope(envelope);
    if (!env) return;
    enc.unwrapWithPassword(password, *env, [this](std::optional<std::string> plain, int key) {
        if (key) ports.crypto.dropKey(key);
        if (!plain) return;
        loadState(state, *plain, localTime());
        texts.touchAll();
        benchUnlocked_ = true;
    });
}

std::size_t Core::benchmarkUndo(int steps) {
    auto& a = state.field("assessments");
    for (int i = 0; i < steps; ++i, ++benchSteps_) {
        if (a.empty()) {
            undo.pushUndo();
            continue;
        }
        auto& slot = *(a.begin() + std::ptrdiff_t(std::size_t(benchSteps_) % a.size()));
        undo.pushUndo("assessments", slot.key());
        auto& rec = slot.value();
        if (rec.is_object()) rec.as_object()["kommentar"] = "Geändert in Schritt " + std::to_string(benchSteps_);
    }
    return undo.heldBytes();
}

}  // namespace meridal
