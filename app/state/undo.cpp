#include "state/undo.hpp"

#include <unordered_set>

#include "shell/core.hpp"
#include "state/json_write.hpp"

namespace meridal {

// The newest text stays shared while it does not change.
Undo::Text Undo::share(Text& last, std::string text) {
    if (!last || *last != text) last = std::make_shared<const std::string>(std::move(text));
    return last;
}

Undo::Snapshot Undo::snapshot(bool withDocMeta) {
    auto& s = core_.state;
    Snapshot snap;
    auto parts = [&](const char* field, std::vector<Part>& out) {
        for (auto& p : core_.texts.parts(s.root, field)) out.push_back({std::move(p.key), std::move(p.json)});
    };
    parts("assessments", snap.assessments);
    parts("register", snap.register_);
    parts("docs", snap.docs);
    snap.kunde = share(lastKunde_, toJson(ensureKunde(s)));
    if (withDocMeta) {
        const json::value& m = s.root["docMeta"];
        snap.docMeta = share(lastDocMeta_, toJson(m.is_object() ? m : json::value(json::object())));
    }
    return snap;
}

void Undo::push(std::deque<Snapshot>& stack, Snapshot snap) {
    stack.push_back(std::move(snap));
    while (stack.size() > UNDO_LIMIT) stack.pop_front();
}

void Undo::record(Snapshot snap) {
    push(undo_, std::move(snap));
    redo_.clear();
    updateUndoUI();
}

void Undo::takeSnapshot() {
    if (!restoring_) record(snapshot());
}

void Undo::pushUndo() {
    takeSnapshot();
    core_.texts.touchAll();  // what follows may change anything
}

void Undo::pushUndo(std::string_view field, std::string_view key) {
    // The entry has said what it changes, so the snapshot may take the kept texts, also the one
    // of the part that changes next (a requirement with an image: megabytes); after it the part
    // counts as changed.
    core_.texts.pure();
    takeSnapshot();
    core_.texts.touch(field, key);
}

void Undo::pushUndoWithDocMeta() {
    if (!restoring_) record(snapshot(true));
    core_.texts.touchAll();
}

void Undo::onFieldFocus() {
    if (restoring_) return;
    pendingEditSnap_ = snapshot();
    editSnapTaken_ = false;
}

void Undo::takeEditSnap() {
    if (editSnapTaken_ || restoring_) return;
    record(pendingEditSnap_ ? std::move(*pendingEditSnap_) : snapshot());
    pendingEditSnap_.reset();
    editSnapTaken_ = true;
}

void Undo::commitEditSnap() {
    takeEditSnap();
    core_.texts.touchAll();  // the field may hold anything
}

void Undo::commitEditSnap(std::string_view field, std::string_view key) {
    core_.texts.pure();  // as in pushUndo: the snapshot comes before the change
    takeEditSnap();
    core_.texts.touch(field, key);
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
    core_.texts.touchAll();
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
