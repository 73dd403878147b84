#pragma once
// The core's only ways out: small interfaces implemented by the WebAssembly runtime
// adapters in the page and by recording fakes in the native tests.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace meridal {

class Dom {
public:
    virtual ~Dom() = default;
    // Replaces the content of the element with this id by already escaped markup.
    virtual void setHtml(std::string_view id, std::string_view html) = 0;
    virtual void setTitle(std::string_view title) = 0;
};

// The desktop host's bridge. Results arrive later through the callback.
class Host {
public:
    using Callback = std::function<void(bool ok, const std::string& valueJson)>;
    virtual ~Host() = default;
    virtual bool present() const = 0;
    virtual void invoke(std::string_view op, std::string_view argsJson, Callback done) = 0;
};

// Named, restartable timers: starting a name again replaces the pending one.
class Timers {
public:
    virtual ~Timers() = default;
    virtual void start(std::string_view name, int ms, std::function<void()> fn) = 0;
    virtual void cancel(std::string_view name) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;                              // Unix epoch, UTC
    virtual int utcOffsetMinutes(std::int64_t epochMs) const = 0;        // local time zone, east positive
};

struct Ports {
    Dom& dom;
    Host& host;
    Timers& timers;
    Clock& clock;
};

}  // namespace meridal
