// The one place that maps events to handlers. Order matters: the first matching route wins,
// so the confirmation overlay comes first and specific attributes before general ones.
#include "shell/core.hpp"

namespace meridal {

void Core::registerRoutes() {
    frame.addModal([this] { return requirements.lightboxOpen(); }, [this] { requirements.closeLightbox(); });
    frame.addModal([this] { return schulung.htmlViewOpen(); }, [this] { schulung.closeSchulungHtmlView(); });
    frame.addModal([this] { return documents.modalOpen(); }, [this] { documents.closeDocModal(); });
    frame.addModal([this] { return enc.dialogOpen(); }, [this] { enc.closeDialog(); });
    // The encryption dialogs may lie under a confirmation, but their password fields take Enter first.
    enc.registerRoutes(router);
    frame.registerRoutes(router);  // confirmation and dialogs, tabs, history, menu, zoom, links
    search.registerRoutes(router);  // before the features' own keys: Enter and Escape in the field

    router.onData("click", "undo", [this](const Event&, const EventNode&, EventResult&) { undo.undo(); });
    router.onData("click", "redo", [this](const Event&, const EventNode&, EventResult&) { undo.redo(); });
    router.onAny("keydown", [this](const Event& e, EventResult& r) {
        const bool mod = e.ctrl || e.meta;
        if (!mod) return false;
        const std::string k = e.key;
        if ((k == "z" || k == "Z") && !e.shift) {
            // Inside a text field the field's own undo works.
            if (e.editable || undo.undoCount() == 0) return false;
            undo.undo();
            r.preventDefault = true;
            return true;
        }
        const bool redoKey = ((k == "y" || k == "Y") && !e.editable) || ((k == "z" || k == "Z") && e.shift);
        if (redoKey && undo.redoCount() > 0) {
            undo.redo();
            r.preventDefault = true;
            return true;
        }
        return false;
    });

    kiInline.registerRoutes(router);  // its panels sit inside cards, before the cards' own routes
    requirements.registerRoutes(router);
    suppliers.registerRoutes(router);
    registers.registerRoutes(router);
    notfall.registerRoutes(router);
    schulung.registerRoutes(router);
    fristen.registerRoutes(router);
    bia.registerRoutes(router);
    documents.registerRoutes(router);
    stammdaten.registerRoutes(router);
    dashboard.registerRoutes(router);
    risk.registerRoutes(router);
    start.registerRoutes(router);
    reports.registerRoutes(router);
    ki.registerRoutes(router);
    melde.registerRoutes(router);
    audit.registerRoutes(router);
    dataManagement.registerRoutes(router);
    lock.registerRoutes(router);
    fsa.registerRoutes(router);
    updates.registerRoutes(router);
    feedback.registerRoutes(router);
}

}  // namespace meridal
