#pragma once
// The "Lieferanten" tab: list, supplier detail and questionnaire, the offline PDF round trip
// (generate, mail draft, import) and the audit report. View state and the draft live only here.
#include <functional>
#include <optional>
#include <string>

#include "suppliers/import.hpp"
#include "suppliers/suppliers.hpp"

namespace meridal {

class Core;
class Html;
class Router;

struct LfDraft {
    std::string key, name;
    LfAnswers answers;
    std::string mode = "voll";
};

class SuppliersView {
public:
    explicit SuppliersView(Core& core) : core_(core) {}

    std::string render();  // renderLieferanten: the dispatcher
    void mounted();
    void redraw();

    void openDetail(const std::string& key);
    void backToList();
    void addSupplierHint();
    void startAssessment(const std::string& name);
    void setAnswer(const std::string& id, const std::string& value);
    void updateLiveScore();
    void finishAssessment();
    void cancelAssessment();
    void setScopeForce(bool forceVoll);

    void setKategorie(const std::string& name, const std::string& value);
    void lfSetZertField(const std::string& name, const std::string& field, bool on);
    void lfSetZertField(const std::string& name, const std::string& field, const std::string& value);
    // A literal is text, never a flag (const char* would otherwise pick the bool overload).
    void lfSetZertField(const std::string& name, const std::string& field, const char* value) {
        lfSetZertField(name, field, std::string(value));
    }
    void setForceVoll(const std::string& name, bool on);
    void setEmail(const std::string& name, const std::string& email);
    void jumpToAvvDoc();

    // PDF, mail and import.
    void ensurePdfLib(std::function<void(bool ok, std::string error)> done);
    void lfBuildPdfBytes(const std::string& name, std::function<void(bool ok, std::string bytes, std::string error)> done);
    void lfGeneratePdf(const std::string& name);
    void lfMailOpen(const std::string& name);
    void lfMailOpenText(const std::string& name, const std::string& text);
    std::string lfBuildEml(const std::string& name, const std::string& pdfBytes);
    void pickImport(const std::string& hint);
    void importPdfBytes(const std::string& bytes, const std::string& hint);
    void applyImport(const std::string& name, const LfExtract& x);
    void importPickerChoose(const std::string& key) { pickerChoice_ = key; }

    void buildLieferantenReport(const std::string& name, std::optional<std::size_t> index);

    void registerRoutes(Router& r);

    // View state (runtime only).
    std::string mode = "list";
    std::string openKey;
    std::string filterKat = "alle", filterAmpel = "alle";
    std::optional<LfDraft> draft;
    std::string lastMessage;  // the panel's one message line (the toast shows it too)

private:
    std::string renderList();
    std::string renderDetail(const LfSupplier& sup);
    std::string renderAssess(const LfSupplier& sup);
    void certBlock(Html& h, const LfSupplier& sup);
    void kategorieSelect(Html& h, const LfSupplier& sup, const char* label);
    void offlinePanel(Html& h, const LfSupplier& sup);
    void message(const std::string& text);
    void showPicker(const LfExtract& x);
    std::string liveLine();
    CivilDate today() const;
    Core& core_;
    std::optional<LfExtract> pending_;
    std::string pickerChoice_;
};

// Template search for the processing agreement (AVV): file name or none.
std::optional<std::string> lfFindAvvDoc();

}  // namespace meridal
