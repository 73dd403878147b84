#pragma once
// The markdown templates delivered beside the page: the candidate list of the
// document-name matcher and the folders they are served from.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace meridal {

inline constexpr std::size_t TEMPLATE_FILE_COUNT = 49;

// "00_Anleitung.md", then the templates of library entries 1–34 and 36–49, in library order.
extern const std::array<std::string_view, TEMPLATE_FILE_COUNT> TEMPLATE_FILES;

extern const std::string_view TEMPLATE_BASE;          // "./dokumente/"
extern const std::string_view TEMPLATE_EXAMPLE_BASE;  // "./dokumente/beispiele/"

// Name of the filled-in example of a template: "_BEISPIEL" before the trailing ".md"
// ("06_Richtlinie zur Datensicherung.md" → "06_Richtlinie zur Datensicherung_BEISPIEL.md").
std::string templateExampleName(std::string_view templateFile);

}  // namespace meridal
