#pragma once
// The page frame: header, tabs and views, history, main menu, zoom, toast, confirmation.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace meridal {

class Core;
class Router;

struct ConfirmOptions {
    std::string title = "Bestätigung";
    std::string message;
    bool html = false;                 // message is markup from the HTML builder
    std::optional<std::string> confirmText;
    std::string cancelText = "Abbrechen";
    bool danger = false;
    std::shared_ptr<ConfirmOptions> step2;
    std::function<void()> onCancel;    // the user closed the box without confirming
};

struct ViewDef {
    std::string key;
    std::string tabLabel;              // empty: reached from the menu only
    bool rebuildOnShow = false;
    std::function<std::string()> render;  // null: the feature has not landed yet
    bool stale = true;                 // to be drawn when next shown
    std::function<void()> mounted;     // runs once the view's markup is in the document
};

class Frame {
public:
    explicit Frame(Core& core);

    void renderShell();
    // Features give their view a renderer; `rebuildOnShow` views are drawn on every display.
    void setView(const std::string& key, std::function<std::string()> render, bool rebuildOnShow,
                 std::function<void()> mounted = nullptr);
    void renderView(const std::string& key);
    void renderAll();

    void switchTab(const std::string& key);
    void navBack();
    void navFwd();
    const std::vector<std::string>& history() const { return history_; }
    int historyPos() const { return ptr_; }
    const std::string& currentView() const { return current_; }

    void toggleMenu(std::optional<bool> open = std::nullopt);
    bool menuOpen() const { return menuOpen_; }

    double getZoom() const;
    void setZoom(double z);
    void applyZoom(double z);

    void toast(const std::string& msg);

    void uiConfirm(ConfirmOptions opts, std::function<void()> onConfirm);
    bool confirmOpen() const { return confirm_ != nullptr; }
    void confirmAnswer(bool ok);

    // Other modal layers (the image view): while one is open only the dialog's keys act, and
    // Escape calls its `close`. The confirmation is always one of them.
    void addModal(std::function<bool()> isOpen, std::function<void()> close);
    bool modalOpen() const;

    // Outside the application: the system's handler in the host, a new window in a browser.
    // Web, mail and phone addresses only.
    void openExternal(const std::string& url);
    // To the clipboard, with the toast "Kopiert" or "Kopieren nicht möglich".
    void copyText(const std::string& text);

    void updateHdrMandant();
    void updateUndoUI(std::size_t undoCount, std::size_t redoCount);

    void registerRoutes(Router& r);
    // What a menu entry does when it does not just open a view.
    void addMenuAction(const std::string& action, std::function<void()> fn) { menuActions_[action] = std::move(fn); }
    const std::vector<ViewDef>& views() const { return views_; }

private:
    ViewDef* find(const std::string& key);
    void updateNavButtons();
    void enable(const std::string& selector, bool on);
    void showConfirmStage();
    std::string menuHtml() const;

    Core& core_;
    std::vector<ViewDef> views_;
    std::vector<std::string> history_;
    int ptr_ = -1;
    bool navGuard_ = false;
    std::string current_;
    bool menuOpen_ = false;
    struct PendingConfirm {
        ConfirmOptions opts;
        std::function<void()> action;
    };
    std::unique_ptr<PendingConfirm> confirm_;
    std::map<std::string, std::function<void()>> menuActions_;
    struct Modal {
        std::function<bool()> isOpen;
        std::function<void()> close;
    };
    std::vector<Modal> modals_;
};

}  // namespace meridal
