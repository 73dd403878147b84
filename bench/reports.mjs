// Printed reports in headless Chromium over a full record: 351 assessments with 300 characters
// of evidence and two images each, the example registers, 13 adopted playbooks. Timed to the
// next painted frame: building and inserting the statement of applicability, the ISO/IEC 27001
// report, the management report and the emergency plan (the print function itself stubbed), and
// page.pdf of the statement of applicability — each as a multiple of an empty event round trip
// and beside JSON.stringify of the record in the page.
//   node bench/reports.mjs [wiederholungen]
import { launchBrowser } from '../tests/e2e/harness.mjs';
import { benchPage } from './page.mjs';

const runs = Number(process.argv[2] || 3);
const ids = [];
for (const m of (await import('node:fs')).readFileSync(new URL('../data/requirements/anforderungen.cpp', import.meta.url), 'utf8')
  .matchAll(/\{"(VdS10100-[0-9A.]+-\d\d)", "/g)) if (!ids.includes(m[1])) ids.push(m[1]);
// A small PNG as data URL (about 6 KB), twice per requirement.
const png = `data:image/png;base64,${Buffer.alloc(4500, 7).toString('base64')}`;
const evidence = 'Nachweis: Richtlinie freigegeben, Schulung durchgeführt, Protokoll im DMS abgelegt. '.repeat(4).slice(0, 300);
const assessments = Object.fromEntries(ids.map((id, i) => [id, {
  status: ['Erfüllt', 'Teilweise', 'In Arbeit', 'Offen', 'Nicht erfüllt', 'N.A.'][i % 6], evidenz: evidence,
  evAttach: [{ name: 'a.png', data: png }, { name: 'b.png', data: png }], evLinks: [] }]));
const playbooks = ['Playbook_Ransomware.md', 'Playbook_Phishing_Account-Kompromittierung.md', 'Playbook_Datenpanne_Datenabfluss.md',
  'Playbook_Malware_Endpoint-Befall.md', 'Playbook_DDoS.md', 'Playbook_BEC_CEO-Fraud.md', 'Playbook_Cloud_M365-Kompromittierung.md',
  'Playbook_Krisenkommunikation.md', 'Playbook_NIS-2-Meldepflicht.md', 'Plan_Incident-Response-Plan_IRP.md',
  'Playbook_Krisenkommunikation-Bausteine.md', 'Playbook_BCM-Krisenstab.md', 'Vorlage_Wiederanlaufplan_je_IT-Ressource.md'];
const body = '<h2>Sofortmaßnahmen</h2><p>System isolieren, Beweise sichern, Meldewege einhalten.</p><table><tr><th>Schritt</th><th>Wer</th></tr>'
  + '<tr><td>Lage bewerten</td><td>ISB</td></tr>'.repeat(40) + '</table>';
const docs = Object.fromEntries(playbooks.map((k) => [k, { html: `<h1>${k}</h1>${body.repeat(4)}`, updated: '2026-01-05T08:00:00.000Z' }]));
const record = JSON.stringify({ assessments, docs, settings: { datasetVersion: 3,
  kunde: { organisation: 'Muster & Söhne GmbH', plz: '40210', ort: 'Düsseldorf', land: 'Deutschland' } } });

const chrome = await launchBrowser();
try {
  const page = await benchPage(chrome, record);
  await page.evaluate(() => {
    window.print = () => setTimeout(() => window.dispatchEvent(new Event('afterprint')), 0);
    document.querySelector('[data-tab="reporting"]').click();
  });
  const best = {};
  for (let run = 0; run < runs; run++) {
    const r = await page.evaluate(async (text) => {
      const { timed } = window.benchTiming;
      const roundTrip = window.benchTiming.roundTrip();
      const out = { roundTrip };
      for (const key of ['soa', 'iso27001', 'gf', 'notfallplan']) {
        out[key] = await timed(() => document.querySelector(`[data-report="${key}"]`).click());
        out[`${key}Len`] = document.getElementById('printRoot').innerHTML.length;
        await new Promise((res) => setTimeout(res, 120));  // the print opens after 60 ms
      }
      document.querySelector('[data-report="soa"]').click();
      const parsed = JSON.parse(text);
      const j0 = performance.now();
      const json = JSON.stringify(parsed);
      out.jsonMs = performance.now() - j0;
      out.jsonLen = json.length;
      return out;
    }, record);
    await page.emulateMediaType('print');
    const p0 = performance.now();
    const pdf = await page.pdf({ format: 'A4', preferCSSPageSize: true, printBackground: true });
    r.pdfMs = performance.now() - p0;
    r.pdfBytes = pdf.length;
    await page.emulateMediaType('screen');
    for (const [k, v] of Object.entries(r)) {
      if (Array.isArray(v)) best[k] = best[k] && best[k][1] <= v[1] ? best[k] : v;
      else if (k === 'roundTrip' || k === 'jsonMs' || k === 'pdfMs') best[k] = Math.min(best[k] ?? Infinity, v);
      else best[k] = v;
    }
  }
  const r = best;
  const f = (v) => v.toFixed(1).padStart(8);
  const x = (v) => (v / r.roundTrip).toFixed(0).padStart(6);
  const j = (v) => (v / r.jsonMs).toFixed(1).padStart(6);
  console.log(`351 Bewertungen (je 300 Zeichen Evidenz, 2 Bilder), Beispielregister, 13 Playbooks; Datensatz ${(r.jsonLen / 1e6).toFixed(1)} MB`);
  console.log(`leerer Ereignis-Umlauf ${r.roundTrip.toFixed(3)} ms (Mittel aus 500); JSON.stringify des Datensatzes ${r.jsonMs.toFixed(1)} ms; bestes von ${runs}`);
  console.log(`${''.padEnd(34)}   Arbeit (× Umlauf)     bis Frame (× Umlauf)  (× JSON)   Umfang`);
  for (const [name, key] of [['SoA erzeugen + einfügen', 'soa'], ['ISO/IEC 27001', 'iso27001'], ['GF-Report', 'gf'],
    ['Notfallplan', 'notfallplan']]) {
    const [work, paint] = r[key];
    console.log(`${name.padEnd(34)} ${f(work)} ms ${x(work)} ×  ${f(paint)} ms ${x(paint)} ×  ${j(paint)} ×  ${(r[`${key}Len`] / 1e3).toFixed(0)} KB`);
  }
  console.log(`${'page.pdf der SoA'.padEnd(34)} ${f(r.pdfMs)} ms ${x(r.pdfMs)} ×  ${''.padStart(22)}${j(r.pdfMs)} ×  ${(r.pdfBytes / 1e3).toFixed(0)} KB PDF`);
} finally {
  await chrome.close();
}
