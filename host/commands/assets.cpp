#include "commands/assets.hpp"

#include <brotli/decode.h>

namespace meridal::host {

const AssetEntry* AssetTable::find(std::string_view key) const {
    for (std::size_t i = 0; i < count; ++i)
        if (key == entries[i].path) return &entries[i];
    return nullptr;
}

const AssetEntry* AssetTable::resolve(std::string_view requestPath) const {
    std::string path = percentDecode(requestPath);
    if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
    if (path == "/") path = "/index.html";
    if (auto* e = find(path)) return e;
    if (auto* e = find(path + ".html")) return e;
    if (auto* e = find(path.back() == '/' ? path + "index.html" : path + "/index.html")) return e;
    return find("/index.html");
}

std::string percentDecode(std::string_view s) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int h = hex(s[i + 1]), l = hex(s[i + 2]);
            if (h >= 0 && l >= 0) {
                out.push_back(static_cast<char>(h * 16 + l));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

std::optional<std::string> decompress(const AssetEntry& e) {
    std::string out(e.originalSize, '\0');
    std::size_t outSize = out.size();
    const auto rc = BrotliDecoderDecompress(e.size, e.data, &outSize, reinterpret_cast<uint8_t*>(out.data()));
    if (rc != BROTLI_DECODER_RESULT_SUCCESS || outSize != e.originalSize) return std::nullopt;
    return out;
}

std::string contentTypeFor(std::string_view path) {
    auto ends = [&](std::string_view suf) {
        return path.size() >= suf.size() && path.substr(path.size() - suf.size()) == suf;
    };
    if (ends(".html")) return "text/html";
    if (ends(".md")) return "text/markdown; charset=utf-8";
    if (ends(".js")) return "text/javascript";
    if (ends(".css")) return "text/css";
    if (ends(".json")) return "application/json";
    if (ends(".svg")) return "image/svg+xml";
    if (ends(".png")) return "image/png";
    return "application/octet-stream";
}

}  // namespace meridal::host
