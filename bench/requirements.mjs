// The requirements tab in the page: time from a status-button click to the patched card, and a
// full render of all 351 cards with every group expanded, each as a ratio to an empty event
// round trip through the runtime in the same run.
//   node bench/requirements.mjs [repeats]
import { pathToFileURL } from 'node:url';
import { launchBrowser, pageFile, waitFor } from '../tests/e2e/harness.mjs';

const repeats = Number(process.argv[2] || 30);
const chrome = await launchBrowser();
try {
  const page = await chrome.browser.newPage();
  await page.setViewport({ width: 1320, height: 880 });
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
  await page.click('[data-tab="anforderungen"]');
  const r = await page.evaluate((repeats) => {
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    // Clicks are synchronous: when click() returns the core has handled the event and patched the DOM;
    // reading a layout value includes the browser's style and layout work.
    const time = (fn) => { const t = performance.now(); fn(); void document.body.offsetHeight; return performance.now() - t; };
    const probe = document.createElement('div');
    probe.dataset.benchProbe = '1';  // no route: the round trip only
    document.body.appendChild(probe);
    const empty = [], status = [], full = [];
    const btn = () => document.querySelector('[data-cycle="VdS10100-10.4-01"]');
    for (let i = 0; i < repeats; i++) {
      empty.push(time(() => probe.click()));
      status.push(time(() => btn().click()));
    }
    for (let i = 0; i < Math.max(3, Math.floor(repeats / 5)); i++) {
      full.push(time(() => document.querySelector('[data-reqcollapse="none"]').click()));
    }
    return { empty: median(empty), status: median(status), full: median(full),
      cards: document.querySelectorAll('.req-card').length,
      open: document.querySelectorAll('.req-group:not(.collapsed):not(.info)').length };
  }, repeats);
  console.log(`Leerer Ereignis-Umlauf:          ${r.empty.toFixed(3)} ms`);
  console.log(`Statusklick bis Karte gepatcht:  ${r.status.toFixed(3)} ms  = ${(r.status / r.empty).toFixed(1)} × Umlauf`);
  console.log(`Alle ${r.cards} Karten, ${r.open} Gruppen offen: ${r.full.toFixed(1)} ms  = ${(r.full / r.empty).toFixed(0)} × Umlauf`);
} finally {
  await chrome.close();
}
