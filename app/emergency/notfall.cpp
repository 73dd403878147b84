#include "emergency/notfall.hpp"

#include "emergency/addresses.hpp"
#include "registers/catalogue.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {

const std::array<NotfallRolle, 7> NOTFALL_ROLLEN = {{
    {"gf", "Geschäftsführung / Leitung", "Name / Funktion", "Telefon", "E-Mail"},
    {"isb", "ISB / CISO", "Name / Funktion", "Telefon", "E-Mail"},
    {"dsb", "Datenschutzbeauftragte(r)", "Name / Funktion", "Telefon", "E-Mail"},
    {"it", "IT-Notdienst / Systemhaus", "Name / Anbieter", "Hotline", "E-Mail"},
    {"cyberins", "Cyber-Versicherung", "Versicherer / Police-Nr.", "Schaden-Hotline", "E-Mail"},
    {"forensik", "Externe Forensik / Incident-Response", "Name / Anbieter", "Telefon", "E-Mail"},
    {"presse", "Kommunikation / Presse", "Name / Funktion", "Telefon", "E-Mail"},
}};

namespace {

constexpr const char* kFields[] = {"name", "tel", "mail"};

bool isContactField(std::string_view f) {
    for (const char* k : kFields)
        if (f == k) return true;
    return false;
}

struct Massnahme {
    const char* head;
    const char* text;
};

constexpr Massnahme kSofort[] = {
    {"Ruhe bewahren, koordiniert vorgehen",
     "Eine Person führt (ISB oder Leitung des Krisenstabs). Keine Einzelaktionen: Jede Maßnahme wird abgestimmt und mit Uhrzeit notiert."},
    {"Betroffene Systeme vom Netz isolieren – aber NICHT ausschalten oder herunterfahren.",
     "Netzwerkkabel ziehen bzw. WLAN trennen. Ausschalten zerstört flüchtige Spuren im Arbeitsspeicher, die für die Analyse des Angriffs gebraucht werden."},
    {"NICHT mit Administrator- bzw. privilegierten Konten",
     "an möglicherweise kompromittierten Systemen anmelden: Angreifer können Zugangsdaten mitschneiden und sich damit weitere Rechte verschaffen."},
    {"Befallene Systeme nicht „säubern“",
     "Betroffene Systeme gelten als vollständig kompromittiert und werden später neu aufgesetzt. Bis dahin Beweise und Protokolldaten sichern, nichts löschen oder überschreiben."},
    {"Zeitpunkt der Kenntnisnahme dokumentieren",
     "Die Meldefristen laufen ab Kenntnis des Vorfalls. Führen Sie von Beginn an eine Chronologie mit Zeitstempeln: wer hat wann was bemerkt, entschieden und veranlasst."},
    {"Über sichere, separate Kanäle kommunizieren",
     "Nicht über E-Mail oder Chat der betroffenen Umgebung, die mitgelesen werden können, sondern per Telefon oder über die vorbereitete Notfall-Kommunikationsplattform."},
    {"Backups schützen",
     "Sicherungen sofort vom Netz trennen bzw. schreibgeschützt halten und vor jeder Wiederherstellung prüfen, ob sie frei von Schadsoftware sind."},
    {"Lage bewerten",
     "Liegt ein erheblicher Sicherheitsvorfall im Sinne von NIS2/BSIG vor? Sind personenbezogene Daten betroffen (DSGVO)? Das Ergebnis bestimmt die Meldewege in den Abschnitten B bis D."},
    {"Interne Notfallkontakte alarmieren + externe Hilfe holen",
     "Geschäftsführung, ISB/CISO, Datenschutzbeauftragte(n) und IT-Notdienst informieren, bei Bedarf externe Forensik und die Cyber-Versicherung einbinden (Kontakte in Abschnitt F)."},
    {"Meldewege und Fristen abarbeiten",
     "Meldung an das BSI und/oder die zuständige Datenschutz-Aufsichtsbehörde fristgerecht abgeben; Strafanzeige über die Zentrale Ansprechstelle Cybercrime (ZAC) der Polizei."},
    {"Passwörter ändern",
     "erst, wenn die Lage verstanden ist, und nur von sauberen, nicht betroffenen Systemen aus – sonst erbeuten die Angreifer auch die neuen Zugangsdaten."},
    {"Kommunikation abstimmen",
     "Aussagen gegenüber Beschäftigten, Kunden, Presse und Öffentlichkeit nur abgestimmt und über die benannte Stelle; keine Vermutungen über Ursache oder Täter."},
};

constexpr int kRegisterButtons[] = {23, 27, 19, 20, 29, 26, 5, 6, 8};

void linkRow(Html& h, std::string_view caption, std::string_view url) {
    h.open("div", {{"class", "nf-linkrow"}})
        .el("a", caption, {{"href", url}, {"target", "_blank"}, {"rel", "noopener"}, {"data-extlink", url}})
        .el("code", url, {{"class", "nf-url"}})
        .el("button", "🔗 kopieren", {{"type", "button"}, {"class", "btn btn-sm"}, {"data-copy", url}, {"title", "Adresse kopieren"}})
        .close();
}

void authorityRow(Html& h, std::string_view name, std::string_view sub, std::string_view url, bool highlight) {
    h.open("div", {{"class", highlight ? "nf-auth hl" : "nf-auth"}})
        .open("div", {{"class", "nf-auth-name"}})
        .el("strong", name);
    if (!sub.empty()) h.el("span", sub, {{"class", "nf-auth-sub"}});
    h.close()
        .el("a", url, {{"class", "nf-url"}, {"href", url}, {"target", "_blank"}, {"rel", "noopener"}, {"data-extlink", url}})
        .el("button", "kopieren", {{"type", "button"}, {"class", "btn btn-sm"}, {"data-copy", url}, {"title", "Adresse kopieren"}})
        .close();
}

void badge(Html& h, std::string_view colour, std::string_view title, std::string_view value, std::string_view line) {
    h.open("div", {{"class", std::string("nf-badge ") + std::string(colour)}})
        .el("div", title, {{"class", "nf-badge-t"}})
        .el("div", value, {{"class", "nf-badge-v"}})
        .el("div", line, {{"class", "nf-badge-l"}})
        .close();
}

void listOf(Html& h, std::initializer_list<std::pair<const char*, const char*>> items) {
    h.open("ul", {{"class", "nf-list"}});
    for (const auto& [lead, rest] : items) h.open("li").el("strong", lead).text(rest).close();
    h.close();
}

void sectionHead(Html& h, std::string_view title, std::string_view tag = {}) {
    h.open("div", {{"class", "nf-sec-head"}}).el("h3", title);
    if (!tag.empty()) h.el("span", tag, {{"class", "nf-tag"}});
    h.close();
}

}  // namespace

json::object& getNotfallContact(State& s, std::string_view key) {
    auto& all = s.settings()["notfall"];
    if (!all.is_object()) all = json::object();
    auto& rec = all.as_object()[key];
    if (!rec.is_object()) rec = json::object();
    auto& o = rec.as_object();
    for (const char* f : kFields)
        if (auto* v = o.if_contains(f); !v || !v->is_string()) o[f] = "";
    return o;
}

std::string NotfallView::render() {
    State& s = core_.state;
    Html h;
    h.open("div", {{"class", "page nf-page"}});

    // 1 · intro
    h.open("div", {{"class", "card nf-intro"}})
        .el("h2", "🚨 Notfall & Meldewege")
        .el("p", "Schnellhilfe für einen Sicherheitsvorfall oder eine Datenpanne: Sofortmaßnahmen, die gesetzlichen "
                 "Meldefristen (NIS2/BSIG und DSGVO), die zuständigen Behörden und Ihre eigenen Notfallkontakte. Alle "
                 "Inhalte stehen offline zur Verfügung; Links öffnen sich nur, wenn Sie sie anklicken.")
        .open("div", {{"class", "nf-actions"}});
    Html::Attrs btn{{"type", "button"}, {"id", "btnNotfallplanTab"}, {"class", "btn btn-danger-solid"}, {"data-notfallplan", "1"}};
    if (!notfallplanReport) {
        btn.emplace_back("disabled", "");
        btn.emplace_back("title", "Der Notfallplan-Bericht ist in dieser Version noch nicht enthalten.");
    }
    h.el("button", "🚑 Notfallplan als PDF exportieren", btn)
        .el("span", "Bündelt Sofortmaßnahmen, Fristen, Kontakte und die relevanten Register zu einem druckbaren Plan.", {{"class", "hint"}})
        .close()
        .close();

    // 2 · the reporting assistant's place; empty while no local model is available
    h.open("div", {{"id", "nfKiSlot"}, {"class", "nf-ki-slot"}}).rawTrusted(kiPanel ? kiPanel() : std::string()).close();

    // A · immediate measures
    h.open("section", {{"class", "card nf-sec"}});
    sectionHead(h, "A · Sofortmaßnahmen – Kurz-Checkliste");
    h.open("ol", {{"class", "nf-steps"}});
    for (const auto& m : kSofort) h.open("li").el("strong", m.head).text(" ").text(m.text).close();
    h.close();
    h.open("p", {{"class", "note nf-note"}})
        .el("strong", "Schnelligkeit vor Vollständigkeit: ")
        .text("Melden Sie früh, auch mit unvollständigen Angaben, und ergänzen Sie später. Die Sofortregeln folgen dem "
              "BSI-Papier „Erste Hilfe bei einem schweren IT-Sicherheitsvorfall“ (V1.2).")
        .close()
        .close();

    // B · NIS2 / BSIG
    h.open("section", {{"class", "card nf-sec"}});
    sectionHead(h, "B · NIS2 / BSIG – Meldung an das BSI", "erheblicher Sicherheitsvorfall");
    h.open("div", {{"class", "nf-badges"}});
    badge(h, "red", "Frühwarnung", "24 Stunden", "Erste Kurzmeldung ab Kenntnis");
    badge(h, "amber", "Meldung (Folgemeldung)", "72 Stunden", "Bewertung: Schwere, Auswirkungen, ggf. IoCs");
    badge(h, "green", "Abschlussmeldung", "1 Monat", "Nach der 72-h-Meldung (oder früher bei Abschluss)");
    h.close();
    listOf(h, {
        {"Frühwarnung: ", "unverzüglich, spätestens 24 Stunden nach Kenntnis – erste Kurzmeldung, ob der Verdacht auf eine "
                          "rechtswidrige oder böswillige Handlung besteht und ob grenzüberschreitende Auswirkungen möglich sind."},
        {"Meldung (Folgemeldung): ", "spätestens 72 Stunden nach Kenntnis – Bestätigung bzw. Aktualisierung der Frühwarnung "
                                     "mit erster Bewertung von Schweregrad und Auswirkungen sowie, soweit verfügbar, "
                                     "Kompromittierungsindikatoren (IoCs)."},
        {"Zwischenmeldung: ", "auf Ersuchen des BSI mit dem aktuellen Stand der Bearbeitung."},
        {"Abschlussmeldung: ", "spätestens einen Monat nach der 72-Stunden-Meldung (oder früher, wenn der Vorfall abgeschlossen "
                               "ist) mit Beschreibung, Ursache, ergriffenen Abhilfemaßnahmen und grenzüberschreitenden "
                               "Auswirkungen. Dauert der Vorfall an, folgt zunächst eine Fortschrittsmeldung und die "
                               "Abschlussmeldung einen Monat nach Abschluss der Bearbeitung."},
    });
    h.el("p", "Meldeweg: BSI Melde- und Informationsportal (MIP) – „Sicherheitsvorfall melden“", {{"class", "nf-channel"}});
    linkRow(h, "BSI-Meldeportal (MIP) öffnen", NOTFALL_URL_BSI_PORTAL);
    linkRow(h, "BSI – Informationen zur Meldepflicht", NOTFALL_URL_BSI_INFO);
    h.el("p", "Gilt seit dem NIS2-Umsetzungsgesetz (in Kraft seit 06.12.2025) für die betroffenen Einrichtungen "
              "(besonders wichtige und wichtige Einrichtungen).", {{"class", "hint"}})
        .close();

    // C · DSGVO
    h.open("section", {{"class", "card nf-sec"}});
    sectionHead(h, "C · DSGVO – Datenpanne an die Aufsichtsbehörde", "personenbezogene Daten");
    h.open("div", {{"class", "nf-badges"}});
    badge(h, "blue", "Aufsichtsbehörde (Art. 33)", "72 Stunden", "Unverzüglich, möglichst binnen 72 h ab Kenntnis");
    badge(h, "amber", "Auftragsverarbeiter", "unverzüglich", "Meldung an den Verantwortlichen (Art. 33 Abs. 2)");
    h.close();
    listOf(h, {
        {"An die Aufsichtsbehörde: ", "unverzüglich und möglichst binnen 72 Stunden nach Kenntnis (Art. 33 DSGVO), es sei "
                                      "denn, die Verletzung führt voraussichtlich nicht zu einem Risiko für die Rechte und "
                                      "Freiheiten natürlicher Personen. Wer später meldet, muss die Verzögerung begründen."},
        {"Auftragsverarbeiter: ", "melden dem Verantwortlichen unverzüglich, nachdem ihnen die Verletzung bekannt wurde "
                                  "(Art. 33 Abs. 2 DSGVO)."},
        {"Interne Dokumentation: ", "jede Verletzung wird mit Sachverhalt, Auswirkungen und ergriffenen Abhilfemaßnahmen "
                                    "dokumentiert – unabhängig davon, ob sie meldepflichtig ist (Art. 33 Abs. 5 DSGVO)."},
    });
    h.el("p", "Meldeweg: die Datenschutz-Aufsichtsbehörde des Landes, in dem die Organisation ihren Sitz bzw. ihre "
              "Hauptniederlassung hat (vollständige Liste in Abschnitt E).", {{"class", "nf-channel"}});
    linkRow(h, "LDI NRW – Datenpanne melden", DATA_NOTFALL_LDI[0].url);
    h.close();

    // D · notifying the affected
    h.open("section", {{"class", "card nf-sec"}});
    sectionHead(h, "D · Kunden / Betroffene / Empfänger benachrichtigen");
    listOf(h, {
        {"Betroffene Personen (Art. 34 DSGVO): ", "unverzüglich benachrichtigen, wenn die Verletzung voraussichtlich ein hohes "
                                                  "Risiko für ihre Rechte und Freiheiten zur Folge hat – in klarer, einfacher "
                                                  "Sprache: Art der Verletzung, wahrscheinliche Folgen, ergriffene Maßnahmen, "
                                                  "Kontaktstelle."},
        {"NIS2: ", "die Empfänger der eigenen Dienste über erhebliche Sicherheitsvorfälle oder erhebliche Cyberbedrohungen "
                   "und mögliche Abhilfe- oder Schutzmaßnahmen informieren, soweit erforderlich."},
        {"Vertraglich: ", "Auftragsverarbeitungsverträge und Kundenverträge auf Meldepflichten und Fristen gegenüber "
                          "Auftraggebern und Kunden prüfen."},
    });
    h.close();

    // E · authorities
    h.open("section", {{"class", "card nf-sec"}});
    sectionHead(h, "E · Meldestellen & Kontakte (Behörden)");
    authorityRow(h, "BSI – Meldeportal", "IT-Sicherheitsvorfälle, NIS2 / KRITIS – Meldeportal", NOTFALL_URL_BSI_PORTAL, true);
    authorityRow(h, "BSI", "Informationen zur Meldepflicht", NOTFALL_URL_BSI_INFO, false);
    authorityRow(h, "BfDI – Bundesbeauftragte für den Datenschutz und die Informationsfreiheit",
                 "Bund (Telekommunikation/Post + Bundesbehörden) + verbindliche, stets aktuelle Länder-Liste", NOTFALL_URL_BFDI, false);
    h.el("h4", "Landesdatenschutzbehörden (Stand 06/2026)", {{"class", "nf-subhead"}});
    for (const auto& b : DATA_NOTFALL_LDI) authorityRow(h, b.name, {}, b.url, b.highlight);
    h.el("p", "Zuständig ist in der Regel die Aufsichtsbehörde am (Haupt-)Sitz der Organisation. Verbindlich und aktuell "
              "ist die Länder-Liste der BfDI.", {{"class", "hint"}});
    h.el("h4", "Strafverfolgung", {{"class", "nf-subhead"}});
    h.el("p", "Strafanzeige und Beratung über die Zentrale Ansprechstelle Cybercrime (ZAC) des Landeskriminalamts Ihres "
              "Landes. Bei akuter Gefahr für Leib und Leben: Notruf 110.");
    linkRow(h, "Polizei – Übersicht / ZAC der Länder", NOTFALL_URL_ZAC);
    h.close();

    // F · own contacts
    h.open("section", {{"class", "card nf-sec"}});
    sectionHead(h, "F · Eigene Notfallkontakte");
    h.el("p", "Hinterlegen Sie Ihre internen und externen Ansprechpartner. Die Angaben werden lokal gespeichert und sind "
              "in Export und Sicherung enthalten.", {{"class", "hint"}});
    h.open("div", {{"class", "nf-contacts"}});
    for (const auto& r : NOTFALL_ROLLEN) {
        const auto& c = getNotfallContact(s, r.key);
        h.open("div", {{"class", "nf-contact"}, {"data-notfall", r.key}}).el("div", r.label, {{"class", "nf-contact-role"}});
        const std::pair<const char*, std::string_view> inputs[] = {{"text", r.phName}, {"tel", r.phTel}, {"email", r.phMail}};
        for (std::size_t i = 0; i < 3; ++i)
            h.leaf("input", {{"type", inputs[i].first}, {"data-nffield", kFields[i]}, {"value", c.at(kFields[i]).get_string()},
                             {"placeholder", inputs[i].second}, {"aria-label", std::string(r.label) + ": " + std::string(inputs[i].second)},
                             {"autocomplete", "off"}});
        h.close();
    }
    h.close().close();

    // G · registers
    h.open("section", {{"class", "card nf-sec"}});
    sectionHead(h, "G · Notfall-relevante Register & Dokumente");
    h.open("div", {{"class", "nf-regs"}});
    for (int nr : kRegisterButtons) {
        const RegisterDef* reg = registerByNr(nr);
        if (!reg) continue;
        const std::string n = std::to_string(nr);
        h.el("button", "R" + n + " · " + std::string(reg->name),
             {{"type", "button"}, {"class", "btn nf-reg"}, {"data-regjump", n}, {"title", "Zur Register-Mappe R" + n}});
    }
    h.close().close();

    // disclaimer
    h.el("div", "Orientierungshilfe (Stand 06/2026), keine Rechtsberatung. Die Fristen beginnen mit Kenntnis des Vorfalls. "
                "Prüfen Sie Zuständigkeiten und Fristen anhand der aktuellen Gesetzestexte (BSIG/NIS2, DSGVO) und bei der "
                "zuständigen Behörde; ziehen Sie im Zweifel die Datenschutzbeauftragte bzw. den Datenschutzbeauftragten oder "
                "eine Rechtsberatung hinzu.",
         {{"class", "nf-disclaimer"}});
    h.close();
    return h.str();
}

void NotfallView::onContactInput(const std::string& key, const std::string& field, const std::string& value) {
    if (!isContactField(field)) return;
    bool known = false;
    for (const auto& r : NOTFALL_ROLLEN) known = known || r.key == key;
    if (!known) return;
    // Stored on every keystroke, so a tab switch right after typing loses nothing; only the
    // write to disk waits for the pause.
    getNotfallContact(core_.state, key)[field] = value;
    core_.persist.debounceSave();
}

void NotfallView::registerRoutes(Router& r) {
    r.onData("input", "nffield", [this](const Event& e, const EventNode& n, EventResult&) {
        const std::string* key = e.data("notfall");
        if (key) onContactInput(*key, *n.get("nffield"), e.value.value_or(""));
    });
    r.onData("click", "notfallplan", [this](const Event&, const EventNode&, EventResult&) {
        if (notfallplanReport) notfallplanReport();
    });
}

}  // namespace meridal
