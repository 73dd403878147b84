import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { build } from 'esbuild';
import { launchBrowser, pageFile, root, tempDir, waitFor } from './harness.mjs';

let chrome;
before(async () => { chrome = await launchBrowser(); });
after(async () => chrome && chrome.close());

test('a windowed list keeps focus and caret of an edited row while it scrolls away and back', async () => {
  // The runtime's list piece alone, on a page of 3,000 rows with a field each.
  const bundle = await build({
    stdin: { contents: "import { setRows } from './web/runtime/windowed.js'; window.setRows = setRows;", resolveDir: root },
    bundle: true, format: 'iife', write: false,
  });
  const dir = tempDir('meridal-wl-');
  const file = join(dir, 'list.html');
  writeFileSync(file, `<!DOCTYPE html><style>body{margin:0}.wl-body{position:relative}.wl-row{position:absolute;left:0;right:0}</style>
    <h1 style="height:200px;margin:0">Kopf</h1><div id="rows"></div><script>${bundle.outputFiles[0].text}</script>`);
  const page = await chrome.browser.newPage();
  await page.setViewport({ width: 900, height: 700 });
  await page.goto(pathToFileURL(file).href);
  await page.evaluate(() => window.setRows('rows', 40,
    Array.from({ length: 3000 }, (_, i) => `<input data-field="${i}" value="Zeile ${i}">`)));
  const mounted = () => page.evaluate(() => document.querySelectorAll('.wl-row').length);
  assert.ok(await mounted() < 60, 'only rows near the viewport are in the document');
  assert.equal(await page.evaluate(() => document.documentElement.scrollHeight), 200 + 3000 * 40);
  await page.click('[data-field="5"]');
  await page.evaluate(() => document.querySelector('[data-field="5"]').setSelectionRange(3, 3));
  await page.keyboard.type('X');
  for (const y of [20000, 60000, 119000]) {
    await page.evaluate((top) => window.scrollTo(0, top), y);
    await waitFor(() => page.evaluate((top) => !!document.querySelector(`[data-field="${Math.floor((top - 200) / 40) + 2}"]`), y), 3000, 'Zeilen');
  }
  assert.ok(await mounted() < 70, 'rows scrolled past are removed');
  const kept = await page.evaluate(() => {
    const el = document.activeElement;
    return { field: el.dataset.field, caret: el.selectionStart, value: el.value };
  });
  assert.deepEqual(kept, { field: '5', caret: 4, value: 'ZeiXle 5' });
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.keyboard.type('Y');
  assert.equal(await page.$eval('[data-field="5"]', (el) => el.value), 'ZeiXYle 5');
  assert.equal(await page.evaluate(() => document.querySelectorAll('[data-field="5"]').length), 1);
  await page.close();
});

test('a list host may keep fewer rows beyond the viewport than the default', async () => {
  const bundle = await build({
    stdin: { contents: "import { setRows } from './web/runtime/windowed.js'; window.setRows = setRows;", resolveDir: root },
    bundle: true, format: 'iife', write: false,
  });
  const dir = tempDir('meridal-wl-');
  const file = join(dir, 'lists.html');
  writeFileSync(file, `<!DOCTYPE html><style>body{margin:0;display:flex}div{flex:1}.wl-body{position:relative}.wl-row{position:absolute;left:0;right:0}</style>
    <div id="plain"></div><div id="heavy" data-wl-overscan="2"></div><div id="none" data-wl-overscan="0"></div>
    <section style="position:fixed;top:100px;left:0;width:200px;height:120px;overflow:auto"><div id="boxed" data-wl-overscan="1"></div></section>
    <script>${bundle.outputFiles[0].text}</script>`);
  const page = await chrome.browser.newPage();
  await page.setViewport({ width: 900, height: 400 });
  await page.goto(pathToFileURL(file).href);
  const counts = () => page.evaluate(() => ['plain', 'heavy', 'none', 'boxed'].map((id) => {
    const rows = [...document.querySelectorAll(`#${id} .wl-row`)].map((el) => Number(el.dataset.row));
    return [Math.min(...rows), Math.max(...rows)];
  }));
  await page.evaluate(() => ['plain', 'heavy', 'none', 'boxed'].forEach((id) => window.setRows(id, 40, Array.from({ length: 500 }, (_, i) => `Zeile ${i}`))));
  // 400 px show rows 0–10; below them 8 by default, 2 and none as the hosts ask. The list in a
  // scroll box of 120 px shows rows 0–3 and keeps one more.
  assert.deepEqual(await counts(), [[0, 18], [0, 12], [0, 10], [0, 4]]);
  await page.evaluate(() => { window.scrollTo(0, 4000); document.querySelector('section').scrollTop = 2000; });
  await waitFor(async () => (await counts())[0][0] > 0 && (await counts())[3][0] > 0, 3000, 'gescrollt');
  assert.deepEqual(await counts(), [[92, 118], [98, 112], [100, 110], [49, 54]]);
  await page.close();
});

test('the change log with 2,000 entries puts only the visible rows into the document', async () => {
  const page = await chrome.browser.newPage();
  await page.setViewport({ width: 1320, height: 880 });
  // Seeded before the page runs: a reload would flush the page's own record over it.
  await page.evaluateOnNewDocument(() => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    const auditLog = Array.from({ length: 2000 }, (_, i) => ({
      ts: new Date(Date.UTC(2026, 0, 1) + i * 60000).toISOString(), user: 'Jonas Brandt',
      area: `Anforderung VdS10100-4.2-${String(i % 30).padStart(2, '0')}`, action: 'Status geändert', detail: `Eintrag ${i}`,
    }));
    localStorage.setItem('vds10100_standalone_v1', JSON.stringify({ auditLog }));
  });
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
  await page.click('#menuBtn');
  await page.click('[data-menu="audit"]');
  await page.waitForSelector('#auditRows .wl-row');
  const r = await page.evaluate(() => ({
    rows: document.querySelectorAll('#auditRows .wl-row').length,
    height: document.querySelector('#auditRows .wl-body').offsetHeight,
    first: document.querySelector('#auditRows .wl-row .audit-detail').textContent,
  }));
  assert.ok(r.rows > 5 && r.rows < 60, `${r.rows} Zeilen im Dokument`);
  assert.equal(r.height, 2000 * 46);
  assert.equal(r.first, 'Eintrag 1999', 'newest first');
  await page.evaluate(() => window.scrollTo(0, 50000));
  await waitFor(() => page.evaluate(() => [...document.querySelectorAll('#auditRows .wl-row')].some((el) => Number(el.dataset.row) > 1000)), 3000, 'gescrollte Zeilen');
  await page.close();
});

test('the implementation table of 2,000 risks is windowed: true height, sticky head, each row its own risk, focus kept', async () => {
  const page = await chrome.browser.newPage();
  await page.setViewport({ width: 1320, height: 880 });
  const id = (i) => `R-${String(i + 1).padStart(4, '0')}`;
  await page.evaluateOnNewDocument(() => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    const reg_9 = Array.from({ length: 2000 }, (_, i) => [`R-${String(i + 1).padStart(4, '0')}`, `Anlage ${i % 60}`,
      `Bedrohung ${i}`, '', 'mittel', 'hoch', '', '', 'reduzieren', '', 'offen', '', '', '', '']);
    localStorage.setItem('vds10100_standalone_v1', JSON.stringify({ register: { reg_9 }, settings: { datasetVersion: 3 } }));
  });
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
  await page.click('[data-tab="risiko"]');
  await page.click('[data-riskraw]');
  // Below 2,000 risk cards: no row is in the document before the table comes near the viewport.
  await page.waitForSelector('#riskimplrows .wl-body');
  assert.equal(await page.$$eval('#riskimplrows .wl-row', (r) => r.length), 0);
  await page.$eval('#riskimplrows', (el) => el.scrollIntoView());
  await page.waitForSelector('#riskimplrows .wl-row');
  const rows = () => page.$$eval('#riskimplrows .wl-row', (els) => els.map((el) => ({
    i: Number(el.dataset.row), id: el.querySelector('[data-rk]').dataset.rk,
    label: el.querySelector('.rc-label').textContent, top: el.offsetTop,
  })));
  const body = await page.$eval('#riskimplrows .wl-body', (el) => ({ h: el.offsetHeight, row: el.firstChild.offsetHeight }));
  assert.equal(body.h, 2000 * body.row, 'the body has the height of every row');
  assert.match(await page.$eval('.risk-impl h3', (el) => el.textContent), /\(2000\)$/);

  // A selector of an early row takes the focus (and its options), then the table scrolls far away.
  const add = '#riskImplWrap [data-rk="R-0003"] [data-rcfill="reg"]';
  await page.$eval(add, (el) => el.scrollIntoView({ block: 'center' }));
  await page.focus(add);
  assert.equal(await page.$$eval(`${add} option`, (o) => o.length), 33);
  const top = await page.$eval('#riskimplrows', (el) => el.getBoundingClientRect().top + window.scrollY);
  await page.evaluate((y) => window.scrollTo(0, y), top + 1000 * body.row);
  await waitFor(async () => (await rows()).some((r) => r.i > 990 && r.i < 1010), 3000, 'Zeilen um 1000');
  const shown = await rows();
  assert.ok(shown.length < 40, `${shown.length} Zeilen im Dokument`);
  for (const r of shown) {
    assert.equal(r.id, id(r.i));
    assert.equal(r.label, `Bedrohung ${r.i}`);
    assert.equal(r.top, r.i * body.row);
  }
  // The head stays below the page header while its table scrolls under it.
  const head = await page.$eval('.rc-head', (el) => el.getBoundingClientRect().top - parseFloat(getComputedStyle(el).top));
  assert.ok(Math.abs(head) < 1, `sticky head (${head})`);
  assert.equal(await page.evaluate(() => document.activeElement.closest('[data-rk]')?.dataset.rk), 'R-0003', 'the focused row stays');

  // Back at it, the selector still holds the focus and its choice links the register.
  await page.$eval(add, (el) => el.scrollIntoView({ block: 'center' }));
  assert.equal(await page.evaluate(() => document.activeElement.dataset.rcfill), 'reg');
  await page.select(add, '5');
  await page.waitForSelector('#riskImplWrap [data-rk="R-0003"] [data-regjump="5"]');
  assert.equal(await page.$$eval('#riskImplWrap [data-rk="R-0004"] [data-regjump]', (b) => b.length), 0);
  await page.close();
});
