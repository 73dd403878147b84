// The risk cockpit's cards as a windowed list of varying heights, with 2,000 risks.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { build } from 'esbuild';
import { launchBrowser, pageFile, root, sleep, tempDir, waitFor } from './harness.mjs';

let chrome;
let page;
const id = (i) => `R-${String(i + 1).padStart(4, '0')}`;

// The mounted cards in list order: key, place in the body and height, in CSS px.
const mounted = () => page.$$eval('#rkList .wl-row', (els) => els.map((el) => ({
  key: el.querySelector('[data-rk]').dataset.rk, i: Number(el.dataset.row),
  top: parseFloat(el.style.top), h: el.getBoundingClientRect().height, open: !!el.querySelector('.rk-card.open'),
})).sort((a, b) => a.top - b.top));
const bodyHeight = () => page.$eval('#rkList .wl-body', (el) => el.getBoundingClientRect().height);
// Every mounted card starts where the one before it ends: nothing overlaps, nothing gapes.
async function assertPacked() {
  const rows = await mounted();
  for (let k = 1; k < rows.length; k++) {
    if (rows[k].i !== rows[k - 1].i + 1) continue;
    assert.ok(Math.abs(rows[k].top - (rows[k - 1].top + rows[k - 1].h)) < 1, `${rows[k - 1].key} → ${rows[k].key}`);
  }
  return rows;
}
const scrollToRow = (n, closed) => page.evaluate((y) => {
  const top = document.querySelector('#rkList').getBoundingClientRect().top + window.scrollY;
  window.scrollTo(0, top + y);
}, n * closed);

before(async () => {
  chrome = await launchBrowser();
  page = await chrome.browser.newPage();
  await page.setViewport({ width: 1320, height: 880 });
  // Seeded before the page runs: a reload would flush the page's own record over it.
  await page.evaluateOnNewDocument(() => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    const special = new Set([7, 1007, 1899]);
    const reg_9 = Array.from({ length: 2000 }, (_, i) => [`R-${String(i + 1).padStart(4, '0')}`,
      special.has(i) ? 'Sonderanlage' : `Anlage ${i % 60}`, `Bedrohung ${i + 1}`, '', 'mittel', 'hoch', '', '',
      'reduzieren', '', 'offen', '', '', '', '']);
    localStorage.setItem('vds10100_standalone_v1', JSON.stringify({ register: { reg_9 }, settings: { datasetVersion: 3 } }));
  });
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
  await page.click('[data-tab="risiko"]');
  await page.waitForSelector('#rkList .wl-row');
});
after(async () => chrome && chrome.close());

test('2,000 cards: a screenful in the document, the true height, an opened card moves only those below it', async () => {
  let rows = await assertPacked();
  assert.ok(rows.length > 5 && rows.length < 60, `${rows.length} Karten im Dokument`);
  const closed = rows[0].h;
  assert.ok(Math.abs((await bodyHeight()) - 2000 * closed) < 2, 'the body is as high as 2,000 closed cards');
  assert.match(await page.$eval('.rk-count', (el) => el.textContent), /^2000 von 2000 Risiken$/);

  // In the middle of the list: the cards there are the right ones.
  await scrollToRow(1000, closed);
  await waitFor(async () => (await mounted()).some((r) => r.i === 1000), 3000, 'Karten um 1000');
  rows = await assertPacked();
  for (const r of rows) assert.equal(r.key, id(r.i));
  // Open a card in the middle of the view: it stays where it is, the list grows by its body.
  const screenTop = (key) => page.$eval(`[data-rk="${key}"]`, (el) => el.getBoundingClientRect().top);
  // The first card below y on the screen, once the rows there are mounted (after the scroll's frame).
  const inView = async (y) => {
    let found = null;
    await waitFor(async () => {
      found = await page.evaluate((below) => {
        const cards = [...document.querySelectorAll('#rkList .rk-card')].filter((el) => el.getBoundingClientRect().top > below);
        cards.sort((a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top);
        return cards.length ? { key: cards[0].dataset.rk } : null;
      }, y);
      return found;
    }, 3000, `Karte unterhalb von ${y} px`);
    return found;
  };
  const target = await inView(400);
  const sel = `[data-rk="${target.key}"]`;
  const before = { top: await screenTop(target.key), height: await bodyHeight() };
  await page.click(`${sel} [data-rktoggle]`);
  await page.waitForSelector(`${sel}.open [data-rkfield="9:ew"]`);
  await waitFor(async () => (await bodyHeight()) > before.height + 100, 3000, 'Liste wächst');
  rows = await assertPacked();
  const opened = rows.find((r) => r.key === target.key);
  assert.ok(Math.abs((await bodyHeight()) - (before.height + opened.h - closed)) < 2, 'the height follows the opened card');
  assert.ok(Math.abs((await screenTop(target.key)) - before.top) < 1, 'the opened card does not move');
  await page.click(`${sel} [data-rktoggle]`);
  await waitFor(async () => Math.abs((await bodyHeight()) - before.height) < 2, 3000, 'Liste schrumpft');

  // A card above the view that grows does not move what is in view.
  const upper = await inView(400);
  await page.click(`[data-rk="${upper.key}"] [data-rktoggle]`);
  await page.waitForSelector(`[data-rk="${upper.key}"].open`);
  await page.evaluate((y) => window.scrollBy(0, y), (await page.$eval(`[data-rk="${upper.key}"]`, (el) => el.getBoundingClientRect().bottom)) + 50);
  await waitFor(async () => (await screenTop(upper.key)) < -50, 3000, 'Karte oberhalb');
  const anchor = await inView(400);
  const anchorTop = await screenTop(anchor.key);
  await page.$eval(`[data-rk="${upper.key}"] .rk-body`, (el) => { el.style.minHeight = '900px'; });
  await waitFor(async () => (await mounted()).find((r) => r.key === upper.key)?.h > 900, 3000, 'Karte oberhalb wächst');
  await sleep(100);
  assert.ok(Math.abs((await screenTop(anchor.key)) - anchorTop) < 1, 'the view keeps its place');
  await assertPacked();
  await page.$eval(`[data-rk="${upper.key}"]`, (el) => el.scrollIntoView({ block: 'start', behavior: 'instant' }));
  await page.click(`[data-rk="${upper.key}"] [data-rktoggle]`);
  await waitFor(async () => Math.abs((await bodyHeight()) - 2000 * closed) < 2, 3000, 'alle geschlossen');
});

test('a card opened, scrolled away and back keeps its state; the edited field keeps focus and caret', async () => {
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.waitForSelector(`[data-rk="${id(2)}"]`);
  const closed = (await mounted())[0].h;
  await page.click(`[data-rk="${id(2)}"] [data-rktoggle]`);
  await page.click(`[data-rk="${id(4)}"] [data-rktoggle]`);
  const field = `[data-rk="${id(4)}"] [data-rkfield="10:verantwortlich"]`;
  await page.waitForSelector(field);
  await page.click(field);
  await page.keyboard.type('ISB');
  await page.$eval(field, (el) => el.setSelectionRange(1, 1));
  await scrollToRow(1500, closed);
  await waitFor(async () => (await mounted()).some((r) => r.i > 1490), 3000, 'Karten um 1500');
  assert.equal(await page.$(`[data-rk="${id(2)}"]`), null, 'the card scrolled past left the document');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.rkfield), '10:verantwortlich', 'the edited card stays');
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.waitForSelector(`[data-rk="${id(2)}"].open [data-rkfield="9:ew"]`);
  await page.keyboard.type('x');
  assert.equal(await page.$eval(field, (el) => el.value), 'IxSB');
  assert.equal(await page.$$eval(field, (els) => els.length), 1);
  await assertPacked();

  // Leaving the field stores it; remounted later, the card shows the stored value.
  await page.click('.risk-head h2');
  await waitFor(() => page.evaluate((key) => (JSON.parse(localStorage.getItem('vds10100_standalone_v1')).register.reg_10 || [])
    .some((r) => r[0] === key && r[3] === 'IxSB'), id(4)), 5000, 'R10 gespeichert');
  await scrollToRow(1500, closed);
  await waitFor(async () => !(await page.$(field)), 3000, 'Karte verlassen');
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.waitForSelector(field);
  assert.equal(await page.$eval(field, (el) => el.value), 'IxSB');
  for (const k of [2, 4]) await page.click(`[data-rk="${id(k)}"] [data-rktoggle]`);
});

test('a filter to three risks shows exactly them, at the height of three cards', async () => {
  await page.evaluate(() => window.scrollTo(0, 0));
  const closed = (await mounted())[0].h;
  await page.select('[data-rkfilter="kategorie"]', 'Sonderanlage');
  await waitFor(async () => (await mounted()).length === 3, 3000, 'drei Karten');
  assert.deepEqual((await mounted()).map((r) => r.key), [id(7), id(1007), id(1899)]);
  assert.ok(Math.abs((await bodyHeight()) - 3 * closed) < 1);
  assert.match(await page.$eval('.rk-count', (el) => el.textContent), /^3 von 2000 Risiken$/);
  await page.select('[data-rkfilter="kategorie"]', 'alle');
  await waitFor(async () => Math.abs((await bodyHeight()) - 2000 * closed) < 2, 3000, 'alle Karten');
});

test('screenshots of the cockpit with 2,000 risks at 1320 and 820 px', async () => {
  for (const width of [1320, 820]) {
    await page.setViewport({ width, height: 900 });
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.click(`[data-rk="${id(1)}"] [data-rktoggle]`);
    await page.$eval('#rkList', (el) => el.scrollIntoView({ behavior: 'instant' }));
    await sleep(200);
    await page.screenshot({ path: `/tmp/meridal-risikokarten-${width}.png` });
    await assertPacked();
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `no sideways scrolling at ${width} px (${overflow})`);
    await page.click(`[data-rk="${id(1)}"] [data-rktoggle]`);
  }
  await page.setViewport({ width: 1320, height: 880 });
});

test('a jump to the 1,900th row of a list of varying heights mounts it and brings it into view', async () => {
  // The runtime's list piece alone: 2,000 rows, every tenth three times as high.
  const bundle = await build({
    stdin: {
      contents: "import { mountMatching, setVaryingRows } from './web/runtime/windowed.js'; Object.assign(window, { mountMatching, setVaryingRows });",
      resolveDir: root,
    },
    bundle: true, format: 'iife', write: false,
  });
  const dir = tempDir('meridal-wlv-');
  const file = join(dir, 'list.html');
  writeFileSync(file, `<!DOCTYPE html><style>body{margin:0}.wl-body{position:relative}.wl-row{position:absolute;left:0;right:0}</style>
    <h1 style="height:200px;margin:0">Kopf</h1><div id="rows"></div><script>${bundle.outputFiles[0].text}</script>`);
  const p = await chrome.browser.newPage();
  await p.setViewport({ width: 900, height: 700 });
  await p.goto(pathToFileURL(file).href);
  await p.evaluate(() => window.setVaryingRows('rows', 30,
    Array.from({ length: 2000 }, (_, i) => `<div data-k="k${i}" style="height:${i % 10 ? 40 : 120}px">Zeile ${i}</div>`)));
  assert.ok(await p.evaluate(() => document.querySelectorAll('.wl-row').length) < 60);
  const shown = await p.evaluate(() => {
    const el = window.mountMatching('#rows [data-k="k1899"]');
    el.scrollIntoView({ block: 'center', behavior: 'instant' });
    const r = el.getBoundingClientRect();
    return { text: el.textContent, row: el.parentElement.dataset.row, top: r.top, bottom: r.bottom };
  });
  assert.equal(shown.text, 'Zeile 1899');
  assert.equal(shown.row, '1899');
  assert.ok(shown.top >= 0 && shown.bottom <= 700, `in view (${shown.top}–${shown.bottom})`);
  // Its neighbours are mounted around it, each where the one before it ends.
  await sleep(100);
  const rows = await p.$$eval('.wl-row', (els) => els.map((el) => ({ i: Number(el.dataset.row), top: parseFloat(el.style.top),
    h: el.getBoundingClientRect().height })).sort((a, b) => a.i - b.i));
  assert.ok(rows.some((r) => r.i === 1890) && rows.some((r) => r.i === 1905));
  for (let k = 1; k < rows.length; k++) {
    if (rows[k].i === rows[k - 1].i + 1) assert.ok(Math.abs(rows[k].top - rows[k - 1].top - rows[k - 1].h) < 0.5, `row ${rows[k].i}`);
  }
  assert.equal(await p.evaluate(() => window.mountMatching('#rows [data-k="k9999"]')), null);
  await p.close();
});
