import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchHost, openAppPage, tempDir, waitFor } from './harness.mjs';

let page;
let closePage;
const dir = tempDir('meridal-reg-');
const ready = () => waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');

before(async () => {
  ({ page, close: closePage } = await openAppPage({ downloadPath: dir }));
  await page.click('[data-tab="register"]');
});
after(async () => {
  await closePage();
  rmSync(dir, { recursive: true, force: true });
});

// HTML5 drag and drop of one heading onto another, as the browser raises it.
async function dragHeading(nr, from, to) {
  await page.evaluate((nr, from, to) => {
    const th = (c) => document.querySelector(`#reg-${nr} [data-regcol="${c}"]`);
    const dt = new DataTransfer();
    const fire = (el, type) => el.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: dt }));
    fire(th(from), 'dragstart');
    fire(th(to), 'dragover');
    fire(th(to), 'drop');
    fire(th(from), 'dragend');
  }, nr, from, to);
}

test('a moved column keeps its data: an edit lands in the original column, also after a reload', async () => {
  await dragHeading(3, 0, 2);
  const order = () => page.$$eval('#reg-3 .reg-hrow [data-regcol]', (els) => els.slice(0, 4).map((e) => e.dataset.regcol));
  assert.deepEqual(await order(), ['1', '2', '0', '3']);
  const cell = '#reg-3 [data-row="0"] [data-regcell="0"]';
  // Rows are put into the document as they come into view.
  await page.evaluate(() => document.querySelector('#reg-3').scrollIntoView());
  await page.waitForSelector(cell);
  await page.click(cell, { clickCount: 3 });
  await page.keyboard.type('SRV-ERP-01');
  await page.click('#reg-3 .reg-title');  // leave the cell
  await page.reload();
  await ready();
  await page.click('[data-tab="register"]');
  assert.deepEqual(await order(), ['1', '2', '0', '3']);
  await page.evaluate(() => document.querySelector('#reg-3').scrollIntoView());
  await page.waitForSelector(cell);
  const third = await page.$eval('#reg-3 [data-row="0"] .reg-td:nth-child(3) textarea', (el) => [el.dataset.regcell, el.value]);
  assert.deepEqual(third, ['0', 'SRV-ERP-01']);
});

test('two column filters on the risk register show only rows matching both', async () => {
  await page.click('[data-tab="risiko"]');
  await page.click('[data-riskraw]');  // the raw tables of the cockpit
  await page.type('#reg-9 [data-regfilter="4"]', 'hoch');
  await page.type('#reg-9 [data-regfilter="10"]', 'umsetzung');
  // Only rows near the viewport are in the document: those must all match, and the list is as
  // long as the count the foot reports.
  const r = await page.evaluate(() => {
    const body = document.querySelector('#regrows-9 .wl-body');
    const cell = (el, c) => el.querySelector(`[data-regcell="${c}"]`).value.toLowerCase();
    const mounted = [...body.querySelectorAll('.wl-row')];
    const info = document.querySelector('#reg-9 .reg-filter-info').textContent;
    const [, want, all] = info.match(/(\d+) von (\d+)/).map(Number);
    return {
      visible: Math.round(body.offsetHeight / 46), want, all, info,
      mountedMatch: mounted.length === Math.min(want, mounted.length) && mounted.every((el) => cell(el, 4).includes('hoch') && cell(el, 10).includes('umsetzung')),
    };
  });
  assert.ok(r.mountedMatch, 'every row in the document matches both filters');
  assert.ok(r.want > 0 && r.want < r.all, `${r.want} von ${r.all}`);
  assert.equal(r.visible, r.want);
  assert.equal(r.info, `Filter aktiv: ${r.want} von ${r.all} Zeilen sichtbar`);
  // The head stays in view while the table scrolls in its box.
  const stuck = await page.evaluate(() => {
    const box = document.querySelector('#reg-10 .reg-scroll');
    box.scrollTop = 600;
    return Math.abs(box.querySelector('.reg-thead').getBoundingClientRect().top - box.getBoundingClientRect().top) < 2;
  });
  assert.ok(stuck, 'sticky head');
});

test('a CSV export opens in Python\'s csv reader and imports back unchanged', async () => {
  await page.click('[data-tab="register"]');
  // A cell with separator, quotes and a line break.
  const cell = '#reg-19 [data-row="0"] [data-regcell="3"]';
  await page.evaluate(() => document.querySelector('#reg-19').scrollIntoView());
  await page.waitForSelector(cell);
  await page.click(cell, { clickCount: 3 });
  await page.keyboard.type('Phishing; "CEO-Fraud"');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Shift');
  await page.keyboard.type('Umlaute äöüß');
  await page.click('#reg-19 .reg-title');
  await page.click('#reg-19 [data-regexport]');
  const file = await waitFor(() => readdirSync(dir).find((f) => f.startsWith('VdS10100_Register_19_') && f.endsWith('.csv')), 10000, 'Download');
  const bytes = readFileSync(join(dir, file));
  assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
  assert.ok(bytes.includes(Buffer.from('\r\n')), 'CR LF');
  const rows = JSON.parse(execFileSync('python3', ['-c', `
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f, delimiter=';'))))
`, join(dir, file)]).toString());
  assert.equal(rows[0][0], 'Vorfall-ID');
  assert.equal(rows[1][3], 'Phishing; "CEO-Fraud"\nUmlaute äöüß');
  const before = await page.$$eval('#reg-19 .wl-row textarea', (els) => els.map((e) => e.value));
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#reg-19 [data-regimport]')]);
  await chooser.accept([join(dir, file)]);
  await waitFor(async () => (await page.evaluate(() => document.querySelector('#toast').textContent)).includes('importiert'), 5000, 'Import');
  assert.deepEqual(await page.$$eval('#reg-19 .wl-row textarea', (els) => els.map((e) => e.value)), before);
});

test('the desktop host saves the same CSV bytes as the browser', async () => {
  await page.click('[data-tab="register"]');
  await page.click('#reg-4 [data-regexport]');
  const name = await waitFor(() => readdirSync(dir).find((f) => f.startsWith('VdS10100_Register_4_')), 10000, 'Download');
  const saveDir = tempDir('meridal-reg-host-');
  const host = await launchHost({ MERIDAL_TEST_SAVE_DIR: saveDir });
  try {
    await waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
    await host.page.evaluate(() => document.querySelector('[data-tab="register"]').click());
    await host.page.evaluate(() => document.querySelector('#reg-4 [data-regexport]').click());
    const saved = await waitFor(() => readdirSync(saveDir).find((f) => f === name), 10000, 'gespeicherte Datei');
    assert.deepEqual(readFileSync(join(saveDir, saved)), readFileSync(join(dir, name)));
  } finally {
    await host.close();
    rmSync(saveDir, { recursive: true, force: true });
  }
});
