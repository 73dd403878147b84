#pragma once
// Undo and redo over snapshots of assessments, registers, documents and master data.
// A snapshot keeps every requirement record, register and document as its own JSON text;
// parts that did not change since the previous snapshot are shared, not copied, so that
// fifty steps over a record with many embedded images stay close to one record's size.
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace meridal {

class Core;

inline constexpr std::size_t UNDO_LIMIT = 50;

class Undo {
public:
    explicit Undo(Core& core) : core_(core) {}

    // Before every discrete change of covered data.
    void pushUndo();
    // The same for a step that also rewrites document metadata (review dates), which plain
    // steps leave alone: undoing it restores the metadata too.
    void pushUndoWithDocMeta();
    // Field visits: one undo step per visit of an editable field, taken before its first keystroke.
    void onFieldFocus();
    void commitEditSnap();
    void onFieldBlur();

    void undo();
    void redo();
    void updateUndoUI();

    std::size_t undoCount() const { return undo_.size(); }
    std::size_t redoCount() const { return redo_.size(); }
    bool restoring() const { return restoring_; }
    // Bytes of snapshot text held by both stacks, shared parts counted once.
    std::size_t heldBytes() const;

    using Text = std::shared_ptr<const std::string>;
    struct Part {
        std::string key;
        Text json;
    };
    struct Snapshot {
        std::vector<Part> assessments, register_, docs;
        Text kunde;
        Text docMeta;  // only in steps taken by pushUndoWithDocMeta
    };
    Snapshot snapshot(bool withDocMeta = false);

private:
    void apply(const Snapshot& snap);
    void push(std::deque<Snapshot>& stack, Snapshot snap);
    void restore(std::deque<Snapshot>& from, std::deque<Snapshot>& to, const char* message);
    Text share(const std::string& slot, std::string text);

    Core& core_;
    std::deque<Snapshot> undo_, redo_;
    bool restoring_ = false;
    std::optional<Snapshot> pendingEditSnap_;
    bool editSnapTaken_ = false;
    // The texts of the newest snapshot by slot, to share what did not change.
    std::unordered_map<std::string, Text> last_;
};

}  // namespace meridal
