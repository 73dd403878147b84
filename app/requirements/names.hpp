#pragma once
// Name normalisation shared by every fuzzy name match, chapter ordering, the evidence
// suggestion of a requirement and the document-name → template matcher.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "requirements/catalogue.hpp"

namespace meridal {

// Lower case, ä/ö/ü/ß → ae/oe/ue/ss, every run of other characters than a–z and 0–9
// becomes one blank, trimmed. Input is UTF-8.
std::string normName(std::string_view s);

// normName split at blanks; keeps tokens longer than two characters that are no stop word.
std::vector<std::string> tokens(std::string_view s);

// Sort position of a chapter: its number; other text 900 + code of its first character in
// upper case ("A" → 965); empty 999.
int kapOrder(std::string_view kapitel);

// Up to three lines joined by "\n" — "Dokumente: …", "Register: …", "Typische Evidenz: …" —
// each left out when its list is empty.
std::string nachweisSuggestion(const Nachweis& n);
// Empty when the requirement has no evidence record.
std::string nachweisSuggestion(std::string_view id);

// File name of the template in TEMPLATE_FILES that best matches a document name, or
// nothing when no template scores at least 0.34.
std::optional<std::string> matchTemplate(std::string_view docName);

}  // namespace meridal
