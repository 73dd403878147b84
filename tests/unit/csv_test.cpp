#include <gtest/gtest.h>

#include "shell/csv.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(CsvReader, ReadsWhatTheFormatAllows) {
    struct Case {
        const char* name;
        std::string text;
        Rows want;
    };
    const Case cases[] = {
        {"plain", "a;b\r\nc;d", {{"a", "b"}, {"c", "d"}}},
        {"byte-order mark dropped", "\xEF\xBB\xBFNr;Name\n1;Ä", {{"Nr", "Name"}, {"1", "Ä"}}},
        {"quotes, separators and line breaks inside", "\"a;b\";\"Zeile 1\r\nZeile 2\";\"sagt \"\"ja\"\"\"",
         {{"a;b", "Zeile 1\r\nZeile 2", "sagt \"ja\""}}},
        {"empty cells and a trailing line break", ";;\n", {{"", "", ""}}},
        {"a quote opens mid-cell", "ab\"c;d\"e", {{"abc;de"}}},
        {"empty text", "", {}},
        {"a last line without break", "x\ny", {{"x"}, {"y"}}},
    };
    for (const auto& c : cases) {
        const auto rows = parseCSV(c.text);
        ASSERT_TRUE(rows) << c.name;
        EXPECT_EQ(*rows, c.want) << c.name;
    }
    EXPECT_FALSE(parseCSV("a;\"offen\nb;c\n")) << "an unclosed quote does not swallow the file";
}

TEST(CsvReader, WhatTheWriterWritesReadsBackUnchanged) {
    const Rows rows = {{"Vorfall-ID", "Beschreibung"}, {"VF-2026-03", "Phishing; \"CEO-Fraud\"\r\nzweite Zeile"}, {"", "ß"}};
    const auto back = parseCSV(csvDocument(rows, CsvQuoting::AsNeeded));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, rows) << "line breaks inside a quoted cell are kept as they are";
}

TEST(TextFiles, Utf8StaysAndWindows1252IsConverted) {
    EXPECT_EQ(decodeTextFile("Prüfung ✓ 𝄞"), "Prüfung ✓ 𝄞");
    EXPECT_EQ(decodeTextFile("Pr\xFC" "fung \x80 \x84" "Zitat\x93"), "Prüfung € „Zitat“");
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xE2\x82"})
        EXPECT_FALSE(validUtf8(bad)) << bad;
    EXPECT_EQ(decodeTextFile("\x81"), "\xEF\xBF\xBD") << "undefined positions become U+FFFD";
}

}  // namespace
}  // namespace meridal
