// The risk card, its link chips and selectors, the implementation table and the template card.
#include <algorithm>
#include <cmath>

#include "documents/library.hpp"
#include "registers/rows.hpp"
#include "risk/cockpit.hpp"
#include "risk/links.hpp"
#include "risk/matrix.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

// Values offered by the level selectors; selectField compares against them case-insensitively.
const std::vector<std::string_view> kLevels = {"niedrig", "mittel", "hoch"};
const std::vector<std::string_view> kTreatments = {"vermeiden", "reduzieren", "übertragen", "akzeptieren"};
const std::vector<std::string_view> kStatuses = {"offen", "in Umsetzung", "erledigt", "akzeptiert"};

// Pairs of a library file name and a fallback label. A pair is shown only when the file resolves
// in the library.
constexpr std::pair<const char*, const char*> kTemplates[] = {
    {"Vorlage_Verfahren_Risikomanagement", "Verfahren zum Risikomanagement"},
    {"Vorlage_Risikoakzeptanz-Erklaerung", "Risikoakzeptanz-Erklärung"},
    {"Vorlage_Kryptokonzept", "Kryptokonzept"},
    {"Vorlage_Verfahren_Schluesselmanagement", "Verfahren zum Schlüsselmanagement"},
};

// The level's colours come from its class (risk.css): 2,000 summary lines carry no inline styles.
// The band names are fixed words, no text of the record.
void appendLevelPill(std::string& out, RiskBand b) {
    out += "<span class=\"pill rk-pill rk-lvl-";
    out += bandName(b);
    out += "\"><span class=\"dot\"></span>";
    out += bandName(b);
    out += "</span>";
}

// Hands the pill markup to an Html builder.
void levelPill(Html& h, RiskBand b) {
    std::string pill;
    appendLevelPill(pill, b);
    h.rawTrusted(pill);
}

// Zero or negative steps show as a dash; e.g. 3 gives "3" and 0 gives "—".
std::string stepText(int v) { return v > 0 ? std::to_string(v) : "—"; }

// Strips a trailing ".md": "a.md" gives "a", while "md" stays as it is. The option values are then
// compared with c.docs in this form.
std::string docKeyOf(std::string_view file) {
    return std::string(file.size() >= 3 && file.substr(file.size() - 3) == ".md" ? file.substr(0, file.size() - 3) : file);
}

}  // namespace

// Starts with an empty-valued placeholder, then lists each library document whose key is not
// already linked.
std::string docOptionsHtml(const RiskControls& c) {
    Html h;
    h.el("option", "+ Dokument…", {{"value", ""}});
    for (const auto& d : DATA_DOCS()) {
        const std::string key = docKeyOf(d.file);
        if (std::find(c.docs.begin(), c.docs.end(), key) == c.docs.end()) h.el("option", d.title, {{"value", key}});
    }
    return h.str();
}

// Lists the catalogue's registers that are not linked yet, labelled like "R9 · name".
std::string regOptionsHtml(const RiskControls& c) {
    Html h;
    h.el("option", "+ Register…", {{"value", ""}});
    for (const auto& reg : registerCatalogue())
        if (std::find(c.regs.begin(), c.regs.end(), reg.nr) == c.regs.end())
            h.el("option", "R" + std::to_string(reg.nr) + " · " + std::string(reg.name), {{"value", std::to_string(reg.nr)}});
    return h.str();
}

namespace {

// Chips of the linked documents with "×", and the selector of the documents not linked yet.
// A `lazy` selector gets its options when it takes the focus (one row per risk in the table).
std::string docChipsHtml(const RiskControls& c, bool withLabel, bool lazy) {
    Html h;
    h.open("div", {{"class", "rk-chips"}});
    if (withLabel) h.el("span", "Dokumente / Richtlinien", {{"class", "rk-label"}});
    if (c.docs.empty()) h.el("span", "—", {{"class", "muted"}});
    // The delete button carries the link's position in c.docs, so it addresses the link by index.
    for (std::size_t i = 0; i < c.docs.size(); ++i) {
        const DocChipLabel l = docChipLabel(c.docs[i]);
        // The tooltip is the library title when the name resolves; otherwise it is the linked
        // name.
        const LibraryDoc* doc = libraryDocByFile(docChipKey(c.docs[i]));
        h.open("span", {{"class", "chip rk-chip"}});
        h.open("button", {{"type", "button"}, {"class", "rk-chip-open"}, {"data-docchip", c.docs[i]},
                          {"title", doc ? std::string(doc->title) : c.docs[i]}});
        if (!l.badge.empty()) h.el("span", l.badge, {{"class", "rk-badge"}});
        h.text(l.label).close();
        h.el("button", "×", {{"type", "button"}, {"class", "rk-chip-del"}, {"data-rcdocdel", std::to_string(i)}, {"title", "Zuordnung entfernen"}});
        h.close();
    }
    // A lazy selector gets only the placeholder and a data-rcfill marker; it gets its full option
    // list when it takes the focus.
    if (lazy)
        h.open("select", {{"class", "rk-add"}, {"data-rcdocadd", "1"}, {"data-rcfill", "doc"}, {"aria-label", "Dokument zuordnen"}})
            .el("option", "+ Dokument…", {{"value", ""}});
    else
        h.open("select", {{"class", "rk-add"}, {"data-rcdocadd", "1"}, {"aria-label", "Dokument zuordnen"}}).rawTrusted(docOptionsHtml(c));
    // Closes the select, then the chip row.
    h.close().close();
    return h.str();
}

std::string regChipsHtml(const RiskControls& c, bool withLabel, bool lazy) {
    Html h;
    h.open("div", {{"class", "rk-chips"}});
    if (withLabel) h.el("span", "Register", {{"class", "rk-label"}});
    if (c.regs.empty()) h.el("span", "—", {{"class", "muted"}});
    // As with the documents, the delete button addresses each register by its index in c.regs.
    for (std::size_t i = 0; i < c.regs.size(); ++i) {
        // An unknown register number gives an empty tooltip.
        const RegisterDef* reg = registerByNr(c.regs[i]);
        h.open("span", {{"class", "chip rk-chip"}})
            .el("button", "R" + std::to_string(c.regs[i]),
                {{"type", "button"}, {"class", "rk-chip-open"}, {"data-regjump", std::to_string(c.regs[i])},
                 {"title", reg ? std::string(reg->name) : std::string()}})
            .el("button", "×", {{"type", "button"}, {"class", "rk-chip-del"}, {"data-rcregdel", std::to_string(i)}, {"title", "Zuordnung entfernen"}})
            .close();
    }
    if (lazy)
        h.open("select", {{"class", "rk-add"}, {"data-rcregadd", "1"}, {"data-rcfill", "reg"}, {"aria-label", "Register zuordnen"}})
            .el("option", "+ Register…", {{"value", ""}});
    else
        h.open("select", {{"class", "rk-add"}, {"data-rcregadd", "1"}, {"aria-label", "Register zuordnen"}}).rawTrusted(regOptionsHtml(c));
    h.close().close();
    return h.str();
}

}  // namespace

// E.g. "12_Richtlinie zur Datensicherung.md": ".md" is dropped, the badge is "12", the "_" after
// it goes, and the "Richtlinie zur " lead is removed, which leaves the label "Datensicherung".
DocChipLabel docChipLabel(std::string_view file) {
    std::string f(file);
    if (f.size() >= 3 && f.compare(f.size() - 3, 3, ".md") == 0) f.resize(f.size() - 3);
    DocChipLabel out;
    std::size_t digits = 0;
    while (digits < f.size() && f[digits] >= '0' && f[digits] <= '9') ++digits;
    if (digits > 0) {
        out.badge = f.substr(0, digits);
        f.erase(0, digits);
        if (!f.empty() && f[0] == '_') f.erase(0, 1);
    }
    // 8 is the length of "Vorlage_"; e.g. "Vorlage_Kryptokonzept" becomes "Vorlage:
    // Kryptokonzept".
    if (f.rfind("Vorlage_", 0) == 0) f = "Vorlage: " + f.substr(8);
    // The longer leads come first, so "Richtlinie für das " is removed whole and not just its
    // "Richtlinie für " start. Only the first lead that matches is removed.
    for (const char* lead : {"Richtlinie für das ", "Richtlinie fuer das ", "Richtlinie für die ", "Richtlinie fuer die ",
                             "Richtlinie zur ", "Richtlinie zum ", "Richtlinie für ", "Richtlinie fuer ", "Richtlinie "}) {
        const std::string l = lowerDe(lead);
        // Compared lowercased, so the case of the name does not matter.
        if (lowerDe(f).rfind(l, 0) == 0) {
            f.erase(0, std::string(lead).size());
            break;
        }
    }
    // Underscores become spaces only after the lead check.
    std::replace(f.begin(), f.end(), '_', ' ');
    out.label = f;
    return out;
}

// Closed cards are most of a long list, so card and summary are written in one pass each; every
// text of the record goes through esc. The left edge takes the level's colour from data-lvl.
std::string RiskView::cardHtml(const RiskRecord& r) {
    const bool open = open_.count(r.key) > 0;
    std::string out;
    // An open card carries its whole body, so it reserves far more space than a closed one.
    out.reserve(open ? 16384 : 512);
    out += open ? "<article class=\"rk-card open\" data-rk=\"" : "<article class=\"rk-card\" data-rk=\"";
    out += escAttr(r.key);
    out += "\" data-lvl=\"";
    // data-lvl gives the card edge its band colour.
    out += bandName(r.band);
    out += "\">";
    out += cardInnerHtml(r);
    out += "</article>";
    return out;
}

std::string RiskView::cardInnerHtml(const RiskRecord& r) {
    const bool open = open_.count(r.key) > 0;
    // aria-expanded follows the card's state in open_.
    std::string out = open ? "<button type=\"button\" class=\"rk-sum\" data-rktoggle=\"1\" aria-expanded=\"true\">"
                           : "<button type=\"button\" class=\"rk-sum\" data-rktoggle=\"1\" aria-expanded=\"false\">";
    out += summaryHtml(r);
    out += "</button>";
    // Only open cards get a body, so only their fields enter shown_.
    if (open) out += cardBodyHtml(r);
    return out;
}

std::string RiskView::summaryHtml(const RiskRecord& r) {
    std::string out = "<span class=\"rk-id\">";
    out.reserve(320);
    // A record without an id shows "(ohne ID)".
    out += esc(r.id.empty() ? std::string_view("(ohne ID)") : std::string_view(r.id));
    out += "</span><span class=\"rk-title\">";
    // A blank name shows a placeholder; otherwise the trimmed name is escaped.
    out += isBlank(r.bezeichnung) ? std::string("(ohne Bezeichnung)") : esc(trim(r.bezeichnung));
    out += "</span>";
    appendLevelPill(out, r.band);
    // The status span is left out when the status is empty.
    if (const std::string st = r.status(); !st.empty()) {
        out += "<span class=\"rk-status\">";
        out += esc(st);
        out += "</span>";
    }
    return out;
}

std::string RiskView::textField(const RiskRecord& r, const char* field, const char* label, const std::string& value,
                                const char* placeholder) {
    // editField compares a later value with this drawn value, under "key|field".
    shown_[r.key + "|" + field] = value;
    Html h;
    h.open("label", {{"class", "rk-field"}})
        .el("span", label, {{"class", "rk-label"}})
        .leaf("input", {{"type", "text"}, {"data-rkfield", field}, {"value", value}, {"placeholder", placeholder}})
        .close();
    return h.str();
}

std::string RiskView::selectField(const RiskRecord& r, const char* field, const char* label, const std::string& value,
                                  const std::vector<std::string_view>& options) {
    shown_[r.key + "|" + field] = value;
    // E.g. " Hoch " becomes "hoch" and so matches the option "hoch".
    const std::string current = lowerDe(trim(value));
    Html h;
    h.open("label", {{"class", "rk-field"}}).el("span", label, {{"class", "rk-label"}});
    h.open("select", {{"data-rkfield", field}});
    auto option = [&h](const std::string& v, const std::string& text, bool selected) {
        if (selected) h.el("option", text, {{"value", v}, {"selected", ""}});
        else h.el("option", text, {{"value", v}});
    };
    // The empty placeholder is selected exactly when the value is blank.
    option("", "— bitte wählen —", current.empty());
    // Starts as true for a blank value, so no "(Bestand)" entry is added.
    bool matched = current.empty();
    for (auto o : options) {
        const bool sel = !current.empty() && lowerDe(o) == current;
        matched = matched || sel;
        option(std::string(o), std::string(o), sel);
    }
    // A value outside the list stays, so opening a card never loses it.
    if (!matched) option(value, value + " (Bestand)", true);
    h.close().close();
    return h.str();
}

std::string RiskView::cardBodyHtml(const RiskRecord& r) {
    Html h;
    h.open("div", {{"class", "rk-body"}});
    h.open("div", {{"class", "rk-block"}}).el("h4", "Bewertung (R9)");
    // The field names carry the register number and the column that editField writes to.
    h.rawTrusted(textField(r, "9:bezeichnung", "Bezeichnung", r.bedrohung, "Bezeichnung des Risikos"));
    h.rawTrusted(textField(r, "9:kategorie", "Kategorie (Asset/Prozess)", r.kategorie, "z. B. Fileserver"));
    h.rawTrusted(selectField(r, "9:ew", "Eintrittswahrscheinlichkeit", r.ew, kLevels));
    h.rawTrusted(selectField(r, "9:ausw", "Auswirkung / Schadenshöhe", r.ausw, kLevels));
    h.rawTrusted(selectField(r, "9:restrisiko", "Restrisiko", r.restrisiko9, kLevels));
    // A risk is rated only when both indices are above zero. E.g. ewIdx 2 with auswIdx 0 shows
    // "2×— = —".
    const bool rated = r.ewIdx > 0 && r.auswIdx > 0;
    h.open("div", {{"class", "rk-value"}})
        .text("Risikowert: " + stepText(r.ewIdx) + "×" + stepText(r.auswIdx) + " = " + (rated ? std::to_string(r.value()) : "—") + " ");
    levelPill(h, r.band);
    h.close().close();
    h.open("div", {{"class", "rk-block"}}).el("h4", "Behandlung (R10)");
    // Drawn under Behandlung, but the option is read from and written to R9.
    h.rawTrusted(selectField(r, "9:behandlungsopt", "Behandlungsoption", r.behandlungsopt9, kTreatments));
    // Shows R10's measure and falls back to R9's when R10's is blank; an edit goes to R10.
    h.rawTrusted(textField(r, "10:massnahme", "Maßnahme", !isBlank(r.massnahme10) ? r.massnahme10 : r.massnahme9, "konkrete Maßnahme(n)"));
    h.rawTrusted(textField(r, "10:verantwortlich", "Verantwortlich", r.verantwortlich, "Rolle/Person"));
    h.rawTrusted(textField(r, "10:termin", "Termin / Fälligkeit", r.termin, "Datum/Frist"));
    // The same fallback applies: R10's status first, then R9's.
    h.rawTrusted(selectField(r, "10:status", "Status", !isBlank(r.status10) ? r.status10 : r.status9, kStatuses));
    h.close();
    h.open("div", {{"class", "rk-block rk-wide"}}).el("h4", "Umsetzung: Dokumente & Register").rawTrusted(linksHtml(r)).close();
    h.rawTrusted(nis2Html(r));
    h.close();
    return h.str();
}

std::string RiskView::linksHtml(const RiskRecord& r) {
    // Reads the risk's effective links, by id.
    const RiskControls c = effRiskControls(core_.state, r.id);
    Html h;
    h.open("div", {{"class", "rk-links"}});
    h.rawTrusted(docChipsHtml(c, true, false)).rawTrusted(regChipsHtml(c, true, false));
    // The reset button appears only when this risk's links differ from the shipped ones.
    if (rcHasOverride(core_.state, r.id))
        h.el("button", "↺ Standard", {{"type", "button"}, {"class", "btn btn-small"}, {"data-rcreset", "1"},
                                      {"title", "Ausgelieferte Zuordnung wiederherstellen"}});
    h.close();
    return h.str();
}

std::string RiskView::nis2Html(const RiskRecord& r) {
    const std::vector<char> letters = effRiskNis2(core_.state, r.id);
    Html h;
    h.open("div", {{"class", "rk-block rk-wide"}}).el("h4", "NIS-2-Bezug (Art. 21 Abs. 2)");
    h.el("p",
         "Welche Bereiche aus NIS-2 Art. 21 Abs. 2 (a–j) die Risikominderungsmaßnahmen dieses Risikos abdecken. Chip = "
         "zugeordneter Buchstabe (Tooltip = Bedeutung); über die Auswahl ergänzen, per × entfernen, „↺ Standard\" setzt die "
         "ausgelieferte Zuordnung zurück.",
         {{"class", "hint"}});
    h.open("div", {{"class", "rk-chips"}});
    if (letters.empty()) h.el("span", "— noch keine Art.-21-Zuordnung —", {{"class", "muted"}});
    for (char l : letters) {
        const std::string letter(1, l), label(art21Label(l));
        h.open("span", {{"class", "chip rk-chip"}, {"title", "Art. 21 Abs. 2 " + letter + ") " + label}})
            .el("span", letter, {{"class", "rk-badge"}})
            .el("span", label)
            .el("button", "×", {{"type", "button"}, {"class", "rk-chip-del"}, {"data-rndel", letter}, {"title", "Zuordnung entfernen"}})
            .close();
    }
    h.open("select", {{"class", "rk-add"}, {"data-rnadd", "1"}, {"aria-label", "Art.-21-Bereich zuordnen"}});
    h.el("option", "+ Art. 21 (a–j)…", {{"value", ""}});
    // Offers the letters in NIS2_ART21_ORDER that are not yet assigned.
    for (char l : NIS2_ART21_ORDER)
        if (std::find(letters.begin(), letters.end(), l) == letters.end())
            h.el("option", std::string(1, l) + ") " + std::string(art21Label(l)), {{"value", std::string(1, l)}});
    h.close();
    if (rnHasOverride(core_.state, r.id))
        h.el("button", "↺ Standard", {{"type", "button"}, {"class", "btn btn-small"}, {"data-rnreset", "1"},
                                      {"title", "Ausgelieferte Zuordnung wiederherstellen"}});
    // The assistant's button and host are both keyed by "risikonis2" and the risk key.
    h.rawTrusted(core_.kiInline.kiInlineButtonHTML("risikonis2", r.key));
    h.close();
    h.rawTrusted(core_.kiInline.kiInlineHostHTML("risikonis2", r.key));
    h.close();
    return h.str();
}

std::vector<RiskView::ImplRisk> RiskView::implRisks() {
    const RegisterDef* r9 = registerByNr(9);
    // The id column falls back to column 0 when the heading does not resolve.
    const auto idCol = ckResolveCol(*r9, "id").value_or(0);
    const auto bezCol = ckResolveCol(*r9, "bezeichnung"), katCol = ckResolveCol(*r9, "kategorie");
    std::vector<ImplRisk> rows;
    std::set<std::string> seen;
    const auto& r9rows = getRegRows(core_.state, *r9);
    for (std::size_t i = 0; i < r9rows.size(); ++i) {
        const auto& row = r9rows[i];
        const std::string id = trim(regCell(row, idCol));
        // Empty ids are skipped. For a repeated id the first row wins, and its index is kept.
        if (id.empty() || !seen.insert(id).second) continue;
        std::string label = bezCol ? trim(regCell(row, *bezCol)) : std::string();
        // Without a name, the category serves as the label.
        if (label.empty() && katCol) label = trim(regCell(row, *katCol));
        rows.push_back({id, std::move(label), i});
    }
    return rows;
}

// Three lines of chips at the tab's font size (9em of 12.5 px at 100 %); a cell with more scrolls.
int implRowHeight(int zoom) { return int(std::ceil(9 * 12.5 * zoom / 100)); }

std::string RiskView::riskControlsHTML(int nr) {
    if (nr != 9 && nr != 10) return {};
    const bool ki = core_.ki.kiAvailable();
    Html h;
    h.open("details", {{"class", "card risk-impl"}, {"open", ""}});
    // implRisks runs here only to count the rows for the heading.
    h.open("summary").el("h3", "Umsetzung: Risiko → mitgelieferte Dokumente & Register (" + std::to_string(implRisks().size()) + ")").close();
    h.el("p",
         "Jedes Risiko verweist auf die mitgelieferten Richtlinien/Verfahren und Register, die seine Behandlung umsetzen. Klick "
         "öffnet das jeweilige Dokument bzw. Register. Über die Auswahlfelder lassen sich Zuordnungen ergänzen oder per × "
         "entfernen; neue Risiken aus R9 erscheinen hier automatisch.",
         {{"class", "hint"}});
    // The rows are all of one height, so a row's suggestion opens above the list.
    if (ki) h.rawTrusted(core_.kiInline.kiInlineHostHTML("risiko", ""));
    // A windowed list (showImplRows): one row per risk of R9, only those near the viewport in the document.
    h.open("div", {{"class", ki ? "rc-table with-ki" : "rc-table"}, {"role", "table"}});
    h.open("div", {{"class", "rc-row rc-head wl-head"}, {"role", "row"}})
        .el("div", "Risiko", {{"role", "columnheader"}})
        .el("div", "Dokumente / Richtlinien", {{"role", "columnheader"}})
        .el("div", "Register", {{"role", "columnheader"}});
    if (ki) h.el("div", "KI-Maßnahme", {{"role", "columnheader"}});
    h.close();
    // An empty host that showImplRows fills once the markup is in the page.
    h.el("div", "", {{"id", "riskimplrows"}, {"class", "rc-body wl"}, {"role", "rowgroup"}});
    h.close().close();
    return h.str();
}

std::string RiskView::implRowHtml(const ImplRisk& r) {
    const RiskControls c = effRiskControls(core_.state, r.id);
    Html h;
    h.open("div", {{"class", "rc-row"}, {"role", "row"}, {"data-rk", r.id}});
    // Shows the risk id in bold with its label below it.
    h.open("div", {{"class", "rc-risk"}, {"role", "cell"}}).el("b", r.id).el("div", r.label, {{"class", "hint rc-label"}});
    if (rcHasOverride(core_.state, r.id))
        h.el("button", "↺ Standard", {{"type", "button"}, {"class", "btn btn-small"}, {"data-rcreset", "1"}});
    h.close();
    // The table rows use lazy selectors, so a long table does not carry the full option lists.
    h.open("div", {{"class", "rc-cell"}, {"role", "cell"}}).rawTrusted(docChipsHtml(c, false, true)).close();
    h.open("div", {{"class", "rc-cell"}, {"role", "cell"}}).rawTrusted(regChipsHtml(c, false, true)).close();
    if (core_.ki.kiAvailable())
        h.open("div", {{"class", "rc-cell"}, {"role", "cell"}})
            .rawTrusted(core_.kiInline.kiInlineButtonHTML("risiko", "9:" + std::to_string(r.index)))
            .close();
    h.close();
    return h.str();
}

void RiskView::showImplRows() {
    std::vector<std::string> rows;
    for (const auto& r : implRisks()) rows.push_back(implRowHtml(r));
    // Builds every row each time and passes the fixed row height: 113 px at 100 % (ceil of 112.5)
    // and 90 px at 80 %.
    core_.ports.dom.setRows("riskimplrows", implRowHeight(core_.registers.regZoom()), rows);
}

std::string RiskView::templatesHtml() {
    Html h;
    bool any = false;
    h.open("section", {{"class", "card risk-templates"}});
    h.el("h3", "Risiko-relevante Vorlagen");
    h.el("p", "Direktzugriff auf die für Risikoanalyse, -behandlung und Verschlüsselung mitgelieferten Vorlagen. Klick öffnet die "
              "Vorlage im Dokumente-Tab.",
         {{"class", "hint"}});
    h.open("div", {{"class", "rk-chips"}});
    for (const auto& [file, label] : kTemplates) {
        // Resolved through docChipKey, so a file stored with ".md" is found as well.
        const LibraryDoc* doc = libraryDocByFile(docChipKey(file));
        if (!doc) continue;
        any = true;
        // Prefers the library title and falls back to the fixed label when that title is empty.
        h.el("button", doc->title.empty() ? std::string_view(label) : doc->title,
             {{"type", "button"}, {"class", "btn"}, {"data-docchip", file}});
    }
    h.close().close();
    // With no template in the library, the whole card is left out.
    return any ? h.str() : std::string();
}

}  // namespace meridal
