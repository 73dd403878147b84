#include "state/undo.hpp"

#include "shell/core.hpp"

namespace meridal {

std::string Undo::snapshot() const {
    auto& s = core_.state;
    json::object snap;
    snap["assessments"] = s.root["assessments"];
    snap["register"] = s.root["register"];
    snap["docs"] = s.root["docs"];
    snap["kunde"] = ensureKunde(s);
    return json::serialize(snap);
}

void Undo::push(std::deque<std::string>& stack, std::string snap) {
    stack.push_back(std::move(snap));
    while (stack.size() > UNDO_LIMIT) stack.pop_front();
}

void Undo::pushUndo() {
    if (restoring_) return;
    push(undo_, snapshot());
    redo_.clear();
    updateUndoUI();
}

void Undo::onFieldFocus() {
    if (restoring_) return;
    pendingEditSnap_ = snapshot();
    editSnapTaken_ = false;
}

void Undo::commitEditSnap() {
    if (editSnapTaken_) return;
    if (pendingEditSnap_) {
        push(undo_, std::move(*pendingEditSnap_));
        pendingEditSnap_.reset();
        redo_.clear();
        updateUndoUI();
    } else {
        pushUndo();
    }
    editSnapTaken_ = true;
}

void Undo::onFieldBlur() {
    pendingEditSnap_.reset();
    editSnapTaken_ = false;
}

void Undo::apply(const std::string& snap) {
    json::error_code ec;
    json::value v = json::parse(snap, ec);
    if (ec || !v.is_object()) return;  // a snapshot that cannot be read changes nothing
    auto& o = v.as_object();
    auto& s = core_.state;
    for (const char* f : {"assessments", "register", "docs"}) {
        auto it = o.find(f);
        s.root[f] = it != o.end() && it->value().is_object() ? it->value() : json::value(json::object());
    }
    if (auto it = o.find("kunde"); it != o.end() && it->value().is_object()) {
        s.settings()["kunde"] = it->value();
        ensureKunde(s);
    }
}

void Undo::restore(std::deque<std::string>& from, std::deque<std::string>& to, const char* message) {
    if (from.empty()) return;
    restoring_ = true;
    push(to, snapshot());
    std::string snap = std::move(from.back());
    from.pop_back();
    apply(snap);
    core_.persist.persistState();
    core_.persist.setSaveIndicator(SaveMode::Saved);
    core_.refreshAfterStateChange();
    updateUndoUI();
    restoring_ = false;
    core_.frame.toast(message);
}

void Undo::undo() { restore(undo_, redo_, "Aktion rückgängig gemacht"); }
void Undo::redo() { restore(redo_, undo_, "Aktion wiederhergestellt"); }

void Undo::updateUndoUI() { core_.frame.updateUndoUI(undo_.size(), redo_.size()); }

std::size_t Undo::heldBytes() const {
    std::size_t n = 0;
    for (const auto& s : undo_) n += s.size();
    for (const auto& s : redo_) n += s.size();
    return n;
}

}  // namespace meridal
