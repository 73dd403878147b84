#pragma once
// Text helpers shared by every view: German collation, case folding, cutting.
#include <string>
#include <string_view>

namespace meridal {

// Lower case for ASCII and the German/Latin-1 letters (UTF-8).
std::string lowerDe(std::string_view s);
// Sort key for German collation ignoring case and accents ("Ärger" next to "arg").
std::string collationKey(std::string_view s);
// <0, 0, >0 like localeCompare(…, 'de', {sensitivity: 'base'}), ties broken by the raw text.
int compareDe(std::string_view a, std::string_view b);
std::string trim(std::string_view s);
bool isBlank(std::string_view s);
// Runs of white space become one space, then trimmed.
std::string collapseSpaces(std::string_view s);
// Texts longer than `max` characters (code points) keep their first `keep` plus "…".
std::string cutText(std::string_view s, std::size_t max, std::size_t keep);
// The same, but a word cut in two is dropped from the kept part (unless the kept part has no
// blank at all) and blanks before the "…" are removed.
std::string cutTextAtWord(std::string_view s, std::size_t max, std::size_t keep);
std::size_t utf8Length(std::string_view s);
// Bytes of a text file as UTF-8: valid UTF-8 stays as it is; anything else is read as
// Windows-1252, the encoding German Excel and Notepad save in.
std::string decodeTextFile(std::string_view bytes);
bool validUtf8(std::string_view s);

}  // namespace meridal
