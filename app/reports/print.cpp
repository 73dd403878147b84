#include "reports/print.hpp"

#include "shell/core.hpp"

namespace meridal {

const std::string_view KORVANT_LOGO_SVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 280 50\" width=\"280\" height=\"50\" role=\"img\" "
    "aria-label=\"KORVANT IT-Security &amp; Compliance\">"
    "<rect width=\"280\" height=\"50\" fill=\"#ffffff\"/>"
    "<g fill=\"none\" stroke=\"#158463\" stroke-width=\"2.2\">"
    "<circle cx=\"25\" cy=\"25\" r=\"18\"/><ellipse cx=\"25\" cy=\"25\" rx=\"8\" ry=\"18\"/>"
    "<path d=\"M7 25h36M10 15h30M10 35h30\"/></g>"
    "<text x=\"52\" y=\"24\" font-family=\"Arial,Helvetica,sans-serif\" font-size=\"19\" font-weight=\"700\" "
    "fill=\"#1a365d\" letter-spacing=\"1.5\">KORVANT</text>"
    "<text x=\"52\" y=\"40\" font-family=\"Arial,Helvetica,sans-serif\" font-size=\"10.5\" fill=\"#2c5282\">"
    "IT-Security &amp; Compliance</text></svg>";

void printReport(Core& core, std::string_view title, std::string_view bodyHtml) {
    auto& p = core.ports;
    if (!p.printer.hasPrintRoot()) {
        core.frame.toast("Druckausgabe nicht verfügbar");
        return;
    }
    p.dom.setHtml("printRoot", bodyHtml);
    // The window's own title is always the application's, so a second print within the
    // restore time cannot take the first print's title for it.
    p.dom.setTitle(title);
    // Only the newest print restores: a late notice of an earlier one must not take the
    // title away before the newest print dialog has read it.
    static std::uint64_t generation = 0;
    const std::uint64_t mine = ++generation;
    auto restore = [&core, mine] {
        if (mine != generation) return;
        core.ports.timers.cancel("printTitle");
        core.ports.dom.setTitle(DOCUMENT_TITLE);
    };
    p.timers.start("printTitle", PRINT_TITLE_RESTORE_MS, restore);
    p.timers.start("printOpen", PRINT_OPEN_DELAY_MS, [&core, restore] { core.ports.printer.print(restore); });
}

}  // namespace meridal
