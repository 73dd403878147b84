// The five inline prompts and the conversions of a draft. Building a prompt only reads the
// record: no assessment, register or store is created for it.
#include "assistant/gap.hpp"
#include "assistant/inline.hpp"

#include "documents/stammdaten.hpp"
#include "documents/store.hpp"
#include "registers/catalogue.hpp"
#include "registers/rows.hpp"
#include "requirements/assessment.hpp"
#include "requirements/catalogue.hpp"
#include "requirements/gapdetails.hpp"
#include "requirements/names.hpp"
#include "risk/evaluation.hpp"
#include "risk/links.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"
#include "suppliers/suppliers.hpp"

namespace meridal {

namespace {

// A labelled line only when its value is non-empty.
void line(std::string& out, const std::string& label, const std::string& value) {
    const std::string v = trim(value);
    if (!v.empty()) out += label + v + "\n";
}

std::string withTask(std::string lines, const std::string& task) {
    while (!lines.empty() && lines.back() == '\n') lines.pop_back();
    return lines + "\n\n" + task;
}

const json::object* assessRead(const State& s, std::string_view id) {
    const json::value* all = findKey(s.root, "assessments");
    const json::value* v = all && all->is_object() ? findKey(all->get_object(), id) : nullptr;
    return v && v->is_object() ? &v->get_object() : nullptr;
}

// The register's rows as the table shows them, without seeding the record.
json::array rowsRead(const State& s, const RegisterDef& reg) {
    const json::value* regs = findKey(s.root, "register");
    const json::value* v = regs && regs->is_object() ? findKey(regs->get_object(), regKey(reg.nr)) : nullptr;
    if (v && v->is_array()) return v->get_array();
    if (v) return {};
    return exampleRows(reg);
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::optional<KiInlinePromptText> anforderungPrompt(Core& core, const std::string& id) {
    const Anforderung* a = anforderungById(id);
    if (!a) return std::nullopt;
    const std::string nr(anzeigeNummer(a->id));
    const json::object* rec = assessRead(core.state, a->id);
    std::string status = rec ? trim(textOf(findKey(*rec, "status"))) : std::string();
    if (status.empty()) status = "Offen";
    std::string p = "Es geht um die VdS-10100-/NIS-2-Anforderung " + nr + " (" + a->verbindlichkeit + ").\n";
    line(p, "ANFORDERUNG (Wortlaut): ", a->control);
    if (const auto gap = gapDetail(a->id); gap && trim(*gap) != trim(a->control)) line(p, "HINTERGRUND: ", std::string(*gap));
    line(p, "TYPISCHE NACHWEISE/UMSETZUNG: ", nachweisSuggestion(a->id));
    p += "AKTUELLER STATUS in der App: " + status + ".\n";
    if (rec) line(p, "BISHERIGER KOMMENTAR (ggf. ergaenzen/verbessern): ", textOf(findKey(*rec, "kommentar")));
    return KiInlinePromptText{
        withTask(p,
                 "AUFGABE: Formuliere einen praxisnahen Umsetzungs- und Nachweis-Kommentar für ein kleines oder mittleres "
                 "Unternehmen (3–6 Sätze): wie die Anforderung umgesetzt und nachgewiesen wird und welche Dokumente typisch sind. "
                 "Ergänze eine kurze, begründete Status-Einschätzung als Text (z. B. „Status-Vorschlag: Teilweise — weil …“), "
                 "ohne den Status selbst zu setzen. Schreibe direkt verwendbaren Fließtext ohne Anrede und ohne Überschriften; "
                 "erfinde keine Zahlen oder Fakten."),
        "Anforderung " + nr};
}

struct R9Cols {
    std::size_t id = 0, asset = 1, threat = 2, measure = 9;
    std::optional<std::size_t> desc;
};
R9Cols r9Cols(const RegisterDef& r9) {
    R9Cols c;
    bool id = false, asset = false, threat = false;
    for (std::size_t i = 0; i < r9.spalten.size(); ++i) {
        const std::string h = lowerDe(r9.spalten[i]);
        if (!id && h.find("risiko-id") != std::string::npos) c.id = i, id = true;
        else if (!asset && (h.find("asset") != std::string::npos || h.find("prozess") != std::string::npos)) c.asset = i, asset = true;
        else if (!threat && (h.find("bedrohung") != std::string::npos || h.find("schwachstelle") != std::string::npos))
            c.threat = i, threat = true;
        else if (!c.desc && (h.find("beschreibung") != std::string::npos || h.find("auswirkung") != std::string::npos)) c.desc = i;
    }
    c.measure = kiRiskMeasureCol(r9);
    return c;
}

std::optional<KiInlinePromptText> risikoPrompt(Core& core, const std::string& id) {
    const RegisterDef* r9 = registerByNr(9);
    if (!r9 || id.size() < 3 || id.rfind("9:", 0) != 0 || id.find_first_not_of("0123456789", 2) != std::string::npos || id.size() > 9)
        return std::nullopt;
    const std::size_t idx = std::size_t(std::stoul(id.substr(2)));
    const json::array rows = rowsRead(core.state, *r9);
    if (idx >= rows.size()) return std::nullopt;
    const auto& row = rows[idx];
    const R9Cols c = r9Cols(*r9);
    std::string rid = trim(regCell(row, c.id));
    if (rid.empty()) rid = "Zeile " + std::to_string(idx + 1);
    std::string p = "Es geht um einen Eintrag im Risikoregister R9 (" + std::string(r9->name) + ").\n";
    p += "RISIKO-ID: " + rid + "\n";
    line(p, "ASSET/PROZESS: ", regCell(row, c.asset));
    line(p, "BEDROHUNG/SCHWACHSTELLE: ", regCell(row, c.threat));
    if (c.desc) line(p, "BISHERIGE BESCHREIBUNG: ", regCell(row, *c.desc));
    line(p, "BISHERIGE MASSNAHME (ggf. verbessern): ", regCell(row, c.measure));
    return KiInlinePromptText{
        withTask(p,
                 "AUFGABE: Formuliere (a) eine präzise Risikobeschreibung (Ursache, betroffenes Asset, mögliche Auswirkung) und "
                 "(b) eine konkrete Behandlungsmaßnahme mit Bezug auf NIS-2 Art. 21 Abs. 2. Gliedere die Antwort in "
                 "„Beschreibung:“ und „Massnahme:“, insgesamt kompakt (höchstens etwa sechs Sätze), ohne erfundene Fakten."),
        "Risiko " + rid + " (R9)"};
}

// "01_Vorlage_Incident_Response.md" → "Vorlage: Incident Response.md"
std::string docLinkLabel(std::string f) {
    if (f.size() > 3 && std::isdigit((unsigned char)f[0]) && std::isdigit((unsigned char)f[1]) && f[2] == '_') f = f.substr(3);
    if (f.rfind("Vorlage_", 0) == 0) f = "Vorlage: " + f.substr(8);
    for (char& ch : f)
        if (ch == '_') ch = ' ';
    return f;
}

std::optional<KiInlinePromptText> risikoNis2Prompt(Core& core, const std::string& key) {
    const auto list = riskUnified(core.state);
    const RiskRecord* r = nullptr;
    for (const auto& x : list)
        if (x.key == key) r = &x;
    if (!r) return std::nullopt;
    std::string p;
    line(p, "RISIKO-ID: ", r->id);
    line(p, "BEZEICHNUNG: ", r->bezeichnung);
    line(p, "ASSET/PROZESS: ", r->kategorie);
    line(p, "BEHANDLUNGSMASSNAHME: ", trim(r->massnahme10).empty() ? r->massnahme9 : r->massnahme10);
    const RiskControls c = effRiskControls(core.state, r->key);
    if (!c.docs.empty()) {
        p += "VERKNÜPFTE UMSETZUNGS-DOKUMENTE:\n";
        for (std::size_t i = 0; i < c.docs.size() && i < 8; ++i) p += "- " + docLinkLabel(c.docs[i]) + "\n";
    }
    std::string cur;
    for (char l : effRiskNis2(core.state, r->key)) cur += (cur.empty() ? "" : ", ") + std::string(1, l);
    line(p, "BEREITS ZUGEORDNET: ", cur);
    p += "LEGENDE NIS-2 Art. 21 Abs. 2:\n";
    for (char l : NIS2_ART21_ORDER) p += std::string(1, l) + ") " + std::string(art21Label(l)) + "\n";
    const std::string shown = trim(r->id).empty() ? r->bezeichnung : r->id;
    return KiInlinePromptText{
        withTask(p,
                 "AUFGABE: Nenne die passenden Buchstaben aus NIS-2 Art. 21 Abs. 2. Gib zuerst genau eine Zeile im Format "
                 "„Buchstaben: x, y, z“ aus (nur Buchstaben a–j, durch Kommas getrennt), danach 1–2 Sätze Begründung. Wähle nur "
                 "Bereiche, die wirklich passen."),
        "NIS-2-Bezug " + shown};
}

std::optional<KiInlinePromptText> dokumentPrompt(Core& core, const std::string& key) {
    auto& s = core.state;
    const auto e = docByFile(s, key);
    if (!e) return std::nullopt;
    std::string html;
    if (core.documents.editorKey() == key)
        if (auto area = core.ports.richText.html("#docEditArea")) html = *area;
    if (html.empty()) {
        const json::object* w = getDocWork(s, key);
        if (!w && e->html_leer.empty()) return std::nullopt;  // neither template nor working copy
        html = docCurrentHTML(s, key);
    }
    std::string p =
        "Es geht um ein Compliance-Dokument (VdS 10100 / NIS-2). Du hilfst, verbleibende Lücken/Platzhalter sachlich und "
        "praxisnah für ein KMU auszufüllen.\n";
    p += "DOKUMENT: " + docTitle(*e) + " (Typ: " + docKategorie(*e) + ")\n";
    static const std::pair<const char*, const char*> kFields[] = {
        {"organisation", "Organisation/Firma"}, {"strasse", "Anschrift (Straße)"}, {"plz", "PLZ"}, {"ort", "Ort"}, {"land", "Land"},
        {"ansprechpartner", "Ansprechpartner"}, {"rolle", "Rolle/Funktion"},      {"email", "E-Mail"}, {"telefon", "Telefon"},
        {"isb", "ISB"},                         {"geltungsbereich", "Geltungsbereich"}, {"branche", "Branche"}};
    std::string stamm;
    const json::value* settings = findKey(s.root, "settings");
    const json::value* kunde = settings && settings->is_object() ? findKey(settings->get_object(), "kunde") : nullptr;
    if (kunde && kunde->is_object())
        for (const auto& [f, label] : kFields) line(stamm, std::string(label) + ": ", textOf(findKey(kunde->get_object(), f)));
    p += stamm.empty() ? std::string("STAMMDATEN: (keine hinterlegt)\n") : "STAMMDATEN DER ORGANISATION:\n" + stamm;
    const auto open = docOpenPlaceholders(html);
    if (!open.empty()) {
        std::string joined;
        for (const auto& o : open) joined += (joined.empty() ? "" : "], [") + o;
        p += "NOCH OFFENE PLATZHALTER: [" + joined + "]\n";
    }
    std::string plain = kiDocPlainText(html);
    if (plain.empty()) plain = "(noch leer)";
    else if (utf8Length(plain) > KI_DOC_EXCERPT) {
        plain = cutText(plain, KI_DOC_EXCERPT, KI_DOC_EXCERPT);
        plain.erase(plain.size() - std::string_view("…").size());
        plain += " …";
    }
    p += "BISHERIGER DOKUMENT-TEXT (gekürzt):\n" + plain + "\n";
    return KiInlinePromptText{
        withTask(p,
                 "AUFGABE: Erstelle einen gut formulierten Entwurf, der die offenen Platzhalter und Lücken aus den Stammdaten oder "
                 "mit für diesen Dokumenttyp üblichen Formulierungen füllt. Behalte Struktur und Aussage bei und ergänze nur, was "
                 "fehlt. Wo sich nichts ableiten lässt, lass einen Platzhalter in eckigen Klammern stehen. Liefere direkt "
                 "verwendbaren Text ohne Anrede und ohne Meta-Erklärung."),
        "Dokument: " + docTitle(*e)};
}

std::optional<KiInlinePromptText> lieferantPrompt(Core& core, const std::string& name) {
    auto sup = lfByName(core.state, name);
    if (!sup) return std::nullopt;
    std::string p =
        "Entwirf ein sachliches, freundliches Anschreiben/Rueckfragen an einen Lieferanten/Dienstleister im Rahmen der "
        "NIS-2-Lieferkettensicherheit (Art. 21 Abs. 2 d).\n";
    const auto cell = [&](std::size_t c) { return sup->row ? regCell(*sup->row, c) : std::string(); };
    line(p, "LIEFERANT: ", sup->name);
    line(p, "EINSTUFUNG: ", sup->kategorie);
    line(p, "BEZOGENE IKT-LEISTUNG: ", cell(LfCol::leistung));
    line(p, "KRITIKALITAET: ", cell(LfCol::kritikalitaet));
    line(p, "ANSPRECHPARTNER: ", cell(LfCol::ansprechpartner));
    if (const auto l = lfLatest(*sup)) {
        p += "LETZTES ASSESSMENT: Score " + std::to_string(l->score) + "/100, Ampel " + l->ampel + ".\n";
        if (l->mode == "voll") {
            const auto crit = lfCollectCritical(lfAnswersOf(findKey(*sup->last, "antworten")));
            if (!crit.empty()) {
                p += "KRITISCHE BEFUNDE aus der Selbstbewertung:\n";
                for (std::size_t i = 0; i < crit.size() && i < 6; ++i) p += "- " + std::string(crit[i]->text) + "\n";
            }
        }
    } else {
        p += "KEIN ASSESSMENT vorhanden — bitte um Durchfuehrung der Selbstbewertung.\n";
    }
    return KiInlinePromptText{
        withTask(p,
                 "AUFGABE: Schreibe eine kurze, höfliche E-Mail (Betreff, Anrede, Text, Grußformel). Bitte um die "
                 "Selbstbewertung, falls sie noch aussteht, und stelle gezielte Rückfragen zu kritischen Befunden oder fehlenden "
                 "Sicherheitsnachweisen (z. B. Meldepflicht bei Vorfällen, Verschlüsselung, Zugriffskontrolle, NDA). Setze "
                 "Platzhalter wie [Ansprechpartner] oder [Frist], wo Angaben fehlen. Bleib kooperativ und ohne Drohungen."),
        "Lieferant: " + sup->name};
}

}  // namespace

std::size_t kiRiskMeasureCol(const RegisterDef& r9) { return kiGapR9Cols(r9.spalten).measure; }

std::optional<KiInlinePromptText> kiInlinePrompt(Core& core, const std::string& kind, const std::string& id) {
    if (kind == "anforderung") return anforderungPrompt(core, id);
    if (kind == "risiko") return risikoPrompt(core, id);
    if (kind == "risikonis2") return risikoNis2Prompt(core, id);
    if (kind == "dokument") return dokumentPrompt(core, id);
    if (kind == "lieferant") return lieferantPrompt(core, id);
    return std::nullopt;
}

std::vector<char> kiParseNis2Letters(const std::string& text) {
    // ASCII folding keeps byte positions, so a hit in the folded text is one in the original.
    std::string folded = text;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    std::string_view scope = text;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        bool found = false;
        for (std::size_t at = folded.find("buchstaben", start); at != std::string::npos && at < end; at = folded.find("buchstaben", at + 1)) {
            std::size_t k = at + 10;
            while (k < end && (text[k] == ' ' || text[k] == '\t')) ++k;
            if (k < end && text[k] == ':') {
                scope = std::string_view(text).substr(k + 1, end - k - 1);
                found = true;
                break;
            }
        }
        if (found) break;
        start = end + 1;
    }
    std::vector<char> out;
    for (std::size_t i = 0; i < scope.size(); ++i) {
        char c = scope[i];
        if (c >= 'A' && c <= 'J') c = char(c - 'A' + 'a');
        if (c < 'a' || c > 'j') continue;
        const bool before = i > 0 && isAsciiLetter(scope[i - 1]);
        const bool after = i + 1 < scope.size() && isAsciiLetter(scope[i + 1]);
        if (before || after) continue;
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}

std::string kiDocPlainText(const std::string& html) {
    std::string t;
    t.reserve(html.size());
    bool inTag = false;
    for (char c : html) {
        if (inTag) {
            if (c == '>') inTag = false, t += ' ';
        } else if (c == '<') {
            inTag = true;
        } else {
            t += c;
        }
    }
    std::string d;
    for (std::size_t i = 0; i < t.size();) {
        if (t.compare(i, 6, "&nbsp;") == 0) d += ' ', i += 6;
        else if (t.compare(i, 5, "&amp;") == 0) d += '&', i += 5;
        else if (t.compare(i, 2, "\xC2\xA0") == 0) d += ' ', i += 2;
        else d += t[i++];
    }
    std::string out;
    bool blank = false;
    for (char c : d) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            blank = true;
        } else {
            if (blank && !out.empty()) out += ' ';
            blank = false;
            out += c;
        }
    }
    return out;
}

std::string kiDraftToHtml(const std::string& text) {
    std::string t;
    for (char c : text)
        if (c != '\r') t += c;
    std::string out;
    std::size_t start = 0;
    while (start <= t.size()) {
        const std::size_t end = std::min(t.find('\n', start), t.size());
        const std::string l = trim(std::string_view(t).substr(start, end - start));
        if (!l.empty()) out += "<p>" + esc(l) + "</p>";
        if (end >= t.size()) break;
        start = end + 1;
    }
    if (out.empty()) out = "<p>" + esc(t) + "</p>";
    return out;
}

}  // namespace meridal
