#pragma once
// The "Dokumente" tab (catalogue, own documents, dynamic register, search) and the document
// dialog (read-only view and editor) with Word and PDF export.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "documents/store.hpp"

namespace meridal {

class Core;
class Router;
struct Event;

inline constexpr int DOC_SAVE_MS = 600;
inline constexpr int DOCREG_ROW_H = 40;
inline constexpr int DOCREG_DEFAULT_W[] = {200, 150, 80, 120, 112, 112, 150};
inline constexpr int DOCREG_DELETE_W = 56;

// `[data-<attr>="<key>"]` with quote and backslash escaped for the selector.
std::string docKeySelector(std::string_view attr, std::string_view key);

class DocumentsView {
public:
    explicit DocumentsView(Core& core) : core_(core) {}

    std::string render();
    // The register rows into the windowed list, once the tab's markup is in the document.
    void mounted();

    void adoptDoc(const std::string& key);
    void addCustomDoc();
    void delCustomDoc(const std::string& key);
    void docRegisterDelete(const std::string& key);
    void docMetaSet(const std::string& key, const std::string& field, const std::string& value);
    void docsAdoptAllFillConfirm();
    void docsAdoptAllFill();
    void applyDocSearch(const std::string& query);
    void resetDocSearch();
    void docFillFromStammdaten(const std::string& key, bool fromView);

    // The dialog.
    void openDocView(const std::string& key, const std::string& mode);
    void openDocEditor(const std::string& key);
    void closeDocModal();
    bool modalOpen() const { return modalOpen_; }
    const std::optional<std::string>& editorKey() const { return editorKey_; }
    void execDocCmd(const std::string& cmd);
    void scheduleDocSave();
    void saveDocEditor(bool silent);
    void exportDocWord(const std::string& key);
    void exportDocPDF(const std::string& key);
    void printDocView(const std::string& key, const std::string& mode);
    void printDocHTML(const std::string& fragment, const std::string& title);
    // Page unload: the editor's pending typing goes into the record before the final write.
    void flushEditor();

    // From other tabs: show the document's card (editor for a working copy, else the template).
    void jumpTo(std::string_view file);
    // The tab, then after 90 ms the catalogue card in the middle of the view, highlighted.
    void revealCard(std::string_view file);

    void registerRoutes(Router& r);

private:
    std::string cardHtml(const DocEntry& e, bool ownCard);
    std::string cardStateText(const std::string& key, bool own);
    std::string registerHtml(const std::vector<std::string>& keys);
    std::string regRowHtml(const std::string& key);
    std::string colTemplate() const;
    int colWidth(std::size_t col) const;
    void refreshCardState(const std::string& key);
    void rerender();
    void onMetaInput(const std::string& key, const std::string& field, const std::string& value);
    void onMetaBlur(const std::string& key, const std::string& field, const std::string& value);
    std::optional<std::size_t> regIndex(const std::string& key) const;
    std::string modalShell(const DocEntry& e, const std::string& sub, const std::string& buttons, bool editor);
    void showModal(const std::string& shell, const std::string& areaId, const std::string& content);
    std::string statusLine(const std::string& key);

    Core& core_;
    std::string search_;
    std::set<std::string> openGroups_{"Leitlinien"};
    std::vector<std::string> regKeys_;  // rows of the windowed register list, in order
    // What a search compares, made once per drawing: lower-cased texts of each card and row.
    struct SearchItem {
        std::string key, card, row;
        bool own = false;
    };
    std::vector<SearchItem> libraryItems_, listedItems_;
    std::vector<DocEntry> listed_;
    std::string regRowHtml(const DocEntry& e);
    struct MetaVisit {
        std::string key, field, before;
    };
    std::optional<MetaVisit> metaVisit_;
    bool modalOpen_ = false;
    std::optional<std::string> editorKey_;
    struct WidthDrag {
        std::size_t col = 0;
        double startX = 0, startW = 0, width = 0;
    };
    std::optional<WidthDrag> widthDrag_;
    std::uint64_t keySeq_ = 0;
};

}  // namespace meridal
