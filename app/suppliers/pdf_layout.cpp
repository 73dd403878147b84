#include "suppliers/pdf_layout.hpp"

#include <sstream>

#include "registers/rows.hpp"
#include "suppliers/pdf_fonts.hpp"
#include "suppliers/suppliers.hpp"

namespace meridal {
namespace {

constexpr double kContent = LF_PDF_W - 2 * LF_PDF_MARGIN;

const char* const kInstrVoll[] = {
    "Dieser Fragebogen erfasst die Informationssicherheit Ihres Unternehmens als Lieferant/Dienstleister",
    "entlang der zehn Maßnahmenbereiche der NIS-2-Richtlinie (Art. 21 Abs. 2 a–j).",
    "",
    "So gehen Sie vor:",
    "1. Füllen Sie die Formularfelder direkt in diesem PDF aus (Ja/Nein-Auswahl, Auswahllisten, Freitext).",
    "2. SPEICHERN Sie die Datei anschließend (Datei > Speichern) — bitte nicht nur drucken.",
    "3. Senden Sie das gespeicherte PDF an Ihren Auftraggeber zurück.",
    "",
    "Hinweis: Felder, die auf Ihr Unternehmen nicht zutreffen, wählen Sie bitte als „nicht zutreffend“ —",
    "sie werden dann aus der Bewertung herausgenommen."};
const char* const kInstrKurz[] = {
    "Kurzmodus für zertifizierte Lieferanten: Da für Ihr Unternehmen eine ISO/IEC-27001-",
    "(und/oder ISO 22301-) Zertifizierung vorliegt, gelten die übrigen Sicherheitsbereiche durch das",
    "vorgelegte Zertifikat als abgedeckt. Es sind nur die folgenden NIS-2-Residualfragen zu beantworten.",
    "",
    "So gehen Sie vor:",
    "1. Bestätigen Sie oben die Zertifikatsangaben (Nr. / gültig bis) und füllen Sie die Residualfragen aus.",
    "2. SPEICHERN Sie die Datei anschließend (Datei > Speichern) — bitte nicht nur drucken.",
    "3. Senden Sie das gespeicherte PDF samt einer Kopie des gültigen Zertifikats an Ihren Auftraggeber zurück.",
    "",
    "Hinweis: Felder, die auf Ihr Unternehmen nicht zutreffen, wählen Sie bitte als „nicht zutreffend“ —",
    "sie werden dann aus der Bewertung herausgenommen."};

class Writer {
public:
    LfPdfLayout out;
    double cur = LF_PDF_TOP;  // baseline distance from the top edge
    int page = 0;

    double y(double fromTop) const { return LF_PDF_H - fromTop; }
    void ensure(double room) {
        if (cur + room > LF_PDF_H - LF_PDF_BOTTOM) {
            ++page;
            out.pages = page + 1;
            cur = LF_PDF_TOP;
        }
    }
    void text(double x, const std::string& t, double size, bool bold, const char* color) {
        if (!t.empty()) out.texts.push_back({page, x, y(cur), size, bold, color, t});
    }
    void wrapped(const std::string& t, double size, bool bold, const char* color, double lh) {
        for (const auto& line : lfWrap(t, size, bold, kContent)) {
            ensure(lh);
            text(LF_PDF_MARGIN, line, size, bold, color);
            cur += lh;
        }
    }
    void rule(double width) { out.lines.push_back({page, LF_PDF_MARGIN, y(cur), LF_PDF_MARGIN + kContent, y(cur), width}); }
    // A field whose top edge lies `above` points over the current baseline.
    LfPdfField& field(std::string kind, std::string name, double x, double w, double h, double above = 9) {
        LfPdfField f;
        f.kind = std::move(kind);
        f.name = std::move(name);
        f.page = page;
        f.x = x;
        f.w = w;
        f.h = h;
        f.y = y(cur - above + h);
        out.fields.push_back(std::move(f));
        return out.fields.back();
    }
};

std::string selectLabel(const LfFrage& q, const std::string& answer) {
    const LfOption* o = lfMatchOption(q, answer);
    return o ? std::string(o->label) : std::string();
}

void labelValue(Writer& w, const std::string& label, const std::string& value) {
    w.text(LF_PDF_MARGIN, label, 10, true, "muted");
    w.text(LF_PDF_MARGIN + 95, value, 10, false, "text");
}

void comment(Writer& w, std::string_view id) {
    w.ensure(28);
    w.text(LF_PDF_MARGIN, "Anmerkung (optional):", 8, false, "muted");
    w.cur += 12;
    w.field("text", "q_" + std::string(id) + "_comment", LF_PDF_MARGIN, kContent, 14).fontSize = 8;
    w.cur += 24;
}

void yesNo(Writer& w, std::string_view id, const std::string& answer) {
    w.ensure(22);
    auto& f = w.field("radio", "q_" + std::string(id) + "_value", LF_PDF_MARGIN, 11, 11);
    f.options = {"yes", "no", "n_a"};
    f.optionX = {LF_PDF_MARGIN, LF_PDF_MARGIN + 90, LF_PDF_MARGIN + 185};
    f.value = answer == "ja" ? "yes" : answer == "nein" ? "no" : answer == "n_a" ? "n_a" : "";
    const char* labels[] = {"Ja", "Nein", "Nicht zutreffend"};
    for (int i = 0; i < 3; ++i) w.text(f.optionX[i] + 16, labels[i], 9, false, "text");
    w.cur += 26;
}

}  // namespace

std::vector<std::string> lfWrap(const std::string& text, double size, bool bold, double width) {
    std::vector<std::string> lines;
    std::istringstream paras(text);
    std::string para;
    while (std::getline(paras, para)) {
        std::string line;
        std::istringstream words(para);
        std::string word;
        bool any = false;
        while (words >> word) {
            any = true;
            const std::string cand = line.empty() ? word : line + " " + word;
            if (!line.empty() && lfTextWidth(cand, size, bold) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = cand;
            }
        }
        if (any) lines.push_back(line);
        else lines.emplace_back();
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

LfPdfResult lfLayoutPdf(State& s, const std::string& name, const CivilDate& today, const std::string& createdUtc) {
    const auto sup = lfByName(s, name);
    if (!sup) return {std::nullopt, "Lieferant nicht gefunden"};
    const std::string mode = lfModeFor(s, sup->name);
    const bool kurz = mode == "kurz";
    const LfAnswers answers = sup->last ? lfAnswersOf(findKey(*sup->last, "antworten")) : LfAnswers{};
    const auto& k = ensureKunde(s);
    auto kv = [&](const char* f) { return trim(textOf(findKey(k, f))); };

    Writer w;
    w.out.mode = mode;
    w.text(LF_PDF_MARGIN, "NIS-2 Lieferanten-Selbstauskunft", 20, true, "head");
    w.cur += 26;
    w.text(LF_PDF_MARGIN, "Informationssicherheit in der Lieferkette (Art. 21 Abs. 2 a–j NIS-2)", 11, false, "muted");
    w.cur += 22;
    w.rule(1);
    w.cur += 20;

    // Client block.
    std::vector<std::string> addr;
    if (!kv("organisation").empty()) addr.push_back(kv("organisation"));
    if (!kv("strasse").empty()) addr.push_back(kv("strasse"));
    const std::string ort = trim(kv("plz") + " " + kv("ort"));
    if (!ort.empty()) addr.push_back(ort);
    const bool hasAddr = !addr.empty();
    if (hasAddr && !kv("land").empty()) addr.push_back(kv("land"));
    std::vector<std::string> contact;
    if (!kv("ansprechpartner").empty())
        contact.push_back(kv("ansprechpartner") + (kv("rolle").empty() ? "" : " (" + kv("rolle") + ")"));
    else if (!kv("rolle").empty()) contact.push_back(kv("rolle"));
    if (!kv("email").empty()) contact.push_back(kv("email"));
    if (!kv("telefon").empty()) contact.push_back("Tel.: " + kv("telefon"));
    auto block = [&](const char* label, const std::vector<std::string>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i == 0) w.text(LF_PDF_MARGIN, label, 10, true, "muted");
            w.text(LF_PDF_MARGIN + 95, values[i], 10, false, "text");
            w.cur += 14;
        }
    };
    if (hasAddr) block("Auftraggeber:", addr);
    if (!contact.empty()) {
        if (hasAddr) w.cur += 4;
        block("Kontakt:", contact);
    }
    if (!hasAddr && contact.empty()) {
        w.text(LF_PDF_MARGIN, "Auftraggeber:", 10, true, "muted");
        w.text(LF_PDF_MARGIN + 95, "(Bitte Stammdaten im Meridal hinterlegen: Tab ‚Stammdaten’)", 9.5, false, "muted");
        w.cur += 14;
    }
    w.cur += 2;
    labelValue(w, "Lieferant:", sup->name);
    w.cur += 16;
    const std::string ansprech = sup->row ? trim(regCell(*sup->row, LfCol::ansprechpartner)) : "";
    if (!ansprech.empty()) {
        labelValue(w, "Ansprechpartner:", ansprech);
        w.cur += 16;
    }
    labelValue(w, "Datum:", fmtDateDE(today));
    w.cur += 22;

    for (const char* line : kurz ? std::span<const char* const>(kInstrKurz) : std::span<const char* const>(kInstrVoll)) {
        if (!*line) w.cur += 6;
        else w.wrapped(line, 9.5, false, "text", 13);
    }
    w.cur += 6;
    w.rule(1);
    w.cur += 22;

    if (kurz) {
        const auto& z = lfGetZert(s, sup->name);
        w.ensure(90);
        w.text(LF_PDF_MARGIN, "Vorgelegte Zertifizierung", 12, true, "head");
        w.cur += 8;
        w.rule(0.7);
        w.cur += 16;
        const std::string list = lfZertList(z);
        w.wrapped("Erfasste Zertifizierung(en): " + (list.empty() ? std::string("(bitte angeben)") : list), 9.5, false,
                  "text", 16);
        w.text(LF_PDF_MARGIN, "Zertifikat-Nr.:", 9, false, "muted");
        w.field("text", "cert_nr", LF_PDF_MARGIN + 80, 200, 13).value = textOf(findKey(z, "zertNr"));
        w.text(LF_PDF_MARGIN + 300, "gültig bis:", 9, false, "muted");
        w.field("text", "cert_valid_until", LF_PDF_MARGIN + 360, 120, 13).value = textOf(findKey(z, "gueltigBis"));
        w.cur += 24;
        w.wrapped("Bitte fügen Sie eine Kopie des gültigen Zertifikats (inkl. Geltungsbereich / Statement of "
                  "Applicability) bei. Die übrigen Sicherheitsbereiche gelten durch das Zertifikat als abgedeckt — es "
                  "sind nur die folgenden NIS-2-Residualfragen zu beantworten.",
                  8.5, false, "muted", 11.5);
        w.cur += 8;
        w.rule(1);
        w.cur += 20;
    }

    auto section = [&](const std::string& heading) {
        w.ensure(40);
        w.text(LF_PDF_MARGIN, heading, 12, true, "head");
        w.cur += 8;
        w.rule(0.7);
        w.cur += 14;
    };
    auto questionHead = [&](std::string_view text, std::string_view help, const std::string& ref) {
        w.ensure(70);
        w.wrapped(std::string(text), 9.5, true, "text", 13);
        w.wrapped(std::string(help), 8.5, false, "muted", 11.5);
        w.ensure(14);
        w.text(LF_PDF_MARGIN, ref, 8, false, "muted");
        w.cur += 14;
    };

    if (kurz) {
        section(LF_RESID_BLOCK);
        for (const auto& q : DATA_LF_FRAGEN_NIS2_RESID()) {
            questionHead(q.text, q.help, "NIS-2 " + std::string(q.nis2));
            yesNo(w, q.id, lfAnswerOf(answers, q.id));
            comment(w, q.id);
        }
        w.cur += 8;
    } else {
        for (const auto& cat : lfKategorienInOrder()) {
            section(cat);
            for (const auto& q : DATA_LIEFERANTEN_FRAGEN()) {
                if (q.kategorie != cat) continue;
                questionHead(q.text, q.help, "NIS-2 " + std::string(q.nis2) + "  ·  BSI " + std::string(q.bsi));
                const std::string ans = lfAnswerOf(answers, q.id);
                const std::string fname = "q_" + std::string(q.id) + "_value";
                if (q.format == "yes_no") {
                    yesNo(w, q.id, ans);
                } else if (q.format == "scale_1_5") {
                    w.ensure(22);
                    auto& f = w.field("dropdown", fname, LF_PDF_MARGIN, 120, 16, 11);
                    f.options = {"1", "2", "3", "4", "5"};
                    const std::string t = trim(ans);
                    if (t.size() == 1 && t[0] >= '1' && t[0] <= '5') f.value = t;
                    w.text(LF_PDF_MARGIN + 132, "(1 = niedrig … 5 = hoch)", 8, false, "muted");
                    w.cur += 26;
                } else if (q.format == "select") {
                    w.ensure(22);
                    auto& f = w.field("dropdown", fname, LF_PDF_MARGIN, std::min(kContent, 420.0), 16, 11);
                    for (const auto& o : q.options) f.options.emplace_back(o.label);
                    f.value = selectLabel(q, ans);
                    w.cur += 26;
                } else {
                    w.ensure(50);
                    auto& f = w.field("text", fname, LF_PDF_MARGIN, kContent, 46, 9);
                    f.multiline = true;
                    f.value = ans;
                    w.cur += 56;
                }
                comment(w, q.id);
            }
            w.cur += 8;
        }
    }

    w.ensure(70);
    w.text(LF_PDF_MARGIN, "Technische Kennung (bitte nicht verändern):", 7.5, false, "muted");
    w.cur += 12;
    const std::pair<const char*, std::string> meta[] = {{"meta_app", LF_PDF_META_APP},
                                                        {"meta_supplier", sup->name},
                                                        {"meta_mode", mode},
                                                        {"meta_qset", lfQsetFingerprint(mode)},
                                                        {"meta_created", createdUtc}};
    for (const auto& [fname, value] : meta) {
        w.ensure(16);
        auto& f = w.field("text", fname, LF_PDF_MARGIN, 300, 11, 8);
        f.value = value;
        f.readOnly = true;
        f.border = false;
        f.fontSize = 7;
        w.text(LF_PDF_MARGIN + 312, fname, 7, false, "muted");
        w.cur += 15;
    }

    // The standard fonts set Windows-1252 only: anything else (user data) fails here, not
    // halfway through drawing.
    auto check = [](const std::string& t, bool multi) -> std::optional<std::string> {
        if (auto bad = lfFirstUnencodable(t, multi))
            return "Das Zeichen „" + *bad + "“ lässt sich mit den PDF-Standardschriften nicht darstellen (" +
                   cutText(t, 60, 57) + ")";
        return std::nullopt;
    };
    for (const auto& t : w.out.texts)
        if (auto e = check(t.text, false)) return {std::nullopt, *e};
    for (const auto& f : w.out.fields) {
        if (auto e = check(f.value, f.multiline)) return {std::nullopt, *e};
        for (const auto& o : f.options)
            if (auto e = check(o, false)) return {std::nullopt, *e};
    }
    return {std::move(w.out), {}};
}

std::string lfPdfLayoutJson(const LfPdfLayout& l) {
    json::object o;
    o["size"] = json::array{LF_PDF_W, LF_PDF_H};
    o["pages"] = l.pages;
    o["colors"] = json::object{{"text", json::array{0.18, 0.21, 0.27}},
                               {"muted", json::array{0.39, 0.45, 0.55}},
                               {"head", json::array{0.10, 0.21, 0.36}},
                               {"line", json::array{0.85, 0.88, 0.92}}};
    json::array texts;
    for (const auto& t : l.texts)
        texts.push_back(json::object{{"p", t.page}, {"x", t.x}, {"y", t.y}, {"s", t.size}, {"b", t.bold}, {"c", t.color}, {"v", t.text}});
    o["texts"] = std::move(texts);
    json::array lines;
    for (const auto& ln : l.lines)
        lines.push_back(json::object{{"p", ln.page}, {"x1", ln.x1}, {"y1", ln.y1}, {"x2", ln.x2}, {"y2", ln.y2}, {"w", ln.width}});
    o["lines"] = std::move(lines);
    json::array fields;
    for (const auto& f : l.fields) {
        json::object j{{"k", f.kind}, {"n", f.name}, {"p", f.page}, {"x", f.x}, {"y", f.y}, {"w", f.w}, {"h", f.h},
                       {"v", f.value}, {"fs", f.fontSize}, {"ml", f.multiline}, {"ro", f.readOnly}, {"bd", f.border}};
        json::array opts, ox;
        for (const auto& op : f.options) opts.emplace_back(op);
        for (double x : f.optionX) ox.emplace_back(x);
        j["o"] = std::move(opts);
        j["ox"] = std::move(ox);
        fields.push_back(std::move(j));
    }
    o["fields"] = std::move(fields);
    return json::serialize(o);
}

}  // namespace meridal
