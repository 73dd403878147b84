#include "state/undo.hpp"

#include <unordered_set>

#include "shell/core.hpp"
#include "state/json_write.hpp"

namespace meridal {

Undo::Text Undo::share(const std::string& slot, std::string text) {
    auto it = last_.find(slot);
    if (it != last_.end() && *it->second == text) return it->second;
    auto t = std::make_shared<const std::string>(std::move(text));
    last_[slot] = t;
    return t;
}

Undo::Snapshot Undo::snapshot(bool withDocMeta) {
    auto& s = core_.state;
    Snapshot snap;
    auto parts = [&](const char* field, std::vector<Part>& out) {
        const json::value& v = s.root[field];
        if (!v.is_object()) return;
        out.reserve(v.get_object().size());
        for (const auto& kv : v.get_object()) {
            std::string key(kv.key());
            out.push_back({key, share(std::string(field) + "/" + key, toJson(kv.value()))});
        }
    };
    parts("assessments", snap.assessments);
    parts("register", snap.register_);
    parts("docs", snap.docs);
    snap.kunde = share("kunde", toJson(ensureKunde(s)));
    if (withDocMeta) {
        const json::value& m = s.root["docMeta"];
        snap.docMeta = share("docMeta", toJson(m.is_object() ? m : json::value(json::object())));
    }
    return snap;
}

void Undo::push(std::deque<Snapshot>& stack, Snapshot snap) {
    stack.push_back(std::move(snap));
    while (stack.size() > UNDO_LIMIT) stack.pop_front();
}

void Undo::pushUndo() {
    if (restoring_) return;
    push(undo_, snapshot());
    redo_.clear();
    updateUndoUI();
}

void Undo::pushUndoWithDocMeta() {
    if (restoring_) return;
    push(undo_, snapshot(true));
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

void Undo::apply(const Snapshot& snap) {
    auto& s = core_.state;
    auto rebuild = [&](const char* field, const std::vector<Part>& parts) {
        json::object o;
        for (const auto& p : parts) {
            json::error_code ec;
            json::value v = json::parse(*p.json, ec);
            if (!ec) o[p.key] = std::move(v);
        }
        s.root[field] = std::move(o);
    };
    rebuild("assessments", snap.assessments);
    rebuild("register", snap.register_);
    rebuild("docs", snap.docs);
    if (snap.kunde) {
        json::error_code ec;
        json::value k = json::parse(*snap.kunde, ec);
        if (!ec && k.is_object()) {
            s.settings()["kunde"] = std::move(k);
            ensureKunde(s);
        }
    }
    if (snap.docMeta) {
        json::error_code ec;
        json::value m = json::parse(*snap.docMeta, ec);
        if (!ec && m.is_object()) s.root["docMeta"] = std::move(m);
    }
}

void Undo::restore(std::deque<Snapshot>& from, std::deque<Snapshot>& to, const char* message) {
    if (from.empty()) return;
    restoring_ = true;
    // The opposite step holds the document metadata when the restored one does.
    push(to, snapshot(from.back().docMeta != nullptr));
    Snapshot snap = std::move(from.back());
    from.pop_back();
    apply(snap);
    core_.persist.saveState();
    core_.refreshAfterStateChange();
    updateUndoUI();
    restoring_ = false;
    core_.frame.toast(message);
}

void Undo::undo() { restore(undo_, redo_, "Aktion rückgängig gemacht"); }
void Undo::redo() { restore(redo_, undo_, "Aktion wiederhergestellt"); }

void Undo::updateUndoUI() { core_.frame.updateUndoUI(undo_.size(), redo_.size()); }

std::size_t Undo::heldBytes() const {
    std::unordered_set<const std::string*> seen;
    std::size_t n = 0;
    auto count = [&](const Text& t) {
        if (t && seen.insert(t.get()).second) n += t->size();
    };
    for (const auto* stack : {&undo_, &redo_})
        for (const auto& snap : *stack) {
            for (const auto* parts : {&snap.assessments, &snap.register_, &snap.docs})
                for (const auto& p : *parts) count(p.json);
            count(snap.kunde);
            count(snap.docMeta);
        }
    return n;
}

}  // namespace meridal
