#pragma once
// The tab "🤖 KI-Assistent": connection to the local model server, its settings and the chat.
// The connection state gates every AI control elsewhere (kiAffordance).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assistant/chat_call.hpp"
#include "assistant/ki.hpp"

namespace meridal {

class Core;
class Router;

class KiView {
public:
    explicit KiView(Core& core);

    struct Message {
        int uid = 0;
        std::string role;  // "user" or "assistant"
        std::string content;
        std::vector<KiSource> sources;
        bool streaming = false;
    };

    std::string render();
    void registerRoutes(Router& r);

    // Connection: "unknown", "ok" or "off".
    const std::string& connState() const { return conn_; }
    const std::vector<std::string>& models() const { return models_; }
    bool kiAvailable() const { return conn_ == "ok"; }
    std::string kiAffordance(const std::string& markup) const { return kiAvailable() ? markup : std::string(); }
    void kiPing(std::function<void(bool)> done);
    void kiLoadModels();
    void kiTestConnection();
    void kiAutoConnect();
    // A connection test that shows "Verbinde …" meanwhile, whatever the state (one at a time).
    void kiConnectNow();
    void kiStartupCheck();
    void kiRefreshAffordances();

    std::string kiStandSummary();
    void kiSend(const std::string& question);
    void kiAbort();
    void kiDeleteMsg(std::size_t index);
    void kiHistoryClear();
    void kiCopyAnswer(std::size_t index);
    void kiSaveAnswerAsDoc(std::size_t index);
    void kiPrefill(const std::string& text);
    void kiJump(const std::string& kind, const std::string& value);
    void setActiveContext(std::optional<KiActiveContext> c) { active_ = std::move(c); }

    // Gap analysis (gap_view.cpp): the tab's card, the overview's card (only while available)
    // and the two entries.
    void kiRunGap();
    void dashRunGapKi();
    std::string gapCardHtml() const;
    std::string dashGapCardHtml() const;

    const std::vector<Message>& history() const { return history_; }
    bool busy() const { return busy_; }
    bool connecting() const { return connecting_ > 0; }
    void setSetting(const std::string& field, const std::string& value);

private:
    Message* streamingMsg();
    void startStream(std::vector<KiMessage> msgs);
    void finishAnswer(const std::string& emptyText);
    void appendText(const std::string& t);
    void redraw();
    void scrollEnd();
    std::string messageHtml(const Message& m, std::size_t index) const;
    std::string chatCardHtml() const;
    std::string settingsHtml();

    Core& core_;
    std::string conn_ = "unknown";
    std::vector<std::string> models_;
    int connecting_ = 0;
    int pingSeq_ = 0;
    bool busy_ = false;
    int nextUid_ = 1;
    KiChatCall call_;
    std::vector<Message> history_;
    std::optional<KiActiveContext> active_;
    std::string draft_;  // the typed question, kept across re-renders
};

}  // namespace meridal
