#pragma once
// Undo and redo over snapshots of assessments, registers, documents and master data.
// A snapshot keeps every requirement record, register and document as its own JSON text;
// parts that did not change since the previous snapshot are shared, not copied, so that
// fifty steps over a record with many embedded images stay close to one record's size.
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace meridal {

class Core;

inline constexpr std::size_t UNDO_LIMIT = 50;

class Undo {
public:
    explicit Undo(Core& core) : core_(core) {}

    // Before every discrete change of covered data. Naming the one part the change touches
    // (a requirement record, a register, a document) lets the snapshot keep every other text.
    void pushUndo();
    void pushUndo(std::string_view field, std::string_view key);
    // The same for a step that also rewrites document metadata (review dates), which plain
    // steps leave alone: undoing it restores the metadata too.
    void pushUndoWithDocMeta();
    // Field visits: one undo step per visit of an editable field, taken before its first keystroke.
    void onFieldFocus();
    void commitEditSnap();
    void commitEditSnap(std::string_view field, std::string_view key);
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
    void record(Snapshot snap);
    static Text share(Text& last, std::string text);
    void takeSnapshot();
    void takeEditSnap();
    void restore(std::deque<Snapshot>& from, std::deque<Snapshot>& to, const char* message);

    Core& core_;
    std::deque<Snapshot> undo_, redo_;
    bool restoring_ = false;
    std::optional<Snapshot> pendingEditSnap_;
    bool editSnapTaken_ = false;
    // The newest master-data and document-metadata texts, shared while they do not change.
    Text lastKunde_, lastDocMeta_;
};

}  // namespace meridal
