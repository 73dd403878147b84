// The supplier questionnaire PDF in headless Chromium: the first questionnaire (which loads the
// PDF library from the page on first use), a further one, and importing a questionnaire filled
// in every field — each from the click until the result message is in the document, also as a
// multiple of an empty event round trip through the runtime.
//   node bench/suppliers.mjs [wiederholungen]
import { launchBrowser } from '../tests/e2e/harness.mjs';
import { benchPage } from './page.mjs';

const reps = Number(process.argv[2] || 5);
const chrome = await launchBrowser();
try {
  const page = await benchPage(chrome);
  const r = await page.evaluate(async (reps) => {
    const { frame, roundTrip } = window.benchTiming;
    // Downloads stay in the page; the last offered file is kept for the import.
    let offered = null;
    const createUrl = URL.createObjectURL;
    URL.createObjectURL = (b) => { offered = b; return createUrl(b); };
    HTMLAnchorElement.prototype.click = function () {};
    let importFile = null;
    const inputClick = HTMLInputElement.prototype.click;
    HTMLInputElement.prototype.click = function () {
      if (this.type !== 'file') return inputClick.call(this);
      const dt = new DataTransfer();
      dt.items.add(importFile);
      this.files = dt.files;
      this.dispatchEvent(new Event('change'));
    };
    const rt = roundTrip();
    document.querySelector('[data-tab="lieferanten"]').click();
    await frame();
    document.querySelector('[data-lfopen]').click();
    await frame();
    const msg = () => document.getElementById('lfMsg');
    // From the click until the message starting with `prefix` is shown.
    const until = (sel, prefix) => new Promise((resolve) => {
      msg().textContent = '';
      const t0 = performance.now();
      const obs = new MutationObserver(() => {
        if (!msg() || !msg().textContent.startsWith(prefix)) return;
        obs.disconnect();
        resolve(performance.now() - t0);
      });
      obs.observe(document.body, { childList: true, subtree: true, characterData: true });
      document.querySelector(sel).click();
    });
    const first = await until('[data-lfpdf]', 'Fragebogen-PDF erzeugt');
    const again = [];
    for (let i = 0; i < reps; i++) again.push(await until('[data-lfpdf]', 'Fragebogen-PDF erzeugt'));
    const size = offered.size;
    // Fill every field with the page's own copy of the library.
    const L = window.meridalPdfLib;
    const doc = await L.PDFDocument.load(new Uint8Array(await offered.arrayBuffer()));
    for (const f of doc.getForm().getFields()) {
      if (f.isReadOnly()) continue;
      if (f instanceof L.PDFRadioGroup) f.select('yes');
      else if (f instanceof L.PDFDropdown) f.select(f.getOptions()[0]);
      else if (f instanceof L.PDFTextField) f.setText(f.isMultiline() ? 'Antwort über zwei\nZeilen mit Umlauten: äöü' : 'Anmerkung');
    }
    importFile = new File([await doc.save()], 'antwort.pdf', { type: 'application/pdf' });
    const imports = [];
    for (let i = 0; i < reps; i++) imports.push(await until('[data-lfimport]', 'Import übernommen'));
    const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
    return { rt, first, again: median(again), imp: median(imports), size, fileSize: importFile.size, text: msg().textContent };
  }, reps);
  const f = (v) => v.toFixed(1).padStart(8);
  const x = (v) => (v / r.rt).toFixed(0).padStart(7);
  console.log(`Lieferanten-Fragebogen (37 Fragen); leerer Ereignis-Umlauf ${r.rt.toFixed(3)} ms (Mittel aus 500), Median aus ${reps}`);
  console.log(`${'erstes PDF (lädt die PDF-Engine)'.padEnd(40)} ${f(r.first)} ms ${x(r.first)} ×`);
  console.log(`${'weiteres PDF'.padEnd(40)} ${f(r.again)} ms ${x(r.again)} ×   (${(r.size / 1024).toFixed(0)} KiB)`);
  console.log(`${'  davon Laden der PDF-Engine (Differenz)'.padEnd(40)} ${f(r.first - r.again)} ms ${x(r.first - r.again)} ×`);
  console.log(`${'Import eines ausgefüllten PDF'.padEnd(40)} ${f(r.imp)} ms ${x(r.imp)} ×   (${(r.fileSize / 1024).toFixed(0)} KiB)`);
  console.log(r.text);
} finally {
  await chrome.close();
}
