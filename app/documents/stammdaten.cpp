#include "documents/stammdaten.hpp"

#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

std::string field(const json::object& k, const char* name) { return trim(textOf(findKey(k, name))); }

bool asciiEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Length of the white space at `p` (ASCII and the Unicode blanks a pattern's \s covers), 0 if none.
std::size_t spaceAt(std::string_view t, std::size_t p) {
    if (p >= t.size()) return 0;
    const unsigned char c = static_cast<unsigned char>(t[p]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return 1;
    for (std::string_view u : {"\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
                               "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
                               "\uFEFF"})
        if (t.substr(p, u.size()) == u) return u.size();
    return 0;
}

// End of a placeholder "[ spelling ]" starting at the bracket at `p`, or npos.
std::size_t matchAt(std::string_view t, std::size_t p, std::string_view spelling) {
    std::size_t q = p + 1;
    while (std::size_t n = spaceAt(t, q)) q += n;
    if (!asciiEqualNoCase(t.substr(q, spelling.size()), spelling)) return std::string_view::npos;
    q += spelling.size();
    while (std::size_t n = spaceAt(t, q)) q += n;
    return q < t.size() && t[q] == ']' ? q + 1 : std::string_view::npos;
}

const std::vector<std::vector<std::string_view>>& spellingTable() {
    static const std::vector<std::vector<std::string_view>> t = {
        {"Unternehmen", "Firma", "Organisation"},
        {"Name", "Ansprechpartner", "Ansprechpartner/in"},
        {"Rolle", "Funktion"},
        {"E-Mail", "E-Mail-Adresse", "Email"},
        {"Telefon", "Telefonnummer", "Tel."},
        {"ISB", "Informationssicherheitsbeauftragte/r", "Informationssicherheitsbeauftragter",
         "Informationssicherheitsbeauftragte"},
        {"Ort"},
        {"Anschrift", "Adresse"},
        {"Datum"},
    };
    return t;
}

bool contains(std::string_view t, std::string_view spelling) {
    for (auto p = t.find('['); p != std::string_view::npos; p = t.find('[', p + 1))
        if (matchAt(t, p, spelling) != std::string_view::npos) return true;
    return false;
}

}  // namespace

std::vector<StammEntry> docStammMap(const json::object& k, const std::string& today) {
    std::string ortLine = field(k, "plz");
    const std::string ort = field(k, "ort");
    if (!ort.empty()) ortLine += (ortLine.empty() ? "" : " ") + ort;
    std::string address = field(k, "strasse");
    if (!ortLine.empty()) address += (address.empty() ? "" : ", ") + ortLine;
    const std::vector<std::string> values = {field(k, "organisation"), field(k, "ansprechpartner"), field(k, "rolle"),
                                             field(k, "email"),        field(k, "telefon"),         field(k, "isb"),
                                             ort,                      address,                     today};
    std::vector<StammEntry> out;
    const auto& t = spellingTable();
    for (std::size_t i = 0; i < t.size(); ++i) out.push_back({t[i], trim(values[i])});
    return out;
}

FilledHtml docFillPlaceholders(std::string_view html, const json::object& kunde, const std::string& today) {
    FilledHtml r{std::string(html), 0};
    for (const auto& e : docStammMap(kunde, today)) {
        if (e.value.empty()) continue;
        const std::string value = esc(e.value);
        for (auto spelling : e.spellings) {
            std::string out;
            std::size_t from = 0;
            const std::string& t = r.html;
            for (auto p = t.find('['); p != std::string::npos; p = t.find('[', p + 1)) {
                const auto end = matchAt(t, p, spelling);
                if (end == std::string_view::npos) continue;
                out.append(t, from, p - from);
                out += value;
                ++r.count;
                from = end;
                p = end - 1;
            }
            if (from == 0 && out.empty()) continue;
            out.append(t, from, std::string::npos);
            r.html = std::move(out);
        }
    }
    return r;
}

std::vector<std::string> docOpenPlaceholders(std::string_view html) {
    std::vector<std::string> out;
    for (const auto& entry : spellingTable())
        for (auto s : entry)
            if (contains(html, s)) out.emplace_back(s);
    return out;
}

std::size_t dataUrlBytes(std::string_view url) {
    const auto comma = url.find(',');
    if (comma == std::string_view::npos) return url.size();
    const std::string_view head = url.substr(0, comma), body = url.substr(comma + 1);
    if (head.size() >= 7 && head.substr(head.size() - 7) == ";base64") {
        std::size_t n = body.size();
        std::size_t pad = 0;
        while (n > 0 && body[n - 1] == '=') --n, ++pad;
        return body.size() / 4 * 3 - pad + (body.size() % 4 ? (body.size() % 4) * 3 / 4 : 0);
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < body.size(); ++i, ++n)
        if (body[i] == '%' && i + 2 < body.size()) i += 2;
    return n;
}

namespace {

struct FieldDef {
    const char* name;
    const char* label;
    const char* type;  // "text", "email", "tel", "area"
    bool wide;
};

constexpr FieldDef kOrg[] = {{"organisation", "Organisation / Firma", "text", true},
                             {"strasse", "Straße & Hausnummer", "text", false},
                             {"plz", "PLZ", "text", false},
                             {"ort", "Ort", "text", false},
                             {"land", "Land", "text", false},
                             {"branche", "Branche (optional)", "text", false},
                             {"mitarbeiter", "Mitarbeiterzahl (optional)", "text", false}};
constexpr FieldDef kContact[] = {{"ansprechpartner", "Ansprechpartner", "text", false},
                                 {"rolle", "Rolle / Funktion", "text", false},
                                 {"email", "E-Mail", "email", false},
                                 {"telefon", "Telefon", "tel", false},
                                 {"isb", "Informationssicherheitsbeauftragter (ISB)", "text", false}};

bool knownField(const std::string& f) {
    for (const auto& d : kOrg)
        if (f == d.name) return true;
    for (const auto& d : kContact)
        if (f == d.name) return true;
    return f == "geltungsbereich";
}

void fieldHtml(Html& h, const FieldDef& d, const json::object& k, const char* hint = nullptr) {
    const std::string id = std::string("stamm-") + d.name;
    const std::string value = textOf(findKey(k, d.name));
    h.open("div", {{"class", d.wide ? "stamm-field wide" : "stamm-field"}});
    h.el("label", d.label, {{"for", id}});
    if (std::string_view(d.type) == "area") {
        Html::Attrs a = {{"id", id}, {"class", "stamm-input"}, {"rows", "3"}, {"data-stamm", d.name}, {"data-undo-field", "1"}};
        if (hint) a.emplace_back("placeholder", hint);
        h.el("textarea", value, a);
    } else {
        h.leaf("input", {{"id", id}, {"class", "stamm-input"}, {"type", d.type}, {"value", value}, {"data-stamm", d.name},
                         {"data-undo-field", "1"}, {"autocomplete", "off"}});
    }
    h.close();
}

}  // namespace

std::string StammdatenView::logoPreviewHtml() {
    const std::string logo = textOf(findKey(ensureKunde(core_.state), "logo"));
    Html h;
    // Only an image's data URL is shown: a stored address could reach out or run script.
    if (logo.rfind("data:image/", 0) == 0) h.leaf("img", {{"src", logo}, {"alt", "Kundenlogo"}, {"class", "stamm-logo-img"}});
    else h.el("span", "kein Logo", {{"class", "stamm-logo-none"}});
    return h.str();
}

std::string StammdatenView::render() {
    const auto& k = ensureKunde(core_.state);
    Html h;
    h.open("div", {{"class", "stamm-view"}});
    h.el("h2", "Stammdaten / Kundendaten");
    h.el("p",
         "Diese Angaben werden im Kopf der App (Mandant) sowie in allen Reports (Compliance-Report & "
         "Anwendbarkeitserklärung) verwendet. Speicherung ausschließlich lokal in diesem Browser.",
         {{"class", "view-intro"}});
    h.open("section", {{"class", "stamm-sec"}}).el("h3", "Organisation").open("div", {{"class", "stamm-grid"}});
    for (const auto& d : kOrg) fieldHtml(h, d, k);
    h.close().close();
    h.open("section", {{"class", "stamm-sec"}}).el("h3", "Ansprechpartner").open("div", {{"class", "stamm-grid"}});
    for (const auto& d : kContact) fieldHtml(h, d, k);
    h.close().close();
    h.open("section", {{"class", "stamm-sec"}}).el("h3", "Geltungsbereich").open("div", {{"class", "stamm-grid"}});
    fieldHtml(h, {"geltungsbereich", "Geltungsbereich (Scope des ISMS)", "area", true}, k,
              "z. B. alle Standorte, IT-Systeme und Geschäftsprozesse der Organisation");
    h.close().close();
    const bool hasLogo = !textOf(findKey(k, "logo")).empty();
    h.open("section", {{"class", "stamm-sec"}}).el("h3", "Kundenlogo (optional)");
    h.open("div", {{"class", "stamm-logo"}});
    h.open("div", {{"id", "stammLogoPreview"}, {"class", "stamm-logo-preview"}}).rawTrusted(logoPreviewHtml()).close();
    h.el("button", "Logo auswählen", {{"type", "button"}, {"class", "btn"}, {"data-stammlogo", "pick"}});
    Html::Attrs rm = {{"type", "button"}, {"class", "btn"}, {"data-stammlogo", "remove"}};
    if (!hasLogo) rm.emplace_back("disabled", "");
    h.el("button", "Logo entfernen", rm);
    h.close();
    h.el("p",
         "Hinweis: Das Kundenlogo wird als Bild in dieser Datei (lokal) gespeichert und in den Reports angezeigt. Sehr "
         "große Bilder erhöhen den Speicherbedarf.",
         {{"class", "hint"}});
    h.open("p", {{"class", "hint"}})
        .text("Datensicherung, Import/Export, Verschlüsselung und der gemeinsame Datenordner (Mehrplatz) befinden sich jetzt unter ")
        .el("strong", "Menü ☰ ▸ Datenbankverwaltung")
        .text(".")
        .close();
    h.close();
    h.close();
    return h.str();
}

void StammdatenView::commitStammField(const std::string& name, const std::string& value) {
    if (!knownField(name)) return;
    core_.undo.commitEditSnap();
    auto& k = ensureKunde(core_.state);
    k[name] = value;
    core_.audit.auditCoalesced("Stammdaten", "Feld geändert", name + " aktualisiert");
    core_.persist.debounceSave();
    core_.frame.updateHdrMandant();
}

void StammdatenView::pickLogo() {
    core_.ports.images.pick([this](std::vector<Images::Picked> files) {
        if (files.empty()) return;
        handleStammLogo(files.front().name, files.front().dataUrl);
    });
}

void StammdatenView::handleStammLogo(const std::string&, const std::string& dataUrl) {
    if (dataUrl.rfind("data:", 0) != 0) {
        core_.frame.toast("Logo konnte nicht gelesen werden");
        return;
    }
    if (dataUrlBytes(dataUrl) > STAMM_LOGO_MAX_BYTES) {
        core_.frame.toast("Logo zu groß (max. ca. 1,5 MB)");
        return;
    }
    core_.undo.pushUndo();
    ensureKunde(core_.state)["logo"] = dataUrl;
    core_.audit.audit("Stammdaten", "Logo geändert", "Kundenlogo gesetzt");
    core_.persist.saveState();
    core_.frame.renderView("stammdaten");
    core_.frame.toast("Kundenlogo gespeichert");
}

void StammdatenView::removeStammLogo() {
    auto& k = ensureKunde(core_.state);
    if (textOf(findKey(k, "logo")).empty()) return;
    core_.undo.pushUndo();
    ensureKunde(core_.state)["logo"] = "";
    core_.audit.audit("Stammdaten", "Logo geändert", "Kundenlogo entfernt");
    core_.persist.saveState();
    core_.frame.renderView("stammdaten");
    core_.frame.toast("Kundenlogo entfernt");
}

void StammdatenView::registerRoutes(Router& r) {
    r.onData("input", "stamm", [this](const Event& e, const EventNode& n, EventResult&) {
        commitStammField(*n.get("stamm"), e.value.value_or(""));
    });
    r.onData("click", "stammlogo", [this](const Event&, const EventNode& n, EventResult&) {
        if (*n.get("stammlogo") == "pick") pickLogo();
        else removeStammLogo();
    });
}

}  // namespace meridal
