// The page against the fake model server: the base address goes into the record before the
// page's script runs, and the page starts again with it.
import { waitFor } from './harness.mjs';

const KEY = 'vds10100_standalone_v1';

function storeBase(k) {
  const b = sessionStorage.getItem('kiTestBase');
  if (!b) return;
  const rec = JSON.parse(localStorage.getItem(k) || '{}');
  rec.settings = { ...(rec.settings || {}), ki: { ...((rec.settings || {}).ki || {}), base: b } };
  localStorage.setItem(k, JSON.stringify(rec));
}

// Every later start of `page` asks the model server and finds the base address set last.
export async function seedKiBase(page) {
  await page.evaluateOnNewDocument(() => { window.meridalSkipKiPing = false; });
  await page.evaluateOnNewDocument(storeBase, KEY);
}

// Starts the page again with this base address. The old document is left first, so its unload
// save is over before the new one writes the address (a reload let that save land afterwards).
export async function restartWithBase(page, base) {
  await page.evaluate((b) => sessionStorage.setItem('kiTestBase', b), base);
  const url = page.url();
  await page.goto('about:blank');
  await page.goto(url);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
}
