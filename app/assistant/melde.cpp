#include "assistant/melde.hpp"

#include <algorithm>

#include "documents/library.hpp"
#include "emergency/addresses.hpp"
#include "registers/rows.hpp"
#include "shell/core.hpp"
#include "shell/text.hpp"

namespace meridal {

namespace {

constexpr int kIncidentReg = 19;
enum Field : std::size_t { Id, Erkannt, Melder, Beschreibung, Einstufung, Systeme };

// Per field the heading parts that select it (checked in this order, first match decides);
// "status" must be the whole heading.
struct ColumnRule {
    std::vector<std::string_view> parts;
    bool exact = false;
};
const std::array<ColumnRule, KI_MELDE_FIELDS>& columnRules() {
    static const std::array<ColumnRule, KI_MELDE_FIELDS> r = {{
        {{"vorfall-id"}},
        {{"erkannt"}},
        {{"melder", "quelle"}},
        {{"beschreibung"}},
        {{"einstufung"}},
        {{"betroffene", "systeme"}},
        {{"sofortma"}},
        {{"schaden"}},
        {{"informierte", "stellen"}},
        {{"bsi-meldung"}},
        {{"behebung", "wiederanlauf"}},
        {{"ursache", "root"}},
        {{"verbesserung"}},
        {{"status"}, true},
    }};
    return r;
}

constexpr std::array<const char*, KI_MELDE_FIELDS> kIncidentLabels = {
    "Vorfall-ID",
    "Erkannt am (Kenntnis = Fristbeginn)",
    "Melder/Quelle",
    "Beschreibung des Vorfalls",
    "Einstufung (Vorfall/erheblich/IT-Krise)",
    "Betroffene Systeme/Informationen",
    "Bereits ergriffene Sofortmaßnahmen",
    "Schaden",
    "Bereits informierte Stellen",
    "Bisherige BSI-Meldungen",
    "Behebung/Wiederanlauf",
    "Ursache (Root Cause, falls bekannt)",
    "Abgeleitete Verbesserungen",
    "Status",
};

struct StammLine {
    const char* key;
    const char* label;
};
constexpr StammLine kStammLines[] = {
    {"organisation", "Meldende Organisation / Firma"},
    {"strasse", "Straße"},
    {"plz", "PLZ"},
    {"ort", "Ort"},
    {"land", "Land"},
    {"ansprechpartner", "Ansprechpartner"},
    {"rolle", "Rolle/Funktion"},
    {"email", "E-Mail (Kontakt)"},
    {"telefon", "Telefon (Kontakt)"},
    {"isb", "ISB"},
    {"geltungsbereich", "Geltungsbereich"},
    {"branche", "Branche/Sektor"},
    {"mitarbeiter", "Mitarbeiterzahl"},
};

// Placeholders that belong to the template's own document control, not to the report.
constexpr const char* kTemplateSkip[] = {"[datum", "[isb", "[name / rolle", "[geschäftsführung", "[bei bedarf",
                                         "[erstmeldung erheblicher"};

// The cells of one R19 row by field, trimmed.
std::array<std::string, KI_MELDE_FIELDS> incidentCells(const json::value& row, const std::array<std::size_t, KI_MELDE_FIELDS>& cols) {
    std::array<std::string, KI_MELDE_FIELDS> out;
    for (std::size_t f = 0; f < KI_MELDE_FIELDS; ++f) out[f] = trim(regCell(row, cols[f]));
    return out;
}

bool anyCell(const std::array<std::string, KI_MELDE_FIELDS>& cells) {
    for (const auto& c : cells)
        if (!c.empty()) return true;
    return false;
}

std::array<std::size_t, KI_MELDE_FIELDS> r19Columns(const RegisterDef& reg) { return kiMeldeColumns(reg.spalten); }

// Tags dropped, the builder's entities decoded: the text the reader of the template sees.
std::string visibleText(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    static const std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&#x27;", "'"}, {"&nbsp;", "\u00A0"}};
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            const std::size_t e = html.find('>', i);
            if (e == std::string_view::npos) break;
            i = e + 1;
            continue;
        }
        if (html[i] == '&') {
            bool hit = false;
            for (const auto& [ent, ch] : kEntities)
                if (html.substr(i, ent.size()) == ent) {
                    out += ch;
                    i += ent.size();
                    hit = true;
                    break;
                }
            if (hit) continue;
        }
        out += html[i++];
    }
    return out;
}

std::string joinBlocks(const std::vector<std::string>& blocks) {
    std::string t;
    for (const auto& b : blocks) t += (t.empty() ? "" : "\n\n") + b;
    return t;
}

}  // namespace

const std::array<const char*, 11> KI_MELDE_FALLBACK_FIELDS = {
    "[Meldende Organisation]",
    "[Sektor/Einrichtungstyp]",
    "[Ansprechpartner + Kontakt 24/7]",
    "[Datum/Uhrzeit Feststellung]",
    "[Art/Kurzbeschreibung des Vorfalls]",
    "[betroffene Dienste/Systeme]",
    "[vermutete Ursache, falls bekannt]",
    "[Verdacht rechtswidrige/böswillige Handlung? ja/nein]",
    "[grenzüberschreitende Auswirkungen? ja/nein]",
    "[bereits ergriffene Sofortmaßnahmen]",
    "[erwartete Auswirkungen]",
};

std::array<std::size_t, KI_MELDE_FIELDS> kiMeldeColumns(const std::vector<std::string_view>& headings) {
    std::array<std::size_t, KI_MELDE_FIELDS> cols;
    for (std::size_t f = 0; f < KI_MELDE_FIELDS; ++f) cols[f] = f;
    const auto& rules = columnRules();
    return kiColumnsByHeading<KI_MELDE_FIELDS>(headings, cols, [&](const std::string& h) {
        for (std::size_t f = 0; f < KI_MELDE_FIELDS; ++f)
            for (auto p : rules[f].parts)
                if (rules[f].exact ? h == p : h.find(p) != std::string::npos) return int(f);
        return -1;
    });
}

std::vector<std::string> kiMeldeTemplateScan(std::string_view templateHtml) {
    const std::string text = visibleText(templateHtml);
    std::vector<std::string> out;
    for (std::size_t open = text.find('['); open != std::string::npos;) {
        const std::size_t close = text.find_first_of("[]\n", open + 1);
        if (close == std::string::npos) break;
        if (text[close] != ']') {
            open = text.find('[', close);
            continue;
        }
        const std::string_view inner(text.data() + open + 1, close - open - 1);
        const std::size_t n = utf8Length(inner);
        if (n >= 2 && n <= 80) {
            std::string field = "[" + std::string(inner) + "]";
            const std::string low = lowerDe(field);
            bool skip = std::find(out.begin(), out.end(), field) != out.end();
            for (const char* p : kTemplateSkip) skip = skip || low.rfind(p, 0) == 0;
            if (!skip) out.push_back(std::move(field));
        }
        open = text.find('[', close + 1);
    }
    return out;
}

std::vector<std::string> kiMeldeTemplateFields(std::string_view templateHtml) {
    auto out = kiMeldeTemplateScan(templateHtml);
    if (out.empty()) out.assign(KI_MELDE_FALLBACK_FIELDS.begin(), KI_MELDE_FALLBACK_FIELDS.end());
    return out;
}

std::vector<KiMelde::Incident> KiMelde::kiMeldeIncidents() {
    std::vector<Incident> out;
    const RegisterDef* reg = registerByNr(kIncidentReg);
    if (!reg) return out;
    const auto cols = r19Columns(*reg);
    const auto& rows = getRegRows(core_.state, *reg);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto cells = incidentCells(rows[i], cols);
        if (!anyCell(cells)) continue;
        Incident inc;
        inc.row = i;
        inc.id = cells[Id].empty() ? "Zeile " + std::to_string(i + 1) : cells[Id];
        const std::string& what = !cells[Beschreibung].empty() ? cells[Beschreibung]
                                  : !cells[Einstufung].empty() ? cells[Einstufung]
                                                               : cells[Systeme];
        inc.shortText = cutText(collapseSpaces(what), 60, 60);
        inc.label = inc.id + (inc.shortText.empty() ? "" : " — " + inc.shortText);
        out.push_back(std::move(inc));
    }
    return out;
}

KiMelde::Context KiMelde::kiMeldeContext(std::optional<std::size_t> row) {
    Context ctx;
    std::vector<std::string> blocks;

    // 1 · master data
    {
        const auto& k = ensureKunde(core_.state);
        std::string b = "STAMMDATEN DER MELDENDEN ORGANISATION:";
        bool any = false;
        for (const auto& l : kStammLines) {
            const std::string v = trim(textOf(findKey(k, l.key)));
            if (v.empty()) continue;
            b += "\n" + std::string(l.label) + ": " + v;
            any = true;
        }
        if (!any) b += "\n(keine Stammdaten hinterlegt — als Platzhalter [in eckigen Klammern] kennzeichnen)";
        blocks.push_back(std::move(b));
        ctx.sources.push_back({"Stammdaten", "tab", "stammdaten"});
    }

    // 2 · the incident
    bool incident = false;
    if (const RegisterDef* reg = registerByNr(kIncidentReg); reg && row) {
        const auto& rows = getRegRows(core_.state, *reg);
        if (*row < rows.size()) {
            const auto cells = incidentCells(rows[*row], r19Columns(*reg));
            if (anyCell(cells)) {
                incident = true;
                std::string b = "AUSGEWÄHLTER VORFALL (Vorfallsregister R19):";
                for (std::size_t f = 0; f < KI_MELDE_FIELDS; ++f)
                    if (!cells[f].empty()) b += "\n" + std::string(kIncidentLabels[f]) + ": " + cells[f];
                blocks.push_back(std::move(b));
                ctx.sources.push_back({"Vorfallsregister R19" + (cells[Id].empty() ? std::string() : " · " + cells[Id]), "reg",
                                       std::to_string(kIncidentReg)});
            }
        }
    }
    if (!incident)
        blocks.push_back(
            "AUSGEWÄHLTER VORFALL: (kein konkreter Vorfall aus R19 gewählt) — Erzeuge generische Entwürfe mit klar markierten "
            "Platzhaltern [in eckigen Klammern] für alle vorfallsspezifischen Angaben (Zeitpunkt der Kenntnis, betroffene Systeme, "
            "Art des Vorfalls, Ursache, Auswirkungen, Sofortmaßnahmen).");

    // 3 · the structure of the 24-hour report
    {
        const LibraryDoc* tpl = libraryDocByFile(KI_MELDE_TEMPLATE);
        const std::vector<std::string> scanned = tpl ? kiMeldeTemplateScan(tpl->html_leer) : std::vector<std::string>{};
        const bool fromTemplate = !scanned.empty();
        const std::vector<std::string> fields = fromTemplate ? scanned : kiMeldeTemplateFields({});
        std::string b = "STRUKTUR DER 24-h-BSI-ERSTMELDUNG (Pflichtfelder der mitgelieferten Vorlage):";
        for (const auto& f : fields) b += "\n- " + f;
        blocks.push_back(std::move(b));
        if (fromTemplate) ctx.sources.push_back({std::string(tpl->title), "doc", std::string(tpl->file)});
    }

    // 4 · the deadlines and channels
    blocks.push_back(
        "GESETZLICHE FRISTEN (ab Kenntnis des Vorfalls):\n"
        "- NIS-2 / § 32 BSIG — Frühwarnung: binnen 24 Stunden (erste Kurzmeldung, bewusst vorläufig).\n"
        "- NIS-2 / § 32 BSIG — Meldung (Folgemeldung): binnen 72 Stunden (Bewertung von Schwere/Auswirkungen, ggf. IoCs).\n"
        "- NIS-2 / § 32 BSIG — Abschlussmeldung: binnen 1 Monat nach der 72-h-Meldung.\n"
        "- DSGVO Art. 33 — Meldung an die Aufsichtsbehörde: unverzüglich, möglichst binnen 72 Stunden (nur falls "
        "personenbezogene Daten betroffen; bei Verzug Begründung).\n"
        "Meldewege: BSI-Meldeportal (MIP, " +
        std::string(NOTFALL_URL_BSI_PORTAL) + ") für NIS-2; zuständige Landesdatenschutzbehörde für DSGVO.");

    ctx.text = kiCutContext(joinBlocks(blocks));
    ctx.label = incident ? "Melde-Assistent — Vorfall R19" : "Melde-Assistent — generischer Entwurf";
    return ctx;
}

KiMelde::Prompt KiMelde::kiMeldePrompt(std::optional<std::size_t> row) {
    Context c = kiMeldeContext(row);
    Prompt p;
    p.prompt =
        "Du unterstützt bei der Erstellung von Meldungen nach einem (möglichen) erheblichen Sicherheitsvorfall. "
        "Erzeuge auf Basis des folgenden Kontexts ENTWÜRFE — keine endgültigen Meldungen.\n\n"
        "KONTEXT (Stammdaten, Vorfall aus R19, Vorlagen-Struktur, Fristen):\n" +
        c.text +
        "\n\n"
        "AUFGABE: Formuliere drei klar getrennte, direkt verwendbare Entwürfe (jeweils mit eigener Überschrift):\n"
        "1. NIS-2 — 24-h-Frühwarnung (BSI): kurz und bewusst vorläufig; nur Fakten, die im Kontext stehen; Unbekanntes als "
        "[Platzhalter]; folge den Pflichtfeldern der 24-h-Vorlage.\n"
        "2. NIS-2 — 72-h-Meldung (BSI): ausführlicher: Schwere und Auswirkungen, betroffene Dienste und Systeme, ergriffene und "
        "geplante Maßnahmen, Kompromittierungsindikatoren (IoCs), soweit vorhanden, und Stand der Ursachenanalyse.\n"
        "3. DSGVO — Meldung nach Art. 33 (Aufsichtsbehörde): nur wenn personenbezogene Daten betroffen sind oder sein könnten, "
        "sonst eine kurze Begründung, warum keine Meldepflicht nach Art. 33 besteht; falls relevant: Art der Verletzung, "
        "Kategorien und ungefähre Zahl der betroffenen Personen, wahrscheinliche Folgen, ergriffene Maßnahmen, Anlaufstelle "
        "(Datenschutzbeauftragte/r).\n\n"
        "WICHTIG: Schreibe auf Deutsch. Erfinde KEINE Zahlen, Namen oder Fakten, die nicht im Kontext stehen — fehlende Angaben "
        "als [Platzhalter] kennzeichnen. Beginne die Antwort mit der Zeile „KI-Entwurf — vor Versand fachlich/juristisch prüfen; "
        "Fristen eigenverantwortlich einhalten.“ Gib keine Rechtsberatung.";
    p.label = c.label;
    p.sources = std::move(c.sources);
    p.contextText = std::move(c.text);
    return p;
}

KiMelde::Prompt KiMelde::kiMeldeCheckPrompt(std::optional<std::size_t> row) {
    Context c = kiMeldeContext(row);
    Prompt p;
    p.prompt =
        "Kurze Entscheidungshilfe (KEINE Rechtsberatung): Prüfe anhand des folgenden Kontexts orientierend, "
        "(a) ob ein meldepflichtiger erheblicher Sicherheitsvorfall nach NIS-2 / § 32 BSIG vorliegen könnte (24-h-Frühwarnung an "
        "das BSI) und (b) ob personenbezogene Daten betroffen sind, sodass eine Meldung nach Art. 33 DSGVO in Betracht kommt.\n\n"
        "KONTEXT:\n" +
        c.text +
        "\n\n"
        "AUFGABE: Antworte kurz in zwei Blöcken (NIS-2 / DSGVO), jeweils mit einer vorläufigen Einschätzung (ja / nein / unklar), "
        "1–2 Sätzen Begründung und dem nächsten konkreten Schritt. Beginne die Antwort mit der Zeile „KI-Hinweis — keine "
        "Rechtsberatung; Meldepflicht und Fristen eigenverantwortlich und im Zweifel mit DSB/Rechtsbeistand prüfen.“ Erfinde "
        "keine Fakten, die nicht im Kontext stehen.";
    p.label = "Meldepflicht-Prüfung";
    p.sources = std::move(c.sources);
    p.contextText = std::move(c.text);
    return p;
}

void KiMelde::run(std::optional<std::size_t> row, bool check) {
    auto& ki = core_.ki;
    if (!core_.ports.httpStream.available())
        return core_.frame.toast(check ? "Prüfung nur in der laufenden App (lokales Modell) möglich"
                                       : "Melde-Assistent nur in der laufenden App (lokales Modell) möglich");
    // A running answer would ignore the send and leave the context for the user's next question.
    if (ki.busy()) return core_.frame.toast("Antwort wird noch erzeugt — bitte abwarten");
    Prompt p = check ? kiMeldeCheckPrompt(row) : kiMeldePrompt(row);
    ki.setActiveContext(KiActiveContext{p.label, p.contextText, KiSource{"", "tab", "notfall"}, p.sources});
    ki.kiSend(p.prompt);
    if (!ki.busy()) ki.setActiveContext(std::nullopt);  // not sent (e.g. a foreign base address)
}

void KiMelde::kiMeldeAssist(std::optional<std::size_t> row) { run(row, false); }
void KiMelde::kiMeldeCheck(std::optional<std::size_t> row) { run(row, true); }

void KiMelde::notfallRunMeldeAssist(std::optional<std::size_t> row, std::string_view mode) {
    const bool check = mode == "check";
    auto& ki = core_.ki;
    if (!core_.ports.httpStream.available()) return run(row, check);
    if (!ki.kiAvailable()) {
        ki.kiConnectNow();  // before the tab is drawn, so drawing it starts no second test
        core_.frame.switchTab("ki");
        core_.frame.toast("KI-Modell zuerst verbinden, dann „Meldung entwerfen“ erneut klicken");
        return;
    }
    core_.frame.switchTab("ki");
    run(row, check);
}

}  // namespace meridal
