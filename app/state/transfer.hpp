#pragma once
// Export, encrypted backup, import and reset of the whole record (view "Datenbankverwaltung").
#include <optional>
#include <string>

#include "state/state.hpp"

namespace meridal {

class Core;

// How an import file ended: taken over, or the message it was refused with.
struct ImportOutcome {
    bool applied = false;
    std::string message;
};

class Transfer {
public:
    explicit Transfer(Core& core) : core_(core) {}

    json::object _exportPayload() const;
    void exportAll();
    void backupEnc();
    // Opens the file chooser; the chosen file goes to importText.
    void importAll();
    // An import file's bytes (export payload, bare record or an envelope of either).
    void importText(const std::string& bytes);
    // Takes a parsed payload over; false (and nothing changed) when it is no record.
    bool _applyImportPayload(json::value payload);
    void resetAll();
    // The reset itself, after both confirmations.
    void resetNow();

private:
    std::string dateStamp() const;
    Core& core_;
};

// JSON indented by two spaces, keys in their order.
std::string toJsonIndented(const json::value& v);

}  // namespace meridal
