#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "documents/library.hpp"
#include "documents/template_files.hpp"

using namespace meridal;
namespace fs = std::filesystem;

namespace {

const std::set<std::string> kAllowed = {"h1", "h2", "h3", "p", "strong", "em", "ul", "ol", "li", "table", "thead",
                                        "tbody", "tr", "th", "td", "hr", "blockquote", "br", "code"};

bool in(int nr, std::initializer_list<std::pair<int, int>> ranges) {
    for (auto [a, b] : ranges)
        if (nr >= a && nr <= b) return true;
    return false;
}

std::string brandFor(int nr) {
    if (in(nr, {{8, 8}, {68, 68}, {81, 85}})) return "KORVANT IT-Security & Compliance · Dokumentvorlage zur VdS 10100 · Leervorlage zum Ausfüllen";
    if (in(nr, {{69, 75}})) return "KORVANT IT-Security & Compliance · Merkblatt zur VdS 10100 · Leervorlage zum Ausfüllen";
    if (in(nr, {{36, 67}, {76, 80}})) return "KORVANT IT-Security & Compliance · Dokumentvorlage zur VdS 10100";
    return "KORVANT IT-Security & Compliance · Dokumentvorlage";
}

// The metadata rows of the first table: field → value (inner HTML).
std::map<std::string, std::string> metaRows(const std::string& html) {
    std::map<std::string, std::string> rows;
    const auto end = html.find("</table>");
    static const std::regex row("<tr><td><strong>([^<]+)</strong></td><td>(.*?)</td></tr>");
    const std::string table = html.substr(0, end);
    for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it)
        rows[(*it)[1]] = (*it)[2];
    return rows;
}

std::string unescape(std::string s) {
    for (auto [from, to] : std::vector<std::pair<std::string, std::string>>{{"&amp;", "&"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}}) {
        for (auto p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    }
    return s;
}

TEST(DocumentLibrary, OrderKeysAndCategories) {
    const auto& docs = DATA_DOCS();
    ASSERT_EQ(docs.size(), 85u);
    std::map<std::string, int> perCategory;
    std::set<std::string_view> keys;
    for (std::size_t i = 0; i < docs.size(); ++i) {
        EXPECT_EQ(docs[i].nr, int(i + 1));
        EXPECT_TRUE(keys.insert(docs[i].file).second) << docs[i].file;
        ++perCategory[docKategorie(docs[i].title, docs[i].file)];
    }
    EXPECT_EQ(perCategory, (std::map<std::string, int>{{"Leitlinien", 2}, {"Richtlinien", 33}, {"Merkblätter", 7},
                                                        {"Checklisten", 1}, {"Konzepte", 15}, {"Verfahren", 6},
                                                        {"Playbooks", 13}, {"Reports", 5}, {"Verträge", 3}}));
    EXPECT_EQ(docKategorie("Informationssicherheitsleitlinie", "08_Richtlinie zur Informationssicherheit.md"), "Leitlinien");
    EXPECT_EQ(docKategorie("Mein SOP-Handbuch", "custom-1.html"), "Verfahren");
    EXPECT_EQ(docKategorie("Sopran", "custom-2.html"), "Sonstige");
    // The template files are the library's entries 1–34 and 36–49, in that order, after the guide.
    std::vector<std::string> expected{"00_Anleitung.md"};
    for (const auto& d : docs)
        if (d.nr <= 49 && d.nr != 35) expected.emplace_back(d.file);
    EXPECT_EQ(std::vector<std::string>(TEMPLATE_FILES.begin(), TEMPLATE_FILES.end()), expected);
    EXPECT_EQ(libraryDocByFile("Vorlage_Kryptokonzept.md")->dokumentId, "KVT-VDS-KON-01");
    EXPECT_EQ(libraryDocByFile("fehlt.md"), nullptr);
}

TEST(DocumentLibrary, EveryVariantHasTheLibraryStructure) {
    static const std::regex tag("<(/?)([a-z0-9]+)([^>]*)>");
    int identifierKVTKON02 = 0;
    for (const auto& d : DATA_DOCS()) {
        for (int variant = 0; variant < 2; ++variant) {
            const bool example = variant == 1;
            const std::string html(example ? d.html_beispiel : d.html_leer);
            const std::string where = std::string(d.file) + (example ? " (Beispiel)" : " (leer)");
            SCOPED_TRACE(where);
            for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator(); ++it) {
                const std::string name = (*it)[2], attrs = (*it)[3];
                EXPECT_TRUE(kAllowed.count(name)) << "element " << name;
                if (name == "table" && (*it)[1] == "") EXPECT_EQ(attrs, " class=\"doctbl\"");
                else if (name == "p" && !attrs.empty()) EXPECT_EQ(attrs, " class=\"doc-foot\"");
                else EXPECT_EQ(attrs, "") << name;
            }
            // 1. title
            ASSERT_EQ(html.rfind("<h1>", 0), 0u);
            const std::string h1 = unescape(html.substr(4, html.find("</h1>") - 4));
            EXPECT_EQ(h1.rfind(std::string(d.title), 0), 0u) << h1;
            // 2. brand line
            const std::string brand = "<p><em>";
            const auto bpos = html.find("</h1>") + 5;
            ASSERT_EQ(html.compare(bpos, brand.size(), brand), 0);
            const std::string line = unescape(html.substr(bpos + brand.size(), html.find("</em>", bpos) - bpos - brand.size()));
            if (example) {
                const std::string base = brandFor(d.nr);
                const std::string stem = base.substr(0, base.rfind(" · Leervorlage zum Ausfüllen") == std::string::npos
                                                             ? base.size() : base.rfind(" · Leervorlage zum Ausfüllen"));
                EXPECT_EQ(line.rfind(stem, 0), 0u) << line;
                EXPECT_NE(line.substr(line.rfind(" · ")).find("Beispiel"), std::string::npos) << line;
            } else {
                EXPECT_EQ(line, brandFor(d.nr));
            }
            // 3. metadata table
            const bool angabe = in(d.nr, {{8, 8}, {68, 75}, {81, 85}});
            const std::string head = std::string("<table class=\"doctbl\"><thead><tr><th>Feld</th><th>") +
                                     (angabe ? "Angabe" : "Wert") + "</th></tr></thead>";
            EXPECT_EQ(html.compare(html.find("</em></p>") + 9, head.size(), head), 0);
            const auto meta = metaRows(html);
            EXPECT_EQ(unescape(meta.count("Normbezug") ? meta.at("Normbezug") : ""), std::string(d.normbezug));
            if (d.dokumentId.empty()) EXPECT_EQ(meta.count("Dokument-ID"), 0u);
            else EXPECT_EQ(meta.count("Dokument-ID") ? meta.at("Dokument-ID") : "", std::string(d.dokumentId));
            if (!example && d.dokumentId == "KVT-VDS-KON-02") ++identifierKVTKON02;
            if (!example) {
                for (auto [field, value] : std::vector<std::pair<std::string, std::string>>{
                         {"Version", "1.0"}, {"Status", "Entwurf"}, {"Klassifizierung", "Intern"},
                         {"Ersteller", "[Name / Rolle]"}, {"Geprüft von", "[ISB]"}, {"Freigegeben von", "[Geschäftsführung]"},
                         {"Gültig ab", "[Datum]"}, {"Nächste Überprüfung", "[Datum / jährlich]"}})
                    if (meta.count(field)) EXPECT_EQ(meta.at(field), value) << field;
                EXPECT_TRUE(meta.count("Version") && meta.count("Status")) << "usual rows";
            }
            // 4. change history and date line
            const bool history = in(d.nr, {{1, 68}, {76, 80}});
            const std::string historyHead = "<p><strong>Änderungshistorie</strong></p><table class=\"doctbl\"><thead><tr>"
                                            "<th>Version</th><th>Datum</th><th>Autor</th><th>Änderung</th></tr></thead>";
            EXPECT_EQ(html.find(historyHead) != std::string::npos, history);
            const bool dateLine = in(d.nr, {{1, 7}, {9, 34}});
            if (dateLine) {
                const auto hist = html.find(historyHead);
                const auto afterHist = html.find("</table>", hist) + 8;
                const std::string dateHead = "<hr><p><strong>Datum:</strong> ";
                EXPECT_EQ(html.compare(afterHist, dateHead.size(), dateHead), 0);
                const std::string dateLeer = dateHead + "[Heutiges Datum]</p>";
                if (!example) EXPECT_EQ(html.compare(afterHist, dateLeer.size(), dateLeer), 0);
            }
            // 5. closing line
            const bool foot = d.nr >= 82;
            EXPECT_EQ(html.find("<p class=\"doc-foot\"><em>") != std::string::npos, foot);
            if (foot) EXPECT_EQ(html.substr(html.rfind("<p")).rfind("<p class=\"doc-foot\">", 0), 0u);
            // Placeholders: the user fills the empty variant; the example has none left.
            if (example) {
                EXPECT_EQ(html.find('['), std::string::npos) << "placeholder left in the example";
            } else {
                static const std::regex fillable(R"(\[\s*(Unternehmen|Firma|Organisation|Name|Ansprechpartner|ISB|Datum|Ort|Anschrift|Adresse|E-Mail|Telefon|Rolle|Funktion)\s*\])",
                                                 std::regex::icase);
                EXPECT_TRUE(std::regex_search(html, fillable)) << "no fillable placeholder";
                EXPECT_EQ(html.find("Musterfirma"), std::string::npos);
            }
        }
    }
    EXPECT_EQ(identifierKVTKON02, 2) << "entries 40 and 50 share their identifier";
}

TEST(DocumentLibrary, TemplateFolderHoldsExactlyTheServedFiles) {
    std::set<std::string> onDisk, expected;
    const fs::path root = fs::path(MERIDAL_SOURCE_DIR) / "data" / "dokumente";
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) onDisk.insert("/dokumente/" + fs::relative(e.path(), root).generic_string());
    for (std::string_view f : TEMPLATE_FILES) {
        const std::string name(f);
        expected.insert("/dokumente/" + name);
        expected.insert("/dokumente/beispiele/" + name.substr(0, name.size() - 3) + "_BEISPIEL.md");
    }
    EXPECT_EQ(onDisk, expected);
    EXPECT_EQ(onDisk.size() + 1, 99u) << "with /index.html the asset table has 99 entries";
}

}  // namespace
