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
  // The shown view takes its space; a hidden one takes none and is skipped.
  const shown = (sel) => page.$eval(sel, (el) => el.getBoundingClientRect().height > 0 && getComputedStyle(el).contentVisibility !== 'hidden');
  assert.equal(await shown('#view-register'), true);
  assert.equal(await shown('#view-bia'), false);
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

// A fresh page (own storage) with a stored zoom and window width, on the requirements tab.
async function requirementsPage({ width = 1320, height = 880, zoom } = {}) {
  const context = await chrome.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width, height });
  if (zoom) await page.evaluateOnNewDocument((z) => localStorage.setItem('vds10100_zoom', z), String(zoom));
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
  await page.click('[data-tab="anforderungen"]');
  page.closeAll = () => context.close();
  return page;
}

// Edges in window px of the header, the tab row, the sidebar and its reset button.
const geometry = (page) => page.evaluate(() => {
  const box = (sel) => {
    const r = document.querySelector(sel).getBoundingClientRect();
    return { top: r.top, bottom: r.bottom, height: r.height };
  };
  return { hdr: box('#appHeader'), tabs: box('.tabs'), side: box('#reqSidebar'), reset: box('[data-reqreset]'),
    inner: innerHeight, scrollable: document.documentElement.scrollHeight - innerHeight };
});

const shotDir = process.env.MERIDAL_SHOTS || '/tmp';

test('header and tab row stay joined at every zoom, and the sidebar fits below them', async () => {
  for (const zoom of [0.6, 1, 1.3, 2]) {
    const page = await requirementsPage({ zoom });
    await page.click('[data-grptoggle="1"]');
    await page.evaluate(() => window.scrollTo(0, 700));
    await sleep(150);
    const g = await geometry(page);
    const what = `Zoom ${zoom}: ${JSON.stringify(g)}`;
    assert.ok(Math.abs(g.tabs.top - g.hdr.bottom) <= 1, `tab row right below the header – ${what}`);
    assert.ok(g.side.top >= g.tabs.bottom - 1, `sidebar not under the tab row – ${what}`);
    assert.ok(g.side.bottom <= g.inner + 1, `sidebar inside the window – ${what}`);
    assert.ok(g.reset.bottom <= g.side.bottom + 1 && g.reset.top >= g.side.top, `reset button visible – ${what}`);
    if (zoom === 1.3) await page.screenshot({ path: `${shotDir}/meridal-req-1320-z130.png` });
    if (zoom === 1) await page.screenshot({ path: `${shotDir}/meridal-req-1320.png` });
    await page.closeAll();
  }
});

test('at 820 px the tab row follows the header when the save time appears', async () => {
  const page = await requirementsPage({ width: 820 });
  await page.click('[data-grptoggle="1"]');
  const before = await geometry(page);
  await page.click('.req-group:not(.collapsed) [data-cycle]');
  await waitFor(() => page.evaluate(() => document.getElementById('hdrSaveTime').textContent !== ''), 5000, 'Speicherzeit');
  await page.evaluate(() => window.scrollTo(0, 900));
  await sleep(150);
  const after = await geometry(page);
  assert.ok(Math.abs(after.tabs.top - after.hdr.bottom) <= 1, `${JSON.stringify({ before, after })}`);
  // The status items wrap as whole items and the menu button stays on one line.
  const lines = await page.evaluate(() => {
    const h = (el) => el.getBoundingClientRect().height;
    const menu = document.getElementById('menuBtn');
    const text = document.getElementById('hdrSaveText');
    return { menu: h(menu), menuLine: parseFloat(getComputedStyle(menu).lineHeight) || 20,
      text: h(text), textLine: parseFloat(getComputedStyle(text).lineHeight) || 17 };
  });
  assert.ok(lines.menu < 2 * lines.menuLine, `menu button on one line: ${JSON.stringify(lines)}`);
  assert.ok(lines.text < 1.5 * lines.textLine, `save status on one line: ${JSON.stringify(lines)}`);
  await page.screenshot({ path: `${shotDir}/meridal-req-820.png` });
  await page.click('#burgerBtn');
  await sleep(300);
  await page.screenshot({ path: `${shotDir}/meridal-req-820-filter.png` });
  await page.closeAll();
});

test('keys under an open dialog act only on the dialog', async () => {
  const page = await requirementsPage();
  await page.click('[data-grptoggle="1"]');
  const id = await page.$eval('.req-group:not(.collapsed) [data-card]', (el) => el.dataset.card);
  await page.click(`[data-card="${id}"] [data-cycle]`);
  const status = () => page.$eval(`[data-card="${id}"] .st-label`, (el) => el.textContent);
  assert.equal(await status(), 'In Arbeit');
  await page.click('#menuBtn');
  await page.click('[data-menu="instantnis2"]');
  await page.waitForSelector('[data-confirm="ok"]');
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  assert.equal(await status(), 'In Arbeit', 'Ctrl+Z behind the dialog undoes nothing');
  const focused = () => page.evaluate(() => document.activeElement.dataset.confirm || document.activeElement.tagName);
  assert.equal(await focused(), 'cancel');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'ok');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'cancel', 'Tab stays in the dialog');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await focused(), 'ok');
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#confirmRoot', (el) => el.innerHTML), '');
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  assert.equal(await status(), 'Offen', 'without the dialog the shortcut works');
  await page.closeAll();
});

test('the menu lists every entry whose target exists', async () => {
  const page = await requirementsPage({ width: 820 });
  await page.click('#menuBtn');
  const entries = await page.$$eval('#mainMenu [data-menu]', (els) => els.map((e) => e.textContent.trim()));
  for (const label of ['⚙ Stammdaten', '📊 Übersicht', '📋 Projektplan', '📝 Änderungsprotokoll', '⚡ Instant NIS2 (alles konform)'])
    assert.ok(entries.includes(label), `${label} in ${entries}`);
  await page.screenshot({ path: `${shotDir}/meridal-menu-820.png` });
  await page.click('[data-menu="stammdaten"]');
  assert.equal(await page.$eval('.tab.active', (el) => el.dataset.tab), 'stammdaten');
  await page.closeAll();
});

test('an external link opens exactly once, and copying answers with a toast', async () => {
  const page = await requirementsPage();
  const opened = [];
  const onTarget = async (t) => {
    opened.push(t.url());
    const p = await t.page();
    if (p) await p.close();
  };
  chrome.browser.on('targetcreated', onTarget);
  // Loopback addresses only: nothing leaves the machine.
  await page.evaluate(() => {
    document.getElementById('view-anforderungen').insertAdjacentHTML('afterbegin',
      '<a id="ext1" href="http://127.0.0.1:9/a" target="_blank" data-extlink="http://127.0.0.1:9/a">A</a>' +
      '<button id="ext2" data-extlink="http://127.0.0.1:9/b">B</button>' +
      '<button id="cp" data-copy="ISB: Jonas Brandt">C</button>');
  });
  // A background tab gets no animation frames: bring the page back before each click.
  await page.click('#ext1');
  await sleep(400);
  await page.bringToFront();
  await page.click('#ext2');
  await sleep(400);
  await page.bringToFront();
  chrome.browser.off('targetcreated', onTarget);
  assert.deepEqual(opened.filter((u) => u.startsWith('http://127.0.0.1:9/')).sort(), ['http://127.0.0.1:9/a', 'http://127.0.0.1:9/b']);
  await page.click('#cp');
  await waitFor(() => page.evaluate(() => /Kopier/.test(document.getElementById('toast').textContent)), 3000, 'Toast');
  assert.equal(await page.$eval('#toast', (el) => el.textContent), 'Kopiert');
  await page.closeAll();
});
