/*
 * Unit tests for the host's embedded assets and URL checks. The fixture Brotli-compresses a few
 * files and builds AssetEntry records that point into those buffers. It wraps them in an
 * AssetTable and serves a path by calling resolve and then decompress. The scope tests call
 * contentTypeFor, percentDecode, isInHttpScope and isOpenableUrl directly, each with a table of
 * inputs and expected answers.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/assets.hpp"
#include "commands/scope.hpp"

using namespace meridal::host;

namespace {

struct Packed {
    std::string key, raw, data;
};

std::vector<Packed> pack(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<Packed> out;
    for (const auto& [k, v] : files) {
        // n is in and out: the buffer size going in, the compressed length coming out, which is
        // why buf is resized to n afterwards.
        std::size_t n = BrotliEncoderMaxCompressedSize(v.size()) + 16;
        std::string buf(n, '\0');
        BrotliEncoderCompress(5, 22, BROTLI_MODE_TEXT, v.size(), reinterpret_cast<const uint8_t*>(v.data()), &n,
                              reinterpret_cast<uint8_t*>(buf.data()));
        buf.resize(n);
        // raw is kept so its size can become the entry's originalSize.
        out.push_back({k, v, buf});
    }
    return out;
}

class Assets : public ::testing::Test {
protected:
    void SetUp() override {
        packed = pack({{"/index.html", "<!DOCTYPE html><title>Start</title>"},
                       {"/dokumente/09_Richtlinie zur Protokollierung und Überwachung.md", "# Protokollierung"},
                       {"/hilfe.html", "<p>Hilfe</p>"},
                       {"/bereich/index.html", "<p>Bereich</p>"}});
        // The entries hold raw pointers into the strings in packed, so packed must not be modified
        // while the table is in use.
        for (const auto& p : packed)
            entries.push_back({p.key.c_str(), reinterpret_cast<const unsigned char*>(p.data.data()), p.data.size(), p.raw.size()});
        // The table refers to the storage of entries, so entries must not grow after this point.
        table = {entries.data(), entries.size()};
    }
    // The two marker strings let one string comparison tell a missing entry ("<fehlt>") from a
    // failed decompression ("<defekt>").
    std::string serve(const std::string& path) {
        const AssetEntry* e = table.resolve(path);
        return e ? decompress(*e).value_or("<defekt>") : "<fehlt>";
    }
    std::vector<Packed> packed;
    std::vector<AssetEntry> entries;
    AssetTable table{};
};

TEST_F(Assets, LookupOrderAndFallbacks) {
    const std::string start = "<!DOCTYPE html><title>Start</title>";
    // An empty path, "/" and an unknown file all fall back to the start page. An extensionless
    // path finds its .html file. A directory with or without a trailing slash finds its
    // index.html. A document name resolves both percent-encoded as UTF-8 and in its literal form.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", start},
        {"/", start},
        {"/index.html", start},
        {"/gibt/es/nicht.js", start},
        {"/hilfe", "<p>Hilfe</p>"},
        {"/bereich", "<p>Bereich</p>"},
        {"/bereich/", "<p>Bereich</p>"},
        {"/dokumente/09_Richtlinie%20zur%20Protokollierung%20und%20%C3%9Cberwachung.md", "# Protokollierung"},
        {"/dokumente/09_Richtlinie zur Protokollierung und Überwachung.md", "# Protokollierung"},
    };
    for (const auto& [path, want] : cases) EXPECT_EQ(serve(path), want) << path;
}

TEST_F(Assets, ContentTypesAndBrokenEntries) {
    EXPECT_EQ(contentTypeFor("/index.html"), "text/html");
    EXPECT_EQ(contentTypeFor("/dokumente/00_Anleitung.md"), "text/markdown; charset=utf-8");
    // Raising originalSize by one makes decompress fail, so the recorded size must match the
    // decompressed length exactly.
    AssetEntry broken = entries[0];
    broken.originalSize += 1;
    EXPECT_FALSE(decompress(broken).has_value());
    // A truncated escape and a non-hex escape stay as they are, while a valid escape next to them
    // is still decoded.
    EXPECT_EQ(percentDecode("a%2"), "a%2");
    EXPECT_EQ(percentDecode("%zz%41"), "%zzA");
}

TEST(HostScope, HttpScopeAcceptsOnlyTheTwoHostsOverHttps) {
    const std::vector<std::string> hosts = {"www.meridal.example", "feedback.meridal.example"};
    // Accepted URLs must use https, name one of the two hosts (case-insensitively) and carry at
    // least a "/" path. A port, user info, a longer host, a backslash, a space, another scheme and
    // the empty string are all rejected.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://www.meridal.example/version.json", true},
        {"https://WWW.Meridal.Example/a/b?c=d", true},
        {"https://feedback.meridal.example/api/feedback", true},
        {"https://www.meridal.example/", true},
        {"https://www.meridal.example", false},
        {"http://www.meridal.example/version.json", false},
        {"https://www.meridal.example:8443/x", false},
        {"https://www.meridal.example@evil.example/x", false},
        {"https://user@www.meridal.example/x", false},
        {"https://www.meridal.example.evil.example/x", false},
        {"https://evil.example/www.meridal.example/", false},
        {"https://www.meridal.example\\@evil.example/", false},
        {"https://www.meridal.example /x", false},
        {"ftp://www.meridal.example/x", false},
        {"", false},
    };
    for (const auto& [url, want] : cases) EXPECT_EQ(isInHttpScope(url, hosts), want) << url;
}

TEST(HostScope, OpenUrlSchemeAllowList) {
    // http and https in any case, mailto and tel are openable. file, javascript, custom schemes
    // and text without a colon are not.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.org/", true}, {"HTTP://example.org", true}, {"mailto:isb@musterfirma.de", true},
        {"tel:+49301234567", true},     {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"app://meridal/index.html", false}, {"ms-settings:", false}, {"nocolon", false},
    };
    for (const auto& [url, want] : cases) EXPECT_EQ(isOpenableUrl(url), want) << url;
}

}  // namespace
