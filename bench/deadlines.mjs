// Deadlines and BIA in headless Chromium: R11 with 5,000 dated rows (three deadline columns
// each, ~15,000 deadlines) and R5 with 200 processes rated in the BIA. Timed to the next
// painted frame: the first drawing of the Fristen tab, one filter keystroke, the calendar file of
// all deadlines (beside JSON.stringify of the same items in the page), the first drawing of the
// BIA tab — each also as a multiple of an empty event round trip through the runtime.
//   node bench/deadlines.mjs [rows] [processes]
import { launchBrowser } from '../tests/e2e/harness.mjs';
import { benchPage } from './page.mjs';

const count = Number(process.argv[2] || 5000);
const procs = Number(process.argv[3] || 200);
const day = (i) => `${String(1 + (i % 28)).padStart(2, '0')}.${String(1 + (i % 12)).padStart(2, '0')}.${2025 + (i % 3)}`;
const r11 = Array.from({ length: count }, (_, i) => [
  `SV-${String(i + 1).padStart(5, '0')}`, `Fertigungs-PC ${i % 40}`, 'Scan', i % 3 ? 'mittel (5.3)' : 'hoch (8.1)',
  'Veraltete Bibliothek im Leitstand-Client', '03.11.2026', 'Patch', 'Lukas Hoffmann', day(i),
  i % 4 ? 'offen' : 'behoben', '', day(i + 7), day(i + 13)]);
const r5 = Array.from({ length: procs }, (_, i) => [
  `PRZ-${String(i + 1).padStart(3, '0')}`, `Geschäftsprozess ${i + 1}`, 'Beschreibung', i % 5 ? 'hohes Schadenpotenzial' : 'zentral',
  '', `Verantwortliche ${i % 17}`, `${1 + (i % 72)} h`, 'SAP, EDI-Gateway; Microsoft 365', '', '', day(i)]);
const bia = Object.fromEntries(r5.map((r, i) => [r[0], {
  rto: `${1 + (i % 48)} h`, rpo: i % 3 ? '24 h' : '', impact: { finanz: 'hoch', recht: 'mittel', reputation: '', betrieb: 'niedrig' },
  ressourcen: [{ reg: 3, id: 'SV-01', name: 'SAP S/4HANA' }], prio: '', review: day(i + 3), notiz: '' }]));
const record = JSON.stringify({ register: { reg_11: r11, reg_5: r5 }, bia, settings: { datasetVersion: 3 } });

const chrome = await launchBrowser();
try {
  const page = await benchPage(chrome, record);
  const r = await page.evaluate(async () => {
    const { frame, timed } = window.benchTiming;
    // Downloads are offered through an anchor click: keep them in the page.
    HTMLAnchorElement.prototype.click = function () {};
    const roundTrip = window.benchTiming.roundTrip();
    const first = await timed(() => document.querySelector('[data-tab="fristen"]').click());
    const total = Number(document.querySelector('.fr-kpi:nth-child(3) .kpi-value').textContent);
    const filter = document.querySelector('[data-fristfilter="1"]');
    const filterKey = await timed(() => {
      filter.value = 'sv-01';
      filter.dispatchEvent(new Event('input', { bubbles: true }));
    });
    const ics = await timed(() => document.querySelector('[data-fristicsall]').click());
    // The same number of deadline items as plain objects, serialised by the page's own JSON.
    const items = Array.from({ length: total }, (_, i) => ({
      regNr: '11', regName: 'Schwachstellen', rowIdx: i, col: 12, eintrag: `SV-${i}`, bezeichnung: 'Fertigungs-PC 1',
      fristArt: 'Nächste Prüfung', date: '01.01.2026', raw: '01.01.2026', st: { key: 'later', days: 40, label: 'später' } }));
    const j0 = performance.now();
    const json = JSON.stringify(items);
    const jsonMs = performance.now() - j0;
    const biaFirst = await timed(() => document.querySelector('[data-tab="bia"]').click());
    return { roundTrip, first, filterKey, ics, jsonMs, jsonLen: json.length, total, biaFirst, toast: document.querySelector('#toast').textContent };
  });
  const f = (v) => v.toFixed(1).padStart(8);
  const x = (v) => (v / r.roundTrip).toFixed(0).padStart(6);
  const line = (name, [work, paint]) => console.log(`${name.padEnd(36)} ${f(work)} ms ${x(work)} ×  ${f(paint)} ms ${x(paint)} ×`);
  console.log(`R11 mit ${count} Zeilen (${r.total} Fristen), ${procs} BIA-Prozesse; leerer Ereignis-Umlauf ${r.roundTrip.toFixed(3)} ms (Mittel aus 500)`);
  console.log(`${''.padEnd(36)}   Arbeit (× Umlauf)     bis Frame (× Umlauf)`);
  line('Fristen: erster Aufbau', r.first);
  line('Fristen: Filter-Tastendruck', r.filterKey);
  line('alle Fristen als .ics', r.ics);
  console.log(`${'  zum Vergleich JSON.stringify'.padEnd(36)} ${f(r.jsonMs)} ms (${r.total} Objekte, ${(r.jsonLen / 1e6).toFixed(1)} MB); .ics ÷ JSON ${(r.ics[0] / r.jsonMs).toFixed(1)} ×`);
  line('BIA: erster Aufbau', r.biaFirst);
  console.log(`Meldung: ${r.toast}`);
} finally {
  await chrome.close();
}
