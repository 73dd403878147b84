// Projektplan in headless Chromium with every phase open in the list and in the chart (91 task
// rows with owner selectors): the drawing of the tab, the tab drawn again, an owner selector
// taking the focus (it gets its options then), the SVG export (the chart as SVG text and
// its download) and one pointer move during a bar drag — each timed to the painted frame and as
// a multiple of an empty event round trip through the runtime and the core.
//   node bench/plan.mjs [moves]
import { launchBrowser } from '../tests/e2e/harness.mjs';
import { benchPage } from './page.mjs';

const moves = Number(process.argv[2] || 200);
const phases = Array.from({ length: 10 }, (_, i) => `phase${i + 1}`);
const open = Object.fromEntries(phases.map((p) => [p, true]));
const record = JSON.stringify({ settings: { datasetVersion: 3, planStart: '2026-11-30', onboardingOpen: open, ganttOpen: open } });

const chrome = await launchBrowser();
try {
  const page = await benchPage(chrome, record);
  const r = await page.evaluate(async (n) => {
    const { frame, timed } = window.benchTiming;
    HTMLAnchorElement.prototype.click = function () {};  // keep the download in the page
    const roundTrip = window.benchTiming.roundTrip();
    const draw = await timed(() => document.querySelector('[data-tab="start"]').click());
    const rows = document.querySelectorAll('[data-gtaskrow]').length;
    const selects = document.querySelectorAll('[data-gowner]').length;
    // The whole tab drawn again: a phase of the list closed and opened (median of six).
    const redraws = [];
    for (let i = 0; i < 6; i++) redraws.push(await timed(() => document.querySelector('[data-phasetoggle="phase10"]').click()));
    redraws.sort((a, b) => a[1] - b[1]);
    const redraw = redraws[3];
    // An owner selector taking the focus gets its options.
    const owner = document.querySelector('[data-gowner="p4_kap_10"]');
    const focus = await timed(() => owner.focus());
    const options = owner.options.length;
    owner.blur();
    const svg = await timed(() => document.querySelector('[data-ganttexport="svg"]').click());

    // A drag: the press, then moves that alternate between two weeks, so that every move
    // changes the bar. The runtime sends one move per animation frame; its callback is timed.
    const bar = document.querySelector('[data-gtask="p4_kap_10"]');
    bar.scrollIntoView({ block: 'center' });
    await frame();
    const box = bar.getBoundingClientRect();
    const week = bar.parentElement.getBoundingClientRect().width / Number(document.querySelector('.gantt-grid').style.getPropertyValue('--gantt-weeks'));
    const x0 = box.x + 4;
    const y = box.y + box.height / 2;
    bar.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0, clientX: x0, clientY: y }));
    const raf = window.requestAnimationFrame;
    const costs = [];
    let timing = false;
    // Only the frame callback the move itself asks for is timed (not the harness's own).
    window.requestAnimationFrame = (cb) => {
      if (!timing) return raf(cb);
      return raf((t) => {
        const a = performance.now();
        cb(t);
        costs.push(performance.now() - a);
      });
    };
    const painted = [];
    // First moves within the same week (nothing to draw), then moves that change the week.
    for (let i = 0; i < 2 * n; i++) {
      const x = i < n ? x0 + (i % 2 ? 0 : 0.2 * week) : x0 + (i % 2 ? 0 : 2 * week);
      const [, toFrame] = await timed(() => {
        timing = true;
        window.dispatchEvent(new MouseEvent('mousemove', { clientX: x, clientY: y }));
        timing = false;
      });
      painted.push(toFrame);
    }
    window.requestAnimationFrame = raf;
    window.dispatchEvent(new MouseEvent('mouseup', { clientX: x0 + 2 * week, clientY: y }));
    await frame();
    const mean = (a) => a.reduce((s, v) => s + v, 0) / Math.max(1, a.length);
    const stored = JSON.parse(localStorage.getItem('vds10100_standalone_v1') || '{}').settings?.planTasks?.p4_kap_10;
    return { roundTrip, draw, redraw, focus, options, rows, selects, svg, same: mean(costs.slice(0, n)), sameFrame: mean(painted.slice(0, n)),
      move: mean(costs.slice(n)), moveFrame: mean(painted.slice(n)), moves: n,
      stored: stored ? JSON.stringify(stored) : 'nichts' };
  }, moves);
  const f = (v) => v.toFixed(2).padStart(8);
  const x = (v) => (v / r.roundTrip).toFixed(1).padStart(7);
  const line = (name, [work, paint]) => console.log(`${name.padEnd(40)} ${f(work)} ms ${x(work)} ×  ${f(paint)} ms ${x(paint)} ×`);
  console.log(`Projektplan, alle Phasen offen: ${r.rows} Vorgangszeilen, ${r.selects} Verantwortlichen-Auswahlen; leerer Ereignis-Umlauf ${r.roundTrip.toFixed(3)} ms (Mittel aus 500)`);
  console.log(`${''.padEnd(40)}   Arbeit (× Umlauf)       bis Frame (× Umlauf)`);
  line('Reiter „Projektplan“ zeichnen', r.draw);
  line('neu zeichnen (Phase auf/zu, Median aus 6)', r.redraw);
  line(`Auswahl fokussieren (${r.options} Optionen)`, r.focus);
  line('„Als SVG“ (ganttSvgString + Download)', r.svg);
  line(`Zeigerbewegung, gleiche Woche (${r.moves}×)`, [r.same, r.sameFrame]);
  line(`Zeigerbewegung, neue Woche (${r.moves}×)`, [r.move, r.moveFrame]);
  console.log(`nach dem Loslassen gespeichert: ${r.stored}`);
} finally {
  await chrome.close();
}
