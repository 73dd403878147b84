#include <gtest/gtest.h>

#include <regex>

#include "emergency/addresses.hpp"
#include "emergency/notfall.hpp"
#include "fakes/fake_ports.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

using test::node;
using test::TestApp;

EventNode field(const std::string& role, const std::string& f, std::vector<EventNode>& chain) {
    chain = {node("input", {{"nffield", f}}), node("div", {{"notfall", role}})};
    return chain.front();
}

TEST(NotfallContacts, MissingOrMistypedRecordsBecomeEmptyTextAndNothingElseIsDropped) {
    TestApp t;
    t.storage.items[STORAGE_KEY] =
        R"({"settings":{"notfall":{"gf":{"name":"Dr. Weber","tel":4930123,"mail":null,"mobil":"0170 1"},)"
        R"("isb":"kaputt","eigen":{"name":"Hausmeister"}}}})";
    Core& c = t.boot();
    t.event("click", {node("button", {{"tab", "notfall"}})});
    const std::string& html = t.dom.html["view-notfall"];
    EXPECT_EQ(test::occurrences(html, "data-nffield=\"name\""), 7u);
    EXPECT_NE(html.find("value=\"Dr. Weber\""), std::string::npos);
    EXPECT_EQ(html.find("4930123"), std::string::npos);

    const auto& all = c.state.settings().at("notfall").as_object();
    for (const auto& r : NOTFALL_ROLLEN) {
        const auto& rec = all.at(r.key).as_object();
        for (const char* f : {"name", "tel", "mail"}) EXPECT_TRUE(rec.at(f).is_string()) << r.key << " " << f;
    }
    EXPECT_EQ(all.at("gf").at("tel").as_string(), "");
    EXPECT_EQ(all.at("gf").at("mobil").as_string(), "0170 1");
    EXPECT_EQ(all.at("isb").at("name").as_string(), "");
    EXPECT_EQ(all.at("eigen").at("name").as_string(), "Hausmeister");
}

TEST(NotfallContacts, AStateWithoutTheObjectOpensWithSevenEmptyBlocks) {
    TestApp t;
    t.storage.items[STORAGE_KEY] = R"({"settings":{"notfall":[1,2]}})";
    Core& c = t.boot();
    t.event("click", {node("button", {{"tab", "notfall"}})});
    const auto& all = c.state.settings().at("notfall").as_object();
    EXPECT_EQ(all.size(), 7u);
    EXPECT_EQ(all.at("presse").at("mail").as_string(), "");
}

TEST(NotfallContacts, TypingStoresAtOnceWithoutUndoAuditOrRedraw) {
    TestApp t;
    Core& c = t.boot();
    t.event("click", {node("button", {{"tab", "notfall"}})});
    const std::string before = t.dom.html["view-notfall"];
    const auto auditBefore = c.state.list("auditLog").size();
    std::vector<EventNode> chain;
    field("forensik", "tel", chain);
    t.event("input", chain, "+49 30 1");
    t.event("input", chain, "+49 30 12");
    EXPECT_EQ(c.state.settings().at("notfall").at("forensik").at("tel").as_string(), "+49 30 12");
    EXPECT_TRUE(t.timers.has("debounceSave"));
    EXPECT_EQ(c.undo.undoCount(), 0u);
    EXPECT_EQ(c.state.list("auditLog").size(), auditBefore);
    EXPECT_EQ(t.dom.html["view-notfall"], before);

    // A field name or role that is not one of the table's changes nothing.
    field("forensik", "fax", chain);
    t.event("input", chain, "x");
    field("chef", "name", chain);
    t.event("input", chain, "x");
    EXPECT_FALSE(c.state.settings().at("notfall").at("forensik").as_object().contains("fax"));
    EXPECT_FALSE(c.state.settings().at("notfall").as_object().contains("chef"));

    // The text reaches the saved record after the pause.
    t.timers.advance(500);
    t.timers.flushFrames();
    EXPECT_NE(t.storage.items[STORAGE_KEY].find("+49 30 12"), std::string::npos);
}

TEST(NotfallPage, EveryAddressIsHttpsShownCopyableAndOpenedOutside) {
    TestApp t;
    t.boot();
    t.event("click", {node("button", {{"tab", "notfall"}})});
    const std::string& html = t.dom.html["view-notfall"];
    // Every link goes through the external opener and every address has a copy button.
    const std::regex href("href=\"([^\"]*)\"");
    std::size_t links = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it, ++links) {
        const std::string url = (*it)[1];
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
        EXPECT_NE(html.find("data-extlink=\"" + url + "\""), std::string::npos) << url;
        EXPECT_NE(html.find("data-copy=\"" + url + "\""), std::string::npos) << url;
    }
    EXPECT_GE(links, 17u + 3u + 4u);
    // Authorities in table order, the first state authority highlighted.
    std::size_t pos = 0;
    for (const auto& b : DATA_NOTFALL_LDI) {
        const auto at = html.find(esc(b.name), pos);
        ASSERT_NE(at, std::string::npos) << b.name;
        pos = at;
    }
    EXPECT_NE(html.find("nf-auth hl\"><div class=\"nf-auth-name\"><strong>" + esc(DATA_NOTFALL_LDI[0].name)), std::string::npos);
    EXPECT_EQ(test::occurrences(html, "nf-auth hl"), 2u);  // the BSI portal and NRW

    t.event("click", {node("a", {{"extlink", std::string(DATA_NOTFALL_LDI[7].url)}})});
    ASSERT_EQ(t.opener.opened.size(), 1u);
    EXPECT_EQ(t.opener.opened[0], DATA_NOTFALL_LDI[7].url);
    t.event("click", {node("button", {{"copy", std::string(NOTFALL_URL_BSI_PORTAL)}})});
    ASSERT_EQ(t.clipboard.copied.size(), 1u);
    EXPECT_EQ(t.clipboard.copied[0], NOTFALL_URL_BSI_PORTAL);
}

TEST(NotfallPage, RegisterButtonsInTheirOrderJumpToTheCard) {
    TestApp t;
    t.boot();
    t.event("click", {node("button", {{"tab", "notfall"}})});
    const std::string& html = t.dom.html["view-notfall"];
    std::size_t pos = 0;
    for (int nr : {23, 27, 19, 20, 29, 26, 5, 6, 8}) {
        const auto at = html.find("data-regjump=\"" + std::to_string(nr) + "\"", pos);
        ASSERT_NE(at, std::string::npos) << nr;
        pos = at;
    }
    t.event("click", {node("button", {{"regjump", "19"}})});
    EXPECT_EQ(t.core->frame.currentView(), "register");
}

}  // namespace
}  // namespace meridal
