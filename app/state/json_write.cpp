// The JSON writer for everything that is saved or snapshotted. Runs of text that need no
// escaping are found 16 bytes at a time and copied whole (records carry megabytes of data URLs),
// and a non-finite number is written as null, as a browser's JSON writes it, so every text it
// produces parses back.
#include "state/json_write.hpp"

#include <charconv>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace meridal {
namespace {

constexpr char kHex[] = "0123456789abcdef";

inline bool needsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Length of the leading run of `p[0..n)` that needs no escaping.
std::size_t plainRun(const char* p, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i ctl = _mm_set1_epi8(0x1F);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                         _mm_cmpeq_epi8(_mm_max_epu8(v, ctl), ctl));  // v <= 0x1F
        if (const int mask = _mm_movemask_epi8(hit)) return i + std::size_t(__builtin_ctz(unsigned(mask)));
    }
#endif
    while (i < n && !needsEscape(static_cast<unsigned char>(p[i]))) ++i;
    return i;
}

void writeString(std::string& out, std::string_view s) {
    out.push_back('"');
    const char* p = s.data();
    std::size_t n = s.size();
    while (n) {
        const std::size_t run = plainRun(p, n);
        out.append(p, run);
        p += run;
        n -= run;
        if (!n) break;
        const unsigned char c = static_cast<unsigned char>(*p++);
        --n;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 15]);
        }
    }
    out.push_back('"');
}

template <class T>
void writeInt(std::string& out, T v) {
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, v);
    out.append(b, r.ptr);
}

void write(std::string& out, const json::value& v, bool& nonFinite) {
    switch (v.kind()) {
        case json::kind::null: out += "null"; break;
        case json::kind::bool_: out += v.get_bool() ? "true" : "false"; break;
        case json::kind::int64: writeInt(out, v.get_int64()); break;
        case json::kind::uint64: writeInt(out, v.get_uint64()); break;
        case json::kind::double_:
            if (!std::isfinite(v.get_double())) {
                nonFinite = true;
                out += "null";
            } else {
                out += json::serialize(v);  // Boost's shortest round-trip form
            }
            break;
        case json::kind::string: writeString(out, v.get_string()); break;
        case json::kind::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& x : v.get_array()) {
                if (!first) out.push_back(',');
                first = false;
                write(out, x, nonFinite);
            }
            out.push_back(']');
            break;
        }
        case json::kind::object: writeObject(out, v.get_object(), nonFinite); break;
    }
}

}  // namespace

void writeObject(std::string& out, const json::object& o, bool& nonFinite) {
    out.push_back('{');
    bool first = true;
    for (const auto& kv : o) {
        if (!first) out.push_back(',');
        first = false;
        writeString(out, kv.key());
        out.push_back(':');
        write(out, kv.value(), nonFinite);
    }
    out.push_back('}');
}

std::string toJson(const json::value& v, std::size_t sizeHint) { return toJson(v, sizeHint, nullptr); }

std::string toJson(const json::value& v, std::size_t sizeHint, bool* nonFinite) {
    std::string out;
    out.reserve(sizeHint);
    bool seen = false;
    write(out, v, seen);
    if (nonFinite) *nonFinite = seen;
    return out;
}

void writeValue(std::string& out, const json::value& v, bool& nonFinite) { write(out, v, nonFinite); }
void writeJsonString(std::string& out, std::string_view s) { writeString(out, s); }

std::string toJson(const json::object& o, std::size_t sizeHint, bool* nonFinite) {
    std::string out;
    out.reserve(sizeHint);
    bool seen = false;
    writeObject(out, o, seen);
    if (nonFinite) *nonFinite = seen;
    return out;
}

}  // namespace meridal
