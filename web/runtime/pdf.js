// The PDF port: pdf-lib, shipped inside the page as text (#meridal-pdflib) and evaluated the
// first time a PDF is made or read, so start-up never parses it. The core lays the pages out;
// here they are only drawn, filled and read back.
import { bytesToBase64 } from './adapters.js';

let lib = null;

export function ensurePdfLib() {
  if (lib) return lib;
  if (!window.meridalPdfLib) {
    const src = document.getElementById('meridal-pdflib');
    if (!src || !src.textContent) throw new Error('PDF-Engine nicht verfügbar');
    const s = document.createElement('script');
    s.textContent = src.textContent;
    document.head.appendChild(s);
    s.remove();
  }
  const L = window.meridalPdfLib;
  if (!L || typeof L.PDFDocument !== 'function') throw new Error('PDF-Engine konnte nicht initialisiert werden');
  lib = L;
  return lib;
}

async function build(layout) {
  const L = ensurePdfLib();
  const { PDFDocument, StandardFonts, rgb, TextAlignment } = L;
  const doc = await PDFDocument.create();
  doc.setTitle('NIS-2 Lieferanten-Selbstauskunft');
  doc.setProducer('Meridal');
  doc.setCreator('Meridal');
  const helv = await doc.embedFont(StandardFonts.Helvetica);
  const bold = await doc.embedFont(StandardFonts.HelveticaBold);
  const col = (name) => rgb(...(layout.colors[name] || layout.colors.text));
  const pages = [];
  for (let i = 0; i < layout.pages; i++) pages.push(doc.addPage(layout.size));
  for (const t of layout.texts) {
    pages[t.p].drawText(t.v, { x: t.x, y: t.y, size: t.s, font: t.b ? bold : helv, color: col(t.c) });
  }
  for (const l of layout.lines) {
    pages[l.p].drawLine({ start: { x: l.x1, y: l.y1 }, end: { x: l.x2, y: l.y2 }, thickness: l.w, color: col('line') });
  }
  const form = doc.getForm();
  const box = { textColor: col('text'), borderColor: col('line'), backgroundColor: rgb(1, 1, 1), font: helv };
  for (const f of layout.fields) {
    const page = pages[f.p];
    if (f.k === 'radio') {
      const g = form.createRadioGroup(f.n);
      f.o.forEach((opt, i) => g.addOptionToPage(opt, page, { x: f.ox[i], y: f.y, width: f.w, height: f.h, borderWidth: 1,
        borderColor: col('muted'), backgroundColor: rgb(1, 1, 1), textColor: col('text') }));
      if (f.v) g.select(f.v);
    } else if (f.k === 'dropdown') {
      const d = form.createDropdown(f.n);
      d.addOptions(f.o);
      if (f.v) d.select(f.v);
      d.addToPage(page, { x: f.x, y: f.y, width: f.w, height: f.h, borderWidth: 1, ...box });
      d.setFontSize(f.fs);
    } else {
      const tf = form.createTextField(f.n);
      if (f.ml) tf.enableMultiline();
      if (f.v) tf.setText(f.v);
      tf.addToPage(page, { x: f.x, y: f.y, width: f.w, height: f.h, font: helv,
        borderWidth: f.bd ? 1 : 0, borderColor: f.bd ? col('line') : undefined,
        backgroundColor: f.bd ? rgb(1, 1, 1) : undefined, textColor: f.ro ? col('muted') : col('text') });
      // A fixed size: with the automatic one a filled multi-line answer shows as one giant line.
      tf.setFontSize(f.fs);
      tf.setAlignment(TextAlignment.Left);
      if (f.ro) tf.enableReadOnly();
    }
  }
  form.updateFieldAppearances(helv);
  return doc.save();
}

async function readForm(bytes) {
  const L = ensurePdfLib();
  let doc;
  try {
    doc = await L.PDFDocument.load(bytes, { updateMetadata: false });
  } catch (e) {
    if (e && (e instanceof L.EncryptedPDFError || /encrypt/i.test(String(e.message)))) return { status: 'encrypted' };
    return { status: 'damaged' };
  }
  if (doc.isEncrypted) return { status: 'encrypted' };
  const fields = {};
  let form;
  try {
    form = doc.getForm();
  } catch {
    return { status: 'damaged' };
  }
  for (const f of form.getFields()) {
    try {
      const name = f.getName();
      let v;
      if (f instanceof L.PDFRadioGroup) v = f.getSelected();
      else if (f instanceof L.PDFDropdown || f instanceof L.PDFOptionList) v = (f.getSelected() || [])[0];
      else if (f instanceof L.PDFTextField) v = f.getText();
      else if (f instanceof L.PDFCheckBox) v = f.isChecked() ? 'yes' : 'no';
      if (typeof v === 'string') fields[name] = v;
    } catch { /* an unreadable field counts as empty */ }
  }
  return { status: 'ok', fields };
}

export function pdfPort(getCore) {
  const reply = (id, ok, payload) => getCore().asyncReply(id, ok, payload);
  const reason = (e) => String((e && e.message) || e || 'unbekannter Fehler');
  return {
    pdfEnsure(id) {
      try {
        ensurePdfLib();
        reply(id, true, '');
      } catch (e) {
        reply(id, false, reason(e));
      }
    },
    pdfBuild(id, layoutJson) {
      let layout;
      try {
        layout = JSON.parse(layoutJson);
      } catch (e) {
        reply(id, false, reason(e));
        return;
      }
      build(layout).then((b) => reply(id, true, bytesToBase64(b)), (e) => reply(id, false, reason(e)));
    },
    pdfReadForm(id, view) {
      const bytes = view instanceof Uint8Array ? view.slice() : new Uint8Array(0);
      readForm(bytes).then((r) => reply(id, true, JSON.stringify(r)),
        () => reply(id, true, JSON.stringify({ status: 'damaged' })));
    },
  };
}
