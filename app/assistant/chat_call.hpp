#pragma once
// One chat request to the local model, shared by the chat and the inline suggestions: streamed,
// and once more as a single answer when the server does not stream, with the error texts both show.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assistant/ki.hpp"
#include "platform/ports.hpp"

namespace meridal {

class KiChatCall {
public:
    struct Handlers {
        std::function<void(const std::string& piece)> text;
        // The call is over; `emptyText` is what to show when no text arrived.
        std::function<void(const std::string& emptyText)> done;
    };
    explicit KiChatCall(HttpStream& http) : http_(http) {}

    void start(std::string url, std::string model, std::vector<KiMessage> msgs, Handlers h);
    // Ends the request; no handler runs afterwards.
    void abort();
    bool running() const { return run_ != nullptr; }

private:
    struct Run;
    void single(const std::shared_ptr<Run>& run);
    void end(const std::shared_ptr<Run>& run, const std::string& emptyText);

    HttpStream& http_;
    std::shared_ptr<Run> run_;
};

}  // namespace meridal
