#pragma once
// The application core: the state record and every subsystem, wired to the ports.
#include <string_view>

#include "platform/ports.hpp"
#include "registers/view.hpp"
#include "requirements/view.hpp"
#include "risk/cockpit.hpp"
#include "risk/dashboard.hpp"
#include "shell/events.hpp"
#include "shell/frame.hpp"
#include "state/audit.hpp"
#include "state/data_management.hpp"
#include "state/persistence.hpp"
#include "state/state.hpp"
#include "state/undo.hpp"

namespace meridal {

inline constexpr const char* APP_VERSION = MERIDAL_VERSION;
inline constexpr const char* DOCUMENT_TITLE = "Meridal - NIS-2 & VdS 10100 Umsetzungsmanager";

class Core {
public:
    explicit Core(Ports p);
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    Ports ports;
    State state;
    Router router;
    Frame frame;
    Persistence persist;
    Undo undo;
    Audit audit;
    DataManagement dataManagement;
    RequirementsView requirements;
    RegistersView registers;
    DashboardView dashboard;
    RiskView risk;

    // Entry point: frame, then (in the host) the data file, then init.
    void boot();
    void init();
    EventResult onEvent(std::string_view eventJson);
    EventResult onEvent(const Event& e);
    // Window closing / page unload. True when a save is on its way to the host.
    bool flush();

    bool inHost() const { return ports.host.present(); }
    LocalTime localTime() const;
    // After undo, redo or a folder change: redraw everything that shows the record.
    void refreshAfterStateChange();
    bool initialised() const { return initialised_; }

    // Measuring hooks for the benchmark page (bench/state.mjs); they run the real code paths.
    void benchmarkLoad(std::string_view text) { loadState(state, text, localTime()); }
    bool benchmarkSave() { return persist.persistState(); }
    // Each step is a real change (one requirement's comment), recorded like a user's edit.
    std::size_t benchmarkUndo(int steps) {
        auto& a = state.field("assessments");
        for (int i = 0; i < steps; ++i) {
            undo.pushUndo();
            if (a.empty()) continue;
            auto& rec = (a.begin() + std::ptrdiff_t(std::size_t(i) % a.size()))->value();
            if (rec.is_object()) rec.as_object()["kommentar"] = "Geändert in Schritt " + std::to_string(i);
        }
        return undo.heldBytes();
    }

private:
    void registerRoutes();
    bool initialised_ = false;
};

}  // namespace meridal
