#pragma once
// The application core: the state record and every subsystem, wired to the ports.
#include <string_view>

#include "assistant/melde.hpp"
#include "assistant/inline.hpp"
#include "assistant/view.hpp"
#include "emergency/notfall.hpp"
#include "emergency/schulung.hpp"
#include "bia/view.hpp"
#include "deadlines/view.hpp"
#include "documents/stammdaten.hpp"
#include "documents/view.hpp"
#include "plan/view.hpp"
#include "platform/ports.hpp"
#include "registers/view.hpp"
#include "reports/view.hpp"
#include "requirements/view.hpp"
#include "risk/cockpit.hpp"
#include "risk/dashboard.hpp"
#include "shell/events.hpp"
#include "shell/feedback.hpp"
#include "shell/frame.hpp"
#include "shell/search.hpp"
#include "shell/updates.hpp"
#include "state/audit.hpp"
#include "state/data_management.hpp"
#include "state/edit_lock.hpp"
#include "state/encryption.hpp"
#include "state/file_mode.hpp"
#include "state/transfer.hpp"
#include "state/part_texts.hpp"
#include "state/persistence.hpp"
#include "state/state.hpp"
#include "state/undo.hpp"
#include "suppliers/view.hpp"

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
    PartTexts texts;
    Router router;
    Frame frame;
    Persistence persist;
    Undo undo;
    Audit audit;
    DataManagement dataManagement;
    Encryption enc;
    Transfer transfer;
    EditLock lock;
    FileMode fsa;
    RequirementsView requirements;
    RegistersView registers;
    NotfallView notfall;
    SchulungView schulung;
    FristenView fristen;
    BiaView bia;
    DocumentsView documents;
    StammdatenView stammdaten;
    DashboardView dashboard;
    RiskView risk;
    StartView start;
    ReportsView reports;
    SuppliersView suppliers;
    GlobalSearch search;
    // The content of the help view's update box (button and last result); empty until set.
    std::function<std::string()> hilfeUpdateHtml;
    UpdateCheck updates;
    Feedback feedback;
    KiView ki;
    KiMelde melde;
    KiInline kiInline;

    // Entry point: frame, then (in the host) the data file, then init.
    void boot();
    // `unlocked`: the decrypted text of the stored envelope (from the unlock gate).
    void init(std::optional<std::string> unlocked = std::nullopt);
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
    void benchmarkLoad(std::string_view text);
    // A save as it follows a click: one requirement record changed.
    bool benchmarkSave();
    // Each step is a real change (one requirement's comment), recorded like a user's edit; the
    // page calls it once per step, so that each step is an entry of its own like a click.
    std::size_t benchmarkUndo(int steps);
    // Encryption on with a key from `password`; the page polls benchmarkEncrypted().
    void benchmarkEncrypt(const std::string& password);
    bool benchmarkEncrypted() const { return enc.active(); }
    // The unlock path: derive, decrypt and load `envelope`; the page polls benchmarkUnlocked().
    void benchmarkUnlock(std::string envelope, const std::string& password);
    bool benchmarkUnlocked() const { return benchUnlocked_; }

private:
    void registerRoutes();
    bool initialised_ = false;
    int benchSaves_ = 0;
    int benchSteps_ = 0;
    bool benchUnlocked_ = false;
};

}  // namespace meridal
