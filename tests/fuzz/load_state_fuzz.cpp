// Any text as the stored record: loading never crashes, and what it leaves saves as a text
// that parses again (a data file the program cannot read back would lose the user's work).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "state/state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace meridal;
    const LocalTime now{1797336000000, 60};
    State s;
    s.root = initialState();
    loadState(s, std::string_view(reinterpret_cast<const char*>(data), size), now);
    const std::string saved = serializeState(s);
    boost::system::error_code ec;
    const json::value again = json::parse(saved, ec);
    if (ec || !again.is_object()) __builtin_trap();
    return 0;
}
