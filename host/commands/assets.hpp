#pragma once
// The embedded asset table (generated at build time) and how requests are answered from it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace meridal::host {

struct AssetEntry {
    const char* path;             // absolute key, e.g. "/dokumente/00_Anleitung.md"
    const unsigned char* data;    // Brotli-compressed bytes
    std::size_t size;             // compressed size
    std::size_t originalSize;
};

struct AssetTable {
    const AssetEntry* entries;
    std::size_t count;

    const AssetEntry* find(std::string_view key) const;
    // Lookup with the fallbacks: path, path + ".html", path + "/index.html", "/index.html".
    const AssetEntry* resolve(std::string_view requestPath) const;
};

// The table compiled into the host.
const AssetTable& embeddedAssets();

std::string percentDecode(std::string_view s);
std::optional<std::string> decompress(const AssetEntry& e);
std::string contentTypeFor(std::string_view path);

}  // namespace meridal::host
