#include <gtest/gtest.h>

#include "doc_builder/markdown.hpp"

using meridal::docs::inlineToHtml;
using meridal::docs::markdownToHtml;

TEST(LibraryMarkdown, BlockRules) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"# Titel", "<h1>Titel</h1>"},
        {"## Zweck\n### Geltung", "<h2>Zweck</h2><h3>Geltung</h3>"},
        {"Zeile eins\nZeile zwei\n\nNeuer Absatz", "<p>Zeile eins Zeile zwei</p><p>Neuer Absatz</p>"},
        {"Name:  \nAdresse", "<p>Name:<br>Adresse</p>"},
        {"- a\n- b\n\n1. erst\n2. dann", "<ul><li>a</li><li>b</li></ul><ol><li>erst</li><li>dann</li></ol>"},
        {"> Hinweis\n> weiter\n>\n> zweiter", "<blockquote><p>Hinweis weiter</p><p>zweiter</p></blockquote>"},
        {"---", "<hr>"},
        {"| Feld | Wert |\n|---|---|\n| **Version** | 1.0 |\n| Status | Entwurf |",
         "<table class=\"doctbl\"><thead><tr><th>Feld</th><th>Wert</th></tr></thead><tbody><tr><td><strong>Version</strong>"
         "</td><td>1.0</td></tr><tr><td>Status</td><td>Entwurf</td></tr></tbody></table>"},
        {"Text\n- Punkt", "<p>Text</p><ul><li>Punkt</li></ul>"},
        {"*Kontakt: ISB, Tel. 100* {.doc-foot}", "<p class=\"doc-foot\"><em>Kontakt: ISB, Tel. 100</em></p>"},
        {"| a | `x|y` |\n|:--|--:|\n| 1 | 2 |",
         "<table class=\"doctbl\"><thead><tr><th>a</th><th><code>x|y</code></th></tr></thead><tbody><tr><td>1</td><td>2</td></tr></tbody></table>"},
        {"| kein | Separator |\nText", "<p>| kein | Separator | Text</p>"},
        {"Zeile\r\n\r\nZweite", "<p>Zeile</p><p>Zweite</p>"},
    };
    for (const auto& [md, html] : cases) EXPECT_EQ(markdownToHtml(md), html) << md;
}

TEST(LibraryMarkdown, InlineRulesAndEscaping) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"**fett** und *kursiv*", "<strong>fett</strong> und <em>kursiv</em>"},
        {"**fett mit *kursiv* innen**", "<strong>fett mit <em>kursiv</em> innen</strong>"},
        {"`SAP*` bleibt", "<code>SAP*</code> bleibt"},
        {"3 * 4 = 12", "3 * 4 = 12"},
        {"offen **ohne Ende", "offen **ohne Ende"},
        {"<script>alert(\"x\")</script> & Co", "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; Co"},
        {"[Unternehmen] · [Datum / jährlich]", "[Unternehmen] · [Datum / jährlich]"},
        {"`<b>`", "<code>&lt;b&gt;</code>"},
    };
    for (const auto& [md, html] : cases) EXPECT_EQ(inlineToHtml(md), html) << md;
}
