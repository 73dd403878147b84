// The header search in headless Chromium with the example registers plus R11 in 5,000 rows of
// ten cells: the input event of a keystroke, the search after the pause with the list drawn
// (frequent, rare and missing text), the first search after a load (every row folded), and a
// search after a cell keystroke (one row folded again), next to an empty event round trip.
// The search runs 200 ms after the last keystroke; its time is taken from the end of that pause
// to the list's change in the document.
//   node bench/search.mjs [rows] [repetitions]
import { launchBrowser } from '../tests/e2e/harness.mjs';
import { benchPage } from './page.mjs';

const count = Number(process.argv[2] || 5000);
const reps = Number(process.argv[3] || 7);
const rows = Array.from({ length: count }, (_, i) => [
  `SV-${String(i + 1).padStart(5, '0')}`, `Fertigungs-PC ${i % 40}`, 'Scan', i % 3 ? 'mittel (5.3)' : 'hoch (8.1)',
  'Veraltete Bibliothek im Leitstand-Client', '03.11.2026', 'Patch', 'Lukas Hoffmann', '30.11.2026',
  i % 4 ? 'offen' : 'behoben']);
const record = JSON.stringify({ register: { reg_11: rows }, settings: { datasetVersion: 3 } });

const chrome = await launchBrowser();
try {
  const page = await benchPage(chrome, record);
  const r = await page.evaluate(async (reps) => {
    const { frame, timed, roundTrip } = window.benchTiming;
    const input = document.querySelector('#gsInput');
    const list = document.querySelector('#gsList');
    const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    // From the end of the pause to the list's change.
    const search = (q) => new Promise((res) => {
      const obs = new MutationObserver(() => {
        obs.disconnect();
        res(performance.now() - t0 - 200);
      });
      obs.observe(list, { childList: true, subtree: true, characterData: true });
      input.value = q;
      const t0 = performance.now();
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
    const base = roundTrip();
    const first = await search('leitstand');
    await frame();
    const keystroke = [];
    for (let i = 0; i < reps; i++) {
      keystroke.push((await timed(() => {
        input.value = i % 2 ? 'pa' : 'pat';
        input.dispatchEvent(new Event('input', { bubbles: true }));
      }))[0]);
    }
    const out = { base, first, keystroke: median(keystroke) };
    for (const [name, q] of [['frequent', 'mittel'], ['rare', 'sv-04711'], ['none', 'qqxqq']]) {
      const t = [];
      for (let i = 0; i < reps; i++) {
        await search('');
        t.push(await search(q));
        await frame();
      }
      out[name] = median(t);
    }
    // A cell keystroke, then the search that folds that row again.
    document.querySelector('[data-tab="register"]').click();
    await frame();
    document.querySelector('#reg-11').scrollIntoView();
    await frame();
    await frame();
    const cell = document.querySelector('#reg-11 [data-row="3"] [data-regcell="4"]');
    const refold = [];
    const cellKey = [];
    cell.focus();
    for (let i = 0; i < reps; i++) {
      cellKey.push((await timed(() => {
        cell.value += 'y';
        cell.dispatchEvent(new Event('input', { bubbles: true }));
      }))[0]);
      // The save that follows the keystroke runs first, so that it does not fall into the pause.
      await new Promise((r) => setTimeout(r, 700));
      await frame();
      refold.push(await search(i % 2 ? 'leitstand' : 'leitstan'));
    }
    cell.blur();
    out.cellKey = median(cellKey);
    out.refold = median(refold);
    return out;
  }, reps);
  const f = (v) => v.toFixed(2).padStart(8);
  const x = (v) => (v / r.base).toFixed(0).padStart(6);
  const line = (name, v) => console.log(`${name.padEnd(44)} ${f(v)} ms ${x(v)} ×`);
  console.log(`Beispielregister und R11 mit ${count} Zeilen zu 10 Zellen; leerer Ereignis-Umlauf ${r.base.toFixed(3)} ms; Median aus ${reps}`);
  line('Tastendruck im Suchfeld (Eingabe-Ereignis)', r.keystroke);
  line('erste Suche nach dem Laden (Index aufbauen)', r.first);
  line('Suche mit Liste: häufiger Text', r.frequent);
  line('Suche mit Liste: seltener Text', r.rare);
  line('Suche mit Liste: ohne Treffer', r.none);
  line('Tastendruck in einer Registerzelle', r.cellKey);
  line('Suche danach (eine Zeile neu gefaltet)', r.refold);
  console.log('Ziel: ≤ 10 ms je Tastendruck (Eingabe-Ereignis und Suche nach der Pause)');
} finally {
  await chrome.close();
}
