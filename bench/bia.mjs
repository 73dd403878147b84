// The BIA tab in headless Chromium with R5 holding 200 processes, each rated and linked to a
// resource: the first drawing of the tab, its drawing on a later visit, scrolling the windowed
// table to rows not yet in the document, an impact rating (it patches its selector; median of
// five), and a resource selector taking the focus (it gets its options then) — each timed to the
// painted frame and as a multiple of an empty event round trip through the runtime and the core.
//   node bench/bia.mjs [processes]
import { launchBrowser } from '../tests/e2e/harness.mjs';
import { benchPage } from './page.mjs';

const procs = Number(process.argv[2] || 200);
const day = (i) => `${String(1 + (i % 28)).padStart(2, '0')}.${String(1 + (i % 12)).padStart(2, '0')}.${2025 + (i % 3)}`;
const r5 = Array.from({ length: procs }, (_, i) => [
  `PRZ-${String(i + 1).padStart(3, '0')}`, `Geschäftsprozess ${i + 1}`, 'Beschreibung', i % 5 ? 'hohes Schadenpotenzial' : 'zentral',
  '', `Verantwortliche ${i % 17}`, `${1 + (i % 72)} h`, 'SAP, EDI-Gateway; Microsoft 365', '', '', day(i)]);
const bia = Object.fromEntries(r5.map((r, i) => [r[0], {
  rto: `${1 + (i % 48)} h`, rpo: i % 3 ? '24 h' : '', impact: { finanz: 'hoch', recht: 'mittel', reputation: '', betrieb: 'niedrig' },
  ressourcen: [{ reg: 3, id: 'SV-01', name: 'SAP S/4HANA' }], prio: '', review: day(i + 3), notiz: '' }]));
const record = JSON.stringify({ register: { reg_5: r5 }, bia, settings: { datasetVersion: 3 } });

const chrome = await launchBrowser();
try {
  const page = await benchPage(chrome, record);
  const r = await page.evaluate(async () => {
    const { frame, timed } = window.benchTiming;
    const roundTrip = window.benchTiming.roundTrip();
    const first = await timed(() => document.querySelector('[data-tab="bia"]').click());
    const selects = document.querySelectorAll('#view-bia select').length;
    const options = document.querySelectorAll('#view-bia option').length;
    const mounted = () => document.querySelectorAll('#biarows .wl-row').length;
    const rowsIn = mounted();
    // Shown again (the tab is drawn on every visit).
    document.querySelector('[data-tab="fristen"]').click();
    await frame();
    const again = await timed(() => document.querySelector('[data-tab="bia"]').click());
    // Scrolled through the table: from the first click to the frame that shows the new rows.
    const scroller = document.querySelector('.bia-scroll');
    scroller.scrollIntoView();
    await frame();
    const rowH = document.querySelector('#biarows .wl-row').offsetHeight;
    const scrolls = [];
    for (const at of [40, 99, 60, 140, 99]) {
      await frame();
      const t0 = performance.now();
      scroller.scrollTop = at * rowH;
      const want = `PRZ-${String(at + 1).padStart(3, '0')}`;
      // The list mounts in the animation frame after the scroll event; a task after that frame
      // runs once it is painted.
      do await frame(); while (!document.querySelector(`[data-biaproc="${want}"]`));
      scrolls.push(performance.now() - t0);
    }
    scrolls.sort((a, b) => a - b);
    // An impact rating; alternate two values so that each one is a change.
    const runs = [];
    for (let i = 0; i < 5; i++) {
      const sel = document.querySelector('[data-biaproc="PRZ-100"] [data-biaimpact="reputation"]');
      sel.focus();  // as a user's selector: the levels arrive with the focus
      await frame();
      runs.push(await timed(() => {
        sel.value = i % 2 ? '' : 'hoch';
        sel.dispatchEvent(new Event('change', { bubbles: true }));
      }));
    }
    runs.sort((a, b) => a[1] - b[1]);
    const rated = document.querySelector('[data-biaproc="PRZ-100"] [data-biaimpact="reputation"]').value;
    const add = document.querySelector('[data-biaproc="PRZ-102"] [data-biaresadd]');
    const focus = await timed(() => add.focus());
    return { roundTrip, first, again, scroll: scrolls[2], rowsIn, selects, options, redraw: runs[2], focus, filled: add.options.length, rated };
  });
  const f = (v) => v.toFixed(1).padStart(8);
  const x = (v) => (v / r.roundTrip).toFixed(0).padStart(6);
  const line = (name, [work, paint]) => console.log(`${name.padEnd(40)} ${f(work)} ms ${x(work)} ×  ${f(paint)} ms ${x(paint)} ×`);
  console.log(`BIA mit ${procs} Prozessen: ${r.rowsIn} Zeilen, ${r.selects} Auswahlfelder mit ${r.options} Optionen im Dokument; ` +
    `leerer Ereignis-Umlauf ${r.roundTrip.toFixed(3)} ms (Mittel aus 500)`);
  console.log(`${''.padEnd(40)}   Arbeit (× Umlauf)     bis Frame (× Umlauf)`);
  line('BIA: erster Aufbau', r.first);
  line('BIA: erneut gezeigt (neu gezeichnet)', r.again);
  console.log(`${'Blättern bis zu den neuen Zeilen (Median aus 5)'.padEnd(40)} ${''.padStart(22)}  ${f(r.scroll)} ms ${x(r.scroll)} ×`);
  line('Schadensbewertung ändern (Median aus 5)', r.redraw);
  line(`Ressourcen-Auswahl fokussieren (${r.filled} Optionen)`, r.focus);
  console.log(`Bewertung nach der letzten Änderung: „${r.rated}“`);
} finally {
  await chrome.close();
}
