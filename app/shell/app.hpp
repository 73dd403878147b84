#pragma once
// The application core as the runtime sees it: start, events in, flush on close.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ports.hpp"

namespace meridal {

inline constexpr const char* APP_VERSION = MERIDAL_VERSION;
inline constexpr const char* DOCUMENT_TITLE = "Meridal - NIS-2 & VdS 10100 Umsetzungsmanager";

class App {
public:
    explicit App(Ports ports) : p_(ports) {}

    void start();
    // One DOM event as compact JSON from the runtime's delegated listeners.
    void onEvent(std::string_view eventJson);
    // Writes a pending save at once; true when a save was sent to the host.
    bool flush();

    const Ports& ports() const { return p_; }

private:
    void renderFrame();
    Ports p_;
};

// Markup of the start frame; separate so tests can look at it.
std::string renderStartFrame(bool inHost, std::int64_t nowMs, int utcOffsetMinutes);

}  // namespace meridal
