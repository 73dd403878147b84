import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { launchBrowser, pageFile, sleep, waitFor } from './harness.mjs';

let chrome;
let page;
const ID = 'VdS10100-4.2-01';
const CARD = `[data-card="${ID}"]`;
const ready = () => waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');

before(async () => {
  chrome = await launchBrowser();
  page = await chrome.browser.newPage();
  await page.setViewport({ width: 1320, height: 880 });
  await page.goto(pathToFileURL(pageFile).href);
  await ready();
  await page.click('[data-tab="anforderungen"]');
  await page.click('[data-grptoggle="1"]');
});
after(async () => chrome && chrome.close());

test('a status click patches card, sidebar count and group bar without rebuilding the list', async () => {
  await page.evaluate((id) => {
    window.__card = document.querySelector(`[data-card="${id}"]`);
    window.__group = document.querySelector('[data-grpidx="1"]');
  }, ID);
  await page.click(`${CARD} [data-cycle]`);
  // The second step through the shared status menu.
  await page.click(`${CARD} [data-stmenu]`);
  await page.waitForSelector(`${CARD} .st-menu`);
  await page.click(`${CARD} [data-stpick="Erfüllt"]`);
  const r = await page.evaluate((id) => ({
    same: window.__card === document.querySelector(`[data-card="${id}"]`) && window.__group === document.querySelector('[data-grpidx="1"]'),
    cls: document.querySelector(`[data-card="${id}"]`).className,
    label: document.querySelector(`[data-card="${id}"] .st-label`).textContent,
    menu: document.querySelectorAll('.st-menu').length,
    count: document.querySelector('[data-cnt="status|Erfüllt"]').textContent,
    pct: document.querySelector('[data-grpidx="1"] .grp-pct').textContent,
    bar: document.querySelector('[data-grpidx="1"] .bar-fill').style.width,
  }), ID);
  assert.deepEqual(r, { same: true, cls: 'req-card st-erfuellt', label: 'Erfüllt', menu: 0, count: '1', pct: '3%', bar: '3%' });
  // Tooltips come from one table, set when pointed at.
  await page.hover(`${CARD} .b-pflicht, ${CARD} .b-empfehlung, ${CARD} .b-optional`);
  assert.match(await page.$eval(`${CARD} [data-tip]`, (el) => el.title), /Pflicht|Empfehlung|Optional/);
});

test('Ctrl+Z outside the comment field restores the text from before the first keystroke', async () => {
  await page.click(`${CARD} [data-detailtoggle]`);
  const field = `${CARD} textarea[data-field="kommentar"]`;
  await page.waitForSelector(field);
  await page.type(field, 'Zuständig: Jonas Brandt', { delay: 5 });
  await page.click('.kpi-bar');  // leave the field
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  await page.click(`${CARD} [data-detailtoggle]`);
  await page.click(`${CARD} [data-detailtoggle]`);
  assert.equal(await page.$eval(field, (el) => el.value), '');
  // The status set before survives: undo took back only the typing.
  assert.equal(await page.$eval(`${CARD} .st-label`, (el) => el.textContent), 'Erfüllt');
});

test('a pasted image becomes a thumbnail that survives a reload', async () => {
  const detail = `${CARD} .req-detail`;
  if (!(await page.$(`${detail} .paste-zone`))) await page.click(`${CARD} [data-detailtoggle]`);
  await page.focus(`${detail} .paste-zone`);
  await page.evaluate(async (sel) => {
    const canvas = document.createElement('canvas');
    canvas.width = 1600;
    canvas.height = 900;
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = '#1a365d';
    ctx.fillRect(0, 0, 1600, 900);
    const blob = await new Promise((r) => canvas.toBlob(r, 'image/png'));
    const dt = new DataTransfer();
    dt.items.add(new File([blob], 'firewall-regeln.png', { type: 'image/png' }));
    document.querySelector(sel).dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
  }, `${detail} .paste-zone`);
  await waitFor(() => page.$(`${CARD} .attach img`), 5000, 'Vorschaubild');
  const src = await page.$eval(`${CARD} .attach img`, (el) => el.src);
  assert.match(src, /^data:image\/jpeg;base64,/);
  const size = await page.evaluate((s) => new Promise((r) => { const i = new Image(); i.onload = () => r([i.width, i.height]); i.src = s; }), src);
  assert.deepEqual(size, [1000, 563]);
  await page.click(`${CARD} .attach img`);
  assert.ok(await page.$('.lightbox img'));
  await page.keyboard.press('Escape');
  assert.equal(await page.$('.lightbox'), null);
  await sleep(100);
  await page.reload();
  await ready();
  await page.click('[data-tab="anforderungen"]');
  await page.click(`${CARD} [data-detailtoggle]`);
  assert.equal(await page.$eval(`${CARD} .attach img`, (el) => el.src), src);
});

test('after status clicks, with and without a filter, every KPI figure and sidebar count equals a fresh render', async () => {
  const figures = () => page.evaluate(() => ({
    kpis: [...document.querySelectorAll('#reqKpis .kpi-value, #reqKpis .kpi-small')].map((e) => e.textContent),
    bar: document.querySelector('#reqKpis .bar-fill').style.width,
    counts: Object.fromEntries([...document.querySelectorAll('[data-cnt]')].map((e) => [e.dataset.cnt, e.textContent])),
  }));
  const cycle = (n) => page.evaluate((n) => {
    const cards = [...document.querySelectorAll('.req-card:not(.is-hidden)')];
    for (let i = 0; i < n; i++) cards[i % 5].querySelector('[data-cycle]').click();
  }, n);
  await page.click('[data-reqcollapse="none"]');
  const before = await figures();
  await cycle(7);
  await page.click('[data-radio="filterVerb|Pflicht"]');
  await cycle(4);
  const patched = await figures();
  assert.notDeepEqual(patched.kpis, before.kpis);
  assert.notDeepEqual(patched.counts, before.counts);
  await page.evaluate(() => { window.__kpi = document.querySelector('#reqKpis .kpi'); });
  await page.click('[data-grp].active');
  assert.equal(await page.evaluate(() => window.__kpi === document.querySelector('#reqKpis .kpi')), false);
  assert.deepEqual(await figures(), patched);
  await page.click('[data-reqreset]');
});
