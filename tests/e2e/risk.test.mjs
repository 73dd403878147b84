import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { launchBrowser, launchHost, pageFile, sleep, tempDir, waitFor } from './harness.mjs';

let chrome;
let page;
const ready = (p) => waitFor(() => p.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
// likelihood "niedrig", impact "hoch" – "mittel" until the likelihood is raised.
const likelihood = '[data-rk="R-003"] [data-rkfield="9:ew"]';

// R9's likelihood cell of R-003 as stored, and the count of the matrix's "hoch" button.
const r003 = (p) => p.evaluate(() => JSON.parse(localStorage.getItem('vds10100_standalone_v1') || '{}').register?.reg_9?.[2]?.[4]);
const highCount = (p) => p.$eval('#view-risiko .rm-stat .rm-num', (el) => Number(el.textContent));

before(async () => {
  chrome = await launchBrowser();
  page = await chrome.browser.newPage();
  await page.setViewport({ width: 1320, height: 880 });
  await page.goto(pathToFileURL(pageFile).href);
  await ready(page);
});
after(async () => {
  await chrome.close();
});

test('a likelihood set on a card changes R9, matrix and overview; one Ctrl+Z takes back only it', async () => {
  const overviewHigh = () => page.$eval('#view-uebersicht [data-band="hoch"]', (el) => Number(el.textContent));
  const before = await overviewHigh();
  // An earlier change that the undo must leave alone.
  await page.click('[data-tab="anforderungen"]');
  await page.click('[data-grptoggle="1"]');
  await page.click('[data-card="VdS10100-4.2-01"] [data-cycle]');
  await page.click('[data-tab="risiko"]');
  const matrixBefore = await highCount(page);
  await page.click('[data-rk="R-003"] [data-rktoggle]');
  await page.waitForSelector(likelihood);
  assert.equal(await page.$eval(likelihood, (el) => el.value), 'niedrig');
  await page.select(likelihood, 'hoch');
  await waitFor(async () => (await r003(page)) === 'hoch', 5000, 'R9 gespeichert');
  assert.equal(await highCount(page), matrixBefore + 1);
  assert.equal(await page.$eval(likelihood, (el) => el.value), 'hoch', 'the card stays open after the redraw');
  assert.match(await page.$eval('[data-rk="R-003"] .rk-pill', (el) => el.textContent), /hoch/);
  await page.click('[data-tab="uebersicht"]');
  assert.equal(await overviewHigh(), before + 1);

  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  await waitFor(async () => (await r003(page)) === 'niedrig', 5000, 'Rückgängig');
  assert.equal(await overviewHigh(), before);
  await page.click('[data-tab="anforderungen"]');
  assert.equal(await page.$eval('[data-card="VdS10100-4.2-01"] .st-label', (el) => el.textContent), 'In Arbeit');
});

test('a matrix click opens the raw tables and brings R9 into view', async () => {
  await page.click('[data-tab="risiko"]');
  assert.equal(await page.$('#reg-9'), null, 'collapsed on drawing');
  await page.click('#view-risiko .rm-cell.band-hoch');
  await page.waitForSelector('#reg-9');
  // The scroll is smooth: the card arrives at the top of the view, below header and tabs.
  await waitFor(() => page.$eval('#reg-9', (el) => {
    const r = el.getBoundingClientRect();
    return r.top >= 0 && r.top < window.innerHeight / 3;
  }), 3000, 'R9 oben im Blick');
  assert.ok(await page.$('#regrows-9 .wl-row'), 'its rows are in the document');
  // A selector of the implementation table gets its options as it takes the focus.
  const add = '#riskImplWrap [data-rk="R-001"] [data-rcfill="reg"]';
  // The table is a windowed list: its rows come into the document as it comes into view.
  await page.$eval('#riskimplrows', (el) => el.scrollIntoView());
  await page.waitForSelector(add);
  assert.equal(await page.$$eval(`${add} option`, (o) => o.length), 1);
  await page.focus(add);
  assert.equal(await page.$$eval(`${add} option`, (o) => o.length), 1 + 32 - 4);
  await page.select(add, '5');
  await page.waitForSelector('#riskImplWrap [data-rk="R-001"] [data-regjump="5"]');
  assert.ok(await page.$('#riskRaw.open'), 'the block stays open after a change made in it');
});

test('screenshots of overview and cockpit at 1320 and 820 px', async () => {
  for (const width of [1320, 820]) {
    await page.setViewport({ width, height: 900 });
    await page.click('[data-tab="uebersicht"]');
    await sleep(150);
    await page.screenshot({ path: `/tmp/meridal-uebersicht-${width}.png`, fullPage: true });
    await page.click('[data-tab="risiko"]');
    await page.screenshot({ path: `/tmp/meridal-risiko-${width}.png`, fullPage: false });
    if (!(await page.$('[data-rk="R-002"].open'))) await page.click('[data-rk="R-002"] [data-rktoggle]');
    await page.$eval('[data-rk="R-002"]', (el) => el.scrollIntoView());
    await sleep(150);
    await page.screenshot({ path: `/tmp/meridal-risikokarte-${width}.png`, fullPage: false });
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `no sideways scrolling at ${width} px (${overflow})`);
  }
  await page.setViewport({ width: 1320, height: 880 });
});

test('a cockpit edit in the desktop window is there again after a restart', async () => {
  const home = tempDir('meridal-risk-restart-');
  const dataFile = join(home, 'data', 'de.meridal.workbench', 'vds10100-data.json');
  const field = '[data-rk="R-003"] [data-rkfield="10:verantwortlich"]';
  const first = await launchHost({}, { home });
  try {
    await ready(first.page);
    await first.page.click('[data-tab="risiko"]');
    await first.page.click('[data-rk="R-003"] [data-rktoggle]');
    await first.page.waitForSelector(field);
    await first.page.click(field, { clickCount: 3 });
    await first.page.keyboard.type('Informationssicherheitsbeauftragter');
    await first.page.keyboard.press('Tab');
    await waitFor(() => existsSync(dataFile) && readFileSync(dataFile, 'utf8').includes('Informationssicherheitsbeauftragter'), 5000, 'Datei');
    first.page.evaluate(() => window.close()).catch(() => {});
    await Promise.race([first.exited, sleep(5000)]);
  } finally {
    await first.close();
  }
  const second = await launchHost({}, { home });
  try {
    await ready(second.page);
    await second.page.click('[data-tab="risiko"]');
    await second.page.click('[data-rk="R-003"] [data-rktoggle]');
    await second.page.waitForSelector(field);
    assert.equal(await second.page.$eval(field, (el) => el.value), 'Informationssicherheitsbeauftragter');
    const saved = JSON.parse(readFileSync(dataFile, 'utf8'));
    const row = saved.register.reg_10.find((r) => r[0] === 'R-003');
    assert.equal(row[3], 'Informationssicherheitsbeauftragter');
  } finally {
    await second.close();
    rmSync(home, { recursive: true, force: true });
  }
});
