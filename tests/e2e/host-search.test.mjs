// The header search and the help view in the desktop window: a register found by its number opens on
// its tab, and the help view's web-site link reaches the system exactly once.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { launchHost, sleep, waitFor } from './harness.mjs';

let host;
const shotDir = process.env.MERIDAL_SHOTS || '/tmp';
const ready = () => waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
const opened = () => (existsSync(host.openLog) ? readFileSync(host.openLog, 'utf8').split('\n').filter(Boolean) : []);

before(async () => {
  host = await launchHost();
  await ready();
});
after(async () => host && host.close());

test('a register found by its number opens on its tab', async () => {
  const { page } = host;
  await page.focus('#gsInput');
  await page.keyboard.type('R27');
  await waitFor(() => page.$eval('#gsList', (el) => el.classList.contains('open')), 3000, 'Trefferliste');
  await page.screenshot({ path: `${shotDir}/host-search.png` });
  const hit = await page.$$eval('#gsList .gs-hit', (els) => {
    const i = els.findIndex((e) => e.querySelector('.gs-label').textContent.startsWith('R27 · '));
    return i < 0 ? null : els[i].dataset.gsgo;
  });
  assert.ok(hit !== null, 'a row of register 27');
  await page.$eval(`[data-gsgo="${hit}"]`, (el) => el.click());
  await waitFor(() => page.$eval('#view-lieferanten', (el) => el.classList.contains('active')), 3000, 'Lieferanten');
  assert.equal(await page.$eval('#gsInput', (el) => el.value), '');
});

test('the help view opens from the menu and its web-site link opens once', async () => {
  const { page } = host;
  await page.$eval('#menuBtn', (el) => el.click());
  await page.$eval('[data-menu="hilfe"]', (el) => el.click());
  await waitFor(() => page.$eval('#view-hilfe', (el) => el.classList.contains('active')), 3000, 'Hilfe');
  const before = opened().length;
  await page.$eval('#view-hilfe a[data-extlink^="https:"]', (el) => el.click());
  await waitFor(() => opened().length > before, 5000, 'Öffnen');
  await sleep(500);
  assert.deepEqual(opened().slice(before), ['https://www.meridal.example']);
});
