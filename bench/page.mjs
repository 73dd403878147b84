// What the page benchmarks share: the benchmark build of the page in headless Chromium and, in
// it, `window.benchTiming` — one action timed to its painted frame, and an empty event round
// trip through the runtime and the core as the baseline.
import { pathToFileURL } from 'node:url';
import { pageFile, waitFor } from '../tests/e2e/harness.mjs';

// A started page at 1320 × 880 with `record` (a stored text) loaded through the real load path.
export async function benchPage(chrome, record) {
  const page = await chrome.browser.newPage();
  await page.setViewport({ width: 1320, height: 880 });
  await page.goto(`${pathToFileURL(pageFile).href}?bench=1`);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
  if (record) await page.evaluate((t) => window.meridalBench.load(t), record);
  await page.evaluate(installTiming);
  return page;
}

// Runs in the page.
function installTiming() {
  const frame = () => new Promise((res) => requestAnimationFrame(() => setTimeout(res, 0)));
  // [work before the frame, time to the painted frame]. The frame is awaited from before the
  // action, so its task runs ahead of anything the action schedules after the frame (the save).
  const timed = async (fn) => {
    await frame();
    const painted = frame();
    const t0 = performance.now();
    fn();
    const t1 = performance.now();
    await painted;
    return [t1 - t0, performance.now() - t0];
  };
  // A click no route takes: the mean of 500 round trips.
  const roundTrip = () => {
    let probe = document.querySelector('[data-bench-probe]');
    if (!probe) {
      probe = document.createElement('div');
      probe.dataset.benchProbe = '1';
      document.body.appendChild(probe);
    }
    const t0 = performance.now();
    for (let i = 0; i < 500; i++) probe.click();
    return (performance.now() - t0) / 500;
  };
  window.benchTiming = { frame, timed, roundTrip };
}
