// The offline round trip: the questionnaire PDF (laid out here, drawn by the PDF port), the
// mail draft with the PDF attached, and the import of a filled PDF with its refusals.
#include "platform/base64.hpp"
#include "registers/rows.hpp"
#include "shell/core.hpp"
#include "shell/download.hpp"
#include "shell/html.hpp"
#include "suppliers/eml.hpp"
#include "suppliers/pdf_layout.hpp"
#include "suppliers/view.hpp"

namespace meridal {
namespace {

constexpr const char* kNoKundeHint =
    "Keine Firmen-Stammdaten hinterlegt — bitte im Tab ‚Stammdaten’ Firma und Kontakt eintragen, damit der Lieferant "
    "den Auftraggeber sieht.";
constexpr const char* kMailSubject = "NIS-2 Lieferanten-Selbstauskunft – Bitte um Mitwirkung";

std::string todayUtc(Core& c) { return isoDate(civilFromEpochMs(c.ports.clock.nowMs())); }

bool hasOrganisation(State& s) { return !trim(textOf(findKey(ensureKunde(s), "organisation"))).empty(); }

std::string mailBody(State& s, const LfSupplier& sup) {
    const std::string ap = sup.row ? trim(regCell(*sup.row, LfCol::ansprechpartner)) : "";
    std::string b = ap.empty() ? "Sehr geehrte Damen und Herren," : "Sehr geehrte/r " + ap + ",";
    for (const char* line :
         {"", "im Rahmen der Anforderungen der NIS-2-Richtlinie an die Sicherheit der Lieferkette",
          "(Art. 21 Abs. 2 lit. d) sind wir verpflichtet, die Informationssicherheit unserer",
          "Lieferanten und Dienstleister risikoorientiert zu bewerten.", "",
          "Wir bitten Sie daher, den beigefügten Fragebogen (PDF im Anhang) auszufüllen:", "",
          "  1. Öffnen Sie das PDF und füllen Sie die Formularfelder direkt aus.",
          "  2. Speichern Sie die Datei anschließend (bitte nicht nur ausdrucken).",
          "  3. Senden Sie das gespeicherte PDF an uns zurück.", "",
          "Bitte senden Sie uns die ausgefüllte Datei innerhalb von 14 Tagen zurück.", "",
          "Für Rückfragen stehen wir gerne zur Verfügung. Vielen Dank für Ihre Mitwirkung.", "", "Mit freundlichen Grüßen"})
        b += std::string("\n") + line;
    const std::string org = trim(textOf(findKey(ensureKunde(s), "organisation")));
    if (!org.empty()) b += "\n" + org;
    return b;
}

bool replyTrue(bool ok, const std::string& v) { return ok && trim(v) == "true"; }

}  // namespace

void SuppliersView::ensurePdfLib(std::function<void(bool, std::string)> done) {
    core_.ports.pdf.ensure([done](bool ok, std::string err) {
        if (!ok && err.empty()) err = "PDF-Engine nicht verfügbar";
        done(ok, err);
    });
}

void SuppliersView::lfBuildPdfBytes(const std::string& name, std::function<void(bool, std::string, std::string)> done) {
    ensurePdfLib([this, name, done](bool ok, std::string err) {
        if (!ok) return done(false, {}, err);
        const auto now = core_.ports.clock.nowMs();
        auto res = lfLayoutPdf(core_.state, name, today(), isoDate(civilFromEpochMs(now)));
        if (!res.layout) return done(false, {}, res.error);
        core_.ports.pdf.build(lfPdfLayoutJson(*res.layout), [done](bool ok2, std::string bytes, std::string e2) {
            done(ok2, std::move(bytes), ok2 ? std::string() : e2);
        });
    });
}

void SuppliersView::lfGeneratePdf(const std::string& name) {
    const auto sup = lfByName(core_.state, name);
    if (!sup) return message("Lieferant nicht gefunden");
    if (!hasOrganisation(core_.state)) message(kNoKundeHint);
    const std::string file = "VdS10100-Lieferanten-Fragebogen_" + lfSlug(sup->name) + "_" + todayUtc(core_) + ".pdf";
    lfBuildPdfBytes(sup->name, [this, file](bool ok, std::string bytes, std::string err) {
        if (!ok) return message("PDF-Erzeugung fehlgeschlagen: " + err);
        downloadFile(core_, file, bytes, "application/pdf");
        message("Fragebogen-PDF erzeugt: " + file);
    });
}

std::string SuppliersView::lfBuildEml(const std::string& name, const std::string& pdfBytes) {
    const auto sup = lfByName(core_.state, name);
    if (!sup) return {};
    LfEml m;
    m.to = lfGetEmail(core_.state, sup->name);
    m.subject = kMailSubject;
    m.body = mailBody(core_.state, *sup);
    m.boundary = lfEmlBoundary(core_.ports.clock.nowMs(), core_.ports.random.next32(), core_.ports.random.next32());
    m.attachment = LfEmlAttachment{"VdS10100-Lieferanten-Fragebogen_" + lfSlug(sup->name) + ".pdf", pdfBytes};
    return lfBuildEmlText(m);
}

namespace {
// In the host the draft opens in the mail program; otherwise, or when that fails, the .eml
// is offered as a file.
void openOrDownload(Core& core, const std::string& file, const std::string& eml, const std::string& okText,
                    std::function<void(const std::string&)> say) {
    auto fallback = [&core, file, eml, say] {
        downloadFile(core, file, eml, "message/rfc822");
        say("Im Browser: .eml öffnet sich per Doppelklick im Mailprogramm");
    };
    if (!core.inHost()) return fallback();
    json::object args{{"name", file}, {"b64", base64Encode(eml)}};
    core.ports.host.invoke("open_attachment_mail", json::serialize(args),
                           [fallback, okText, say](bool ok, const std::string& v) {
                               if (replyTrue(ok, v)) say(okText);
                               else fallback();
                           });
}
}  // namespace

void SuppliersView::lfMailOpen(const std::string& name) {
    const auto sup = lfByName(core_.state, name);
    if (!sup) return message("Lieferant nicht gefunden");
    if (!hasOrganisation(core_.state)) message(kNoKundeHint);
    const std::string supName = sup->name;
    lfBuildPdfBytes(supName, [this, supName](bool ok, std::string bytes, std::string err) {
        if (!ok) return message("Mail: PDF konnte nicht erzeugt werden (" + err + ")");
        const std::string eml = lfBuildEml(supName, bytes);
        if (eml.empty()) return message("Mailentwurf fehlgeschlagen: Lieferant nicht gefunden");
        openOrDownload(core_, "VdS10100-Lieferanten-Anfrage_" + lfSlug(supName) + ".eml", eml,
                       "Mailentwurf mit Anhang geöffnet", [this](const std::string& t) { message(t); });
    });
}

void SuppliersView::lfMailOpenText(const std::string& name, const std::string& text) {
    const auto sup = lfByName(core_.state, name);
    if (!sup) return message("Lieferant nicht gefunden");
    std::string t = text;
    t.erase(0, t.find_first_not_of(" \t\r\n"));
    if (t.empty()) return message("Kein Text für den Mailentwurf vorhanden");
    LfEml m;
    m.subject = "NIS-2 Lieferanten-Anfrage";
    m.body = t;
    const auto nl = t.find('\n');
    const std::string first = t.substr(0, nl);
    const auto colon = first.find(':');
    if (colon != std::string::npos) {
        const std::string head = lowerDe(trim(first.substr(0, colon)));
        if (head == "betreff" || head == "subject") {
            m.subject = trim(first.substr(colon + 1));
            std::string rest = nl == std::string::npos ? "" : t.substr(nl + 1);
            while (!rest.empty()) {
                const auto e = rest.find('\n');
                if (!isBlank(rest.substr(0, e))) break;
                rest = e == std::string::npos ? "" : rest.substr(e + 1);
            }
            m.body = rest;
        }
    }
    m.to = lfGetEmail(core_.state, sup->name);
    if (m.to.empty()) message("Hinweis: keine Lieferanten-E-Mail hinterlegt — bitte den Empfänger im Mailprogramm ergänzen.");
    openOrDownload(core_, "VdS10100-Lieferanten-Anschreiben_" + lfSlug(sup->name) + ".eml", lfBuildEmlText(m),
                   "Mailentwurf geöffnet", [this](const std::string& s) { message(s); });
}

void SuppliersView::pickImport(const std::string& hint) {
    core_.ports.fileChooser.pick(".pdf,application/pdf", [this, hint](std::optional<FileChooser::Picked> f) {
        if (!f) return;
        importPdfBytes(f->bytes, hint);
    });
}

void SuppliersView::importPdfBytes(const std::string& bytes, const std::string& hint) {
    ensurePdfLib([this, bytes, hint](bool ok, std::string err) {
        if (!ok) return message("PDF-Engine nicht verfügbar: " + err);
        core_.ports.pdf.readForm(bytes, [this, hint](std::string resultJson) {
            boost::system::error_code ec;
            const auto v = json::parse(resultJson, ec);
            std::string status = "damaged";
            std::map<std::string, std::string> fields;
            if (!ec && v.is_object()) {
                status = textOf(findKey(v.get_object(), "status"));
                if (const json::value* f = findKey(v.get_object(), "fields"); f && f->is_object())
                    for (const auto& kv : f->get_object())
                        if (kv.value().is_string()) fields[std::string(kv.key())] = std::string(kv.value().get_string());
            }
            const LfExtract x = lfExtractFromForm(fields);
            if (const auto refusal = lfCheckImport(status, x); refusal != LfImportRefusal::None)
                return message(lfRefusalText(refusal));
            std::optional<LfSupplier> target;
            if (!trim(hint).empty()) target = lfByName(core_.state, hint);
            if (!target) {
                auto it = x.meta.find("meta_supplier");
                if (it != x.meta.end()) target = lfByName(core_.state, it->second);
            }
            if (target) return applyImport(target->name, x);
            showPicker(x);
        });
    });
}

void SuppliersView::showPicker(const LfExtract& x) {
    const auto list = lfSuppliers(core_.state);
    if (list.empty()) return message("Import nicht möglich: Es ist noch kein Lieferant im R27-Register angelegt.");
    pending_ = x;
    pickerChoice_ = list.front().key;
    Html h;
    h.open("p").text("Der Lieferant konnte nicht automatisch zugeordnet werden");
    auto it = x.meta.find("meta_supplier");
    if (it != x.meta.end() && !trim(it->second).empty()) h.text(" (PDF-Angabe: " + it->second + ")");
    h.text(". Bitte wählen Sie den passenden Lieferanten:").close();
    h.open("p").text("Erkannt: ").el("b", std::to_string(x.answered)).text(" von " + std::to_string(x.questionCount) + " beantworteten Fragen.").close();
    h.open("select", {{"data-lfpick", "1"}, {"class", "lf-pick"}});
    for (const auto& e : list) h.el("option", e.name, {{"value", e.key}});
    h.close();
    ConfirmOptions o;
    o.title = "Antwort-PDF zuordnen";
    o.message = h.str();
    o.html = true;
    o.confirmText = "Übernehmen";
    o.onCancel = [this] {
        pending_.reset();
        message("Import abgebrochen.");
    };
    core_.frame.uiConfirm(std::move(o), [this] {
        if (!pending_) return;
        const LfExtract x2 = std::move(*pending_);
        pending_.reset();
        const auto sup = lfByName(core_.state, pickerChoice_);
        if (!sup) return message("Lieferant nicht gefunden");
        applyImport(sup->name, x2);
    });
}

void SuppliersView::applyImport(const std::string& name, const LfExtract& x) {
    const auto sup = lfByName(core_.state, name);
    if (!sup) return message("Lieferant nicht gefunden");
    core_.undo.pushUndo("register", regKey(LF_REG_NR));
    LfRecordInput in{x.mode, x.answers, true, x.comments};
    const LfScore r = lfRecordAssessment(core_.state, *sup, in, core_.ports.clock.nowMs(), today());
    core_.persist.saveState();
    mode = "detail";
    openKey = sup->key;
    std::string msg = "Import übernommen: " + sup->name + " — Score " + std::to_string(r.score) + "/100 (" +
                      lfAmpelLabel(r.ampel) + "), " + std::to_string(x.answered) + " von " +
                      std::to_string(x.questionCount) + " Fragen beantwortet" +
                      (x.mode == "kurz" ? " (Kurzmodus, NIS-2-Residualfragen)" : "") + ".";
    lastMessage = msg;
    if (core_.frame.currentView() == "lieferanten") {
        core_.registers.refreshRegTable(LF_REG_NR);
        redraw();
    } else {
        core_.frame.switchTab("lieferanten");
    }
    message(msg);
}

}  // namespace meridal
