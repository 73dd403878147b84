#include "shell/core.hpp"

#include "shell/glossary.hpp"

namespace meridal {

Core::Core(Ports p)
    : ports(p), frame(*this), persist(*this), undo(*this), audit(*this), dataManagement(*this), requirements(*this), registers(*this), dashboard(*this), risk(*this) {
    state.root = initialState();
    frame.setView("audit", [this] { return audit.render(); }, true, [this] { audit.showRows(); });
    frame.setView("datenverwaltung", [this] { return dataManagement.render(); }, true);
    frame.setView("anforderungen", [this] { return requirements.render(); }, false);
    frame.setView("register", [this] { return registers.render(); }, false, [this] { registers.showTabRows(); });
    frame.setView("uebersicht", [this] { return dashboard.renderDashboard(); }, true);
    frame.setView("risiko", [this] { return risk.renderRisiko(); }, true, [this] { risk.mounted(); });
    // Until the supplier views land, their tab shows the register card.
    frame.setView("lieferanten", [this] { return registers.cardsHtml({27}); }, false, [this] { registers.showRows(27); });
    frame.addMenuAction("instantnis2", [this] { requirements.instantNis2(); });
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
    persist.loadDataFile([this] { init(); });
}

void Core::init() {
    persist.loadFromStorage();
    frame.renderAll();
    frame.updateOrgLine();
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
    ports.dom.ready();
}

void Core::refreshAfterStateChange() {
    frame.renderAll();
    frame.updateOrgLine();
    undo.updateUndoUI();
}

bool Core::flush() { return initialised_ ? persist.flushOnUnload() : false; }

EventResult Core::onEvent(std::string_view eventJson) {
    auto e = parseEvent(eventJson);
    if (!e) return {};
    return onEvent(*e);
}

EventResult Core::onEvent(const Event& e) {
    // Cross-cutting reactions that must not stop the event from reaching its own route.
    if (e.type == "click" && frame.menuOpen() && !e.withId("mainMenu") && !e.withData("menubtn")) frame.toggleMenu(false);
    if (e.type == "focusin" && e.withData("undoField")) undo.onFieldFocus();
    if (e.type == "blur" && e.withData("undoField")) undo.onFieldBlur();
    requirements.onAnyEvent(e);
    return router.dispatch(e);
}

}  // namespace meridal
