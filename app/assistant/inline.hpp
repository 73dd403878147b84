#pragma once
// Inline "KI-Vorschlag": a draft streamed into a small panel beside a requirement, a risk, a
// risk's NIS-2 letters, a document or a supplier, edited there and taken over into the field.
// One panel and one request at a time, independent of the chat (whose history is only read).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assistant/chat_call.hpp"
#include "assistant/ki.hpp"

namespace meridal {

class Core;
class Router;

struct KiInlinePromptText {
    std::string prompt, label;
};

// The prompts without the page (inline_prompts.cpp).
std::optional<KiInlinePromptText> kiInlinePrompt(Core& core, const std::string& kind, const std::string& id);
// The Art. 21 letters of a `risikonis2` answer: the rest of the first "Buchstaben:" line, else
// the whole text; every a–j standing alone, lower-cased, once each, in order.
std::vector<char> kiParseNis2Letters(const std::string& text);
// Plain text of document HTML: tags as blanks, &nbsp; and &amp; decoded, white space collapsed.
std::string kiDocPlainText(const std::string& html);
inline constexpr std::size_t KI_DOC_EXCERPT = 2400;
struct RegisterDef;
// The measure column of R9, found as the gap analysis finds it (kiGapR9Cols), else column 9.
std::size_t kiRiskMeasureCol(const RegisterDef& r9);
// A draft as document HTML: one paragraph per non-blank line.
std::string kiDraftToHtml(const std::string& text);

class KiInline {
public:
    explicit KiInline(Core& core);

    // The button and the empty area beside it that takes the panel; both only while the model answers.
    std::string kiInlineButtonHTML(const std::string& kind, const std::string& id, const std::string& label = "");
    std::string kiInlineHostHTML(const std::string& kind, const std::string& id);

    void kiInlineSuggest(const std::string& kind, const std::string& id);
    void kiRiskNis2Suggest(const std::string& riskId) { kiInlineSuggest("risikonis2", riskId); }
    void kiInlineAbort();
    void kiInlineClose(const std::string& kind, const std::string& id);
    // The value written (empty when nothing was written).
    std::string kiInlineAdopt(const std::string& kind, const std::string& id, const std::string& text);
    std::string kiInlineFieldValue(const std::string& kind, const std::string& id);

    // The open editor's button and panel host, as the model server answers (after a ping, on open).
    void refreshEditorButton();
    void registerRoutes(Router& r);

    bool busy() const { return busy_; }
    bool panelOpen() const { return panel_.has_value(); }
    const std::string& panelKind() const;
    const std::string& panelId() const;
    const std::string& panelText() const;  // the (edited) draft
    int slotOf(const std::string& kind, const std::string& id);

private:
    struct Panel {
        std::string kind, id;
        int slot = 0;
        bool loading = true;
        std::string text;  // received so far, then the edited draft
        std::string label;
    };
    int hostSlot(const Panel& p);
    std::string panelHtml() const;
    void drawPanel();
    void appendText(const std::string& t);
    void finish(const std::string& emptyText);
    void startStream(std::vector<KiMessage> msgs);
    void closePanel();
    std::string adoptDokument(const std::string& id, const std::string& text);
    std::string writeDokument(const std::string& id, const std::string& text);
    const std::pair<std::string, std::string>* bySlot(const std::string* v) const;

    Core& core_;
    std::optional<Panel> panel_;
    bool busy_ = false;
    KiChatCall call_;
    std::map<std::string, int> slots_;                               // kind + "\n" + id → number
    std::map<int, std::pair<std::string, std::string>> slotKeys_;  // number → kind, id
};

}  // namespace meridal
