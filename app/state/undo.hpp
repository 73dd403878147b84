#pragma once
// Undo and redo over snapshots of assessments, registers, documents and master data.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace meridal {

class Core;

inline constexpr std::size_t UNDO_LIMIT = 50;

class Undo {
public:
    explicit Undo(Core& core) : core_(core) {}

    // Before every discrete change of covered data.
    void pushUndo();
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
    std::size_t heldBytes() const;

    std::string snapshot() const;

private:
    void apply(const std::string& snap);
    void push(std::deque<std::string>& stack, std::string snap);
    void restore(std::deque<std::string>& from, std::deque<std::string>& to, const char* message);

    Core& core_;
    std::deque<std::string> undo_, redo_;
    bool restoring_ = false;
    std::optional<std::string> pendingEditSnap_;
    bool editSnapTaken_ = false;
};

}  // namespace meridal
