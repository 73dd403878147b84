// The register tab with a large register (R11 with 5,000 rows) in headless Chromium: the first
// drawing of the tab, one cell edit (focus, keystroke, leaving the cell: undo step, audit
// entry, save) and one filter keystroke, each to the next painted frame, next to an empty
// event round trip through the runtime measured in the same page over many repetitions.
//   node bench/registers.mjs [rows]
import { launchBrowser } from '../tests/e2e/harness.mjs';
import { benchPage } from './page.mjs';

const count = Number(process.argv[2] || 5000);
const rows = Array.from({ length: count }, (_, i) => [
  `SV-${String(i + 1).padStart(5, '0')}`, `Fertigungs-PC ${i % 40}`, 'Scan', i % 3 ? 'mittel (5.3)' : 'hoch (8.1)',
  'Veraltete Bibliothek im Leitstand-Client', '03.11.2026', 'Patch', 'Lukas Hoffmann', '30.11.2026',
  i % 4 ? 'offen' : 'behoben', '', '03.11.2027', '03.11.2026']);
const record = JSON.stringify({ register: { reg_11: rows }, settings: { datasetVersion: 3 } });

const chrome = await launchBrowser();
try {
  const page = await benchPage(chrome, record);
  const r = await page.evaluate(async () => {
    const { frame, timed } = window.benchTiming;
    const roundTrip = window.benchTiming.roundTrip();
    const first = await timed(() => document.querySelector('[data-tab="register"]').click());
    document.querySelector('#reg-11').scrollIntoView();
    await frame();
    await frame();
    const cell = document.querySelector('#reg-11 [data-row="3"] [data-regcell="4"]');
    const edit = await timed(() => {
      cell.focus();
      cell.value += 'x';
      cell.dispatchEvent(new Event('input', { bubbles: true }));
      cell.blur();
    });
    cell.focus();
    const keystrokes = [];
    for (let i = 0; i < 9; i++) {
      keystrokes.push(await timed(() => {
        cell.value += 'y';
        cell.dispatchEvent(new Event('input', { bubbles: true }));
      }));
    }
    cell.blur();
    const filter = document.querySelector('#reg-11 [data-regfilter="9"]');
    const filterKey = await timed(() => {
      filter.value = 'o';
      filter.dispatchEvent(new Event('input', { bubbles: true }));
    });
    keystrokes.sort((a, b) => a[0] - b[0]);
    return { roundTrip, first, edit, later: keystrokes[4], filterKey, nodes: document.getElementsByTagName('*').length };
  });
  const f = (v) => v.toFixed(1).padStart(8);
  const x = (v) => (v / r.roundTrip).toFixed(0).padStart(6);
  const line = (name, [work, paint]) => console.log(`${name.padEnd(36)} ${f(work)} ms ${x(work)} ×  ${f(paint)} ms ${x(paint)} ×`);
  console.log(`R11 mit ${count} Zeilen; leerer Ereignis-Umlauf ${r.roundTrip.toFixed(3)} ms (Mittel aus 500); ${r.nodes} Elemente`);
  console.log(`${''.padEnd(36)}   Arbeit (× Umlauf)     bis Frame (× Umlauf)`);
  line('erster Aufbau des Reiters', r.first);
  line('Zelle: Fokus, Taste, Verlassen', r.edit);
  line('weiterer Tastendruck in der Zelle', r.later);
  line('Filter-Tastendruck', r.filterKey);
} finally {
  await chrome.close();
}
