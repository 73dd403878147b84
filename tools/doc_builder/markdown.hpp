#pragma once
// The Markdown subset of the document library and its HTML form.
#include <string>
#include <string_view>

namespace meridal::docs {

// Headings (#, ##, ###), pipe tables (class "doctbl", thead/tbody), "- " and "1. " lists,
// "> " quotes, "---" rules, **bold**, *italic*, `code`, paragraphs; a line ending in two
// spaces breaks the line; a paragraph ending in " {.doc-foot}" gets that class.
// Every text is HTML-escaped; nothing else passes through.
std::string markdownToHtml(std::string_view markdown);
std::string inlineToHtml(std::string_view text);

}  // namespace meridal::docs
