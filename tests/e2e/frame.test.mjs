import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { launchBrowser, pageFile, sleep, waitFor } from './harness.mjs';

let chrome;
before(async () => { chrome = await launchBrowser(); });
after(async () => chrome && chrome.close());

async function openPage() {
  const page = await chrome.browser.newPage();
  await page.setViewport({ width: 1320, height: 880 });
  // Count every write of the storage copy, with its time.
  await page.evaluateOnNewDocument(() => {
    window.__saves = [];
    document.addEventListener('input', () => { window.__lastInput = performance.now(); }, true);
    const orig = Storage.prototype.setItem;
    Storage.prototype.setItem = function (k, v) {
      if (k === 'vds10100_standalone_v1') window.__saves.push({ t: performance.now(), v });
      return orig.call(this, k, v);
    };
  });
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
  return page;
}

test('typing ten characters within a second gives one save 400 ms after the last', async () => {
  const page = await openPage();
  await page.click('#menuBtn');
  await page.click('[data-menu="audit"]');
  await page.waitForSelector('#auditCurrentUser');
  const startCount = await page.evaluate(() => window.__saves.length);
  await page.focus('#auditCurrentUser');
  for (const ch of 'Prüferin A') {
    await page.keyboard.type(ch);
    await sleep(40);
  }
  await sleep(230);
  assert.equal(await page.evaluate(() => window.__saves.length), startCount, 'no save while typing');
  await sleep(400);
  const saves = await page.evaluate(() => window.__saves);
  assert.equal(saves.length, startCount + 1);
  const last = saves[saves.length - 1];
  const lastKey = await page.evaluate(() => window.__lastInput);
  assert.ok(last.t - lastKey >= 390, `saved ${last.t - lastKey} ms after the last key`);
  assert.match(last.v, /"currentUser":"Prüferin A"/);
  // After a reload the typed value is back.
  await page.reload();
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
  await page.click('#menuBtn');
  await page.click('[data-menu="audit"]');
  assert.equal(await page.$eval('#auditCurrentUser', (el) => el.value), 'Prüferin A');
  await page.close();
});

test('tabs, history and the two-stage confirmation work in the page', async () => {
  const page = await openPage();
  await page.click('[data-tab="register"]');
  await page.click('[data-tab="bia"]');
  await page.click('#navBack');
  assert.equal(await page.$eval('.tab.active', (el) => el.dataset.tab), 'register');
  assert.equal(await page.$eval('#view-register', (el) => getComputedStyle(el).display), 'flex');
  assert.equal(await page.$eval('#view-bia', (el) => getComputedStyle(el).display), 'none');
  await page.click('#zoomLabel + button');
  assert.equal(await page.$eval('#zoomLabel', (el) => el.textContent), '110%');
  await page.click('[data-zoom="out"]');
  await page.screenshot({ path: process.env.MERIDAL_SHOTS ? `${process.env.MERIDAL_SHOTS}/frame.png` : '/tmp/meridal-frame.png' });
  await page.close();
});

test('the confirmation overlay closes with Escape and runs its action on confirm', async () => {
  const page = await chrome.browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.evaluateOnNewDocument(() => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.setItem('vds10100_standalone_v1', JSON.stringify({ auditLog: [
      { ts: '2026-12-14T08:12:03.120Z', user: 'Jonas Brandt', area: 'System', action: 'Test', detail: 'eins' },
      { ts: '2026-12-14T09:12:03.120Z', user: 'Jonas Brandt', area: 'System', action: 'Test', detail: 'zwei' },
    ] }));
  });
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
  await page.click('#menuBtn');
  await page.click('[data-menu="audit"]');
  await page.click('[data-auditclear]');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'confirmCancel');
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#confirmRoot', (el) => el.innerHTML), '');
  await page.click('[data-auditclear]');
  await page.click('[data-confirm="ok"]');
  assert.equal(await page.$eval('#toast', (el) => el.textContent), 'Protokoll geleert');
  const log = await page.evaluate(() => JSON.parse(localStorage.getItem('vds10100_standalone_v1')).auditLog);
  assert.deepEqual(log.map((e) => e.detail), ['2 Einträge gelöscht']);
  assert.deepEqual(errors, []);
  await page.close();
});
