#include <gtest/gtest.h>

#include "shell/app.hpp"
#include "shell/dates.hpp"
#include "shell/html.hpp"

using namespace meridal;

TEST(HtmlBuilder, EscapesTextAndAttributesByDefault) {
    Html h;
    h.open("div", {{"title", "\"x\" onmouseover='y'"}}).text("<img src=x onerror=alert(1)> & Co").close();
    EXPECT_EQ(h.str(), "<div title=\"&quot;x&quot; onmouseover=&#39;y&#39;\">&lt;img src=x onerror=alert(1)&gt; &amp; Co</div>");
}

TEST(StartFrame, ShowsTheRunMode) {
    const auto host = renderStartFrame(true, 0, 60);
    const auto browser = renderStartFrame(false, 0, 60);
    EXPECT_NE(host.find("data-mode=\"host\""), std::string::npos);
    EXPECT_NE(browser.find("data-mode=\"browser\""), std::string::npos);
    EXPECT_NE(host.find("2.28.12"), std::string::npos);
    EXPECT_NE(host.find("01.01.1970"), std::string::npos);
}

TEST(Dates, CivilConversionAndFormats) {
    const std::int64_t ms = epochMsFromCivil({2024, 2, 29, 23, 5, 9, 42});
    const auto c = civilFromEpochMs(ms);
    EXPECT_EQ(fmtDateDE(c), "29.02.2024");
    EXPECT_EQ(fmtDateTimeShort(c), "29.02.2024 23:05");
    EXPECT_EQ(isoDate(c), "2024-02-29");
    EXPECT_EQ(isoTimestamp(ms), "2024-02-29T23:05:09.042Z");
    EXPECT_EQ(isoTimestamp(-1), "1969-12-31T23:59:59.999Z");
}
