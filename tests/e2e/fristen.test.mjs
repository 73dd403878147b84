import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { openAppPage, tempDir, waitFor } from './harness.mjs';
import { icsEvents } from './ics-check.mjs';

let page;
let closePage;
const dir = tempDir('meridal-fristen-');
const shots = process.env.MERIDAL_SHOTS;
const ready = () => waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
const toast = () => page.$eval('#toast', (el) => el.textContent);
const record = () => page.evaluate(() => JSON.parse(localStorage.getItem('vds10100_standalone_v1') || '{}'));
const saved = () => page.evaluate(() => !window.meridalUnsaved());

before(async () => {
  ({ page, close: closePage } = await openAppPage({ downloadPath: dir }));
});
after(async () => {
  await closePage();
  rmSync(dir, { recursive: true, force: true });
});

// The mounted rows of the deadline list as the user reads them.
const rows = () => page.$$eval('#fristrows .wl-row', (els) => els
  .sort((a, b) => parseFloat(a.style.top) - parseFloat(b.style.top))
  .map((el) => ({ i: el.querySelector('[data-fristrow]').dataset.fristrow, cells: [...el.querySelectorAll('.fr-td')].map((td) => td.textContent) })));

const stamp = (d) => `${String(d.getDate()).padStart(2, '0')}.${String(d.getMonth() + 1).padStart(2, '0')}.${d.getFullYear()}`;

test('"Geprüft" moves a deadline a year ahead, Ctrl+Z takes it back, and it survives a reload', async () => {
  await page.click('[data-tab="fristen"]');
  await page.waitForSelector('#fristrows .wl-row');
  await page.type('[data-fristfilter="0"]', 'r3 ');
  await page.type('[data-fristfilter="3"]', 'nächste');
  const target = (await rows())[0];
  assert.ok(target, 'an R3 review');
  const entry = target.cells[1];
  const now = new Date();
  const leap = now.getMonth() === 1 && now.getDate() === 29;
  const want = stamp(new Date(now.getFullYear() + 1, leap ? 2 : now.getMonth(), leap ? 1 : now.getDate()));
  const cellOf = (rec) => rec.register.reg_3.find((r) => r[0] === entry);
  const oldDate = target.cells[4];
  await page.click(`[data-fristdone="${target.i}"]`);
  assert.equal(await toast(), `Frist auf ${want} gesetzt`);
  assert.ok(await page.$eval('#view-fristen', (el) => el.offsetHeight > 0), 'the button does not jump away');
  await waitFor(saved, 5000, 'gespeichert');
  assert.ok(cellOf(await record()).includes(want));
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  assert.equal(await toast(), 'Aktion rückgängig gemacht');
  await waitFor(saved, 5000, 'gespeichert');
  const restored = cellOf(await record());
  assert.ok(restored.includes(oldDate) && !restored.includes(want), restored.join(' | '));
  // Filters survive the redraw: the same row is there again.
  const again = (await rows()).find((r) => r.cells[1] === entry);
  await page.click(`[data-fristdone="${again.i}"]`);
  await waitFor(saved, 5000, 'gespeichert');
  await page.reload();
  await ready();
  await page.click('[data-tab="fristen"]');
  await page.type('[data-fristfilter="1"]', entry);
  await page.type('[data-fristfilter="3"]', 'nächste');
  await waitFor(async () => (await rows()).length > 0, 5000, 'gefiltert');
  assert.equal((await rows())[0].cells[4], want, 'after the reload');
  assert.match(await page.$eval('#fristFilterInfo', (el) => el.textContent), /^Filter aktiv: \d+ von \d+ Fristen sichtbar$/);
});

test('both calendar downloads open in an iCalendar reader and pass a strict byte check', async () => {
  await page.reload();
  await ready();
  await page.click('[data-tab="fristen"]');
  await page.waitForSelector('#fristrows .wl-row');
  const total = Number(await page.$eval('.fr-kpi:nth-child(3) .kpi-value', (el) => el.textContent));
  await page.click('[data-fristicsall]');
  assert.equal(await toast(), `${total} Fristen als .ics exportiert`);
  const all = await waitFor(() => readdirSync(dir).find((f) => f === 'NIS2-Fristen_alle.ics'), 10000, 'Download');
  const events = icsEvents(readFileSync(join(dir, all)));
  assert.equal(events.length, total);
  assert.equal(new Set(events.map((e) => e.getFirstPropertyValue('dtstamp').toString())).size, 1, 'one time stamp per file');
  assert.equal(new Set(events.map((e) => e.getFirstPropertyValue('uid'))).size, total);
  // One row's file: the first row of the list.
  const first = (await rows())[0];
  await page.click(`[data-fristics="${first.i}"]`);
  assert.equal(await toast(), 'Kalendereintrag (.ics) erstellt');
  const one = await waitFor(() => readdirSync(dir).find((f) => f.startsWith('Frist_') && f.endsWith('.ics')), 10000, 'Download');
  const ev = icsEvents(readFileSync(join(dir, one)));
  assert.equal(ev.length, 1);
  const [d, m, y] = first.cells[4].split('.');
  assert.equal(ev[0].getFirstPropertyValue('dtstart').toString(), `${y}-${m}-${d}`);
  assert.ok(one.startsWith(`Frist_${y}${m}${d}_`));
  if (shots) await page.screenshot({ path: join(shots, 'fristen.png') });
});

test('BIA edits survive a reload and the CSV opens in Python\'s csv reader', async () => {
  await page.click('[data-tab="bia"]');
  const rto = '[data-biaproc="PRZ-02"] [data-biafield="rto"]';
  await page.waitForSelector(rto);
  await page.click(rto, { clickCount: 3 });
  await page.keyboard.type('1,5 Tage');
  // The selector gets its levels as it takes the focus.
  await page.focus('[data-biaproc="PRZ-02"] [data-biaimpact="finanz"]');
  await page.select('[data-biaproc="PRZ-02"] [data-biaimpact="finanz"]', 'hoch');
  await waitFor(saved, 5000, 'gespeichert');
  await page.reload();
  await ready();
  await page.click('[data-tab="bia"]');
  await page.waitForSelector(rto);
  assert.equal(await page.$eval(rto, (el) => el.value), '1,5 Tage');
  assert.equal(await page.$eval('[data-biaproc="PRZ-02"] [data-biaimpact="finanz"]', (el) => el.value), 'hoch');
  if (shots) await page.screenshot({ path: join(shots, 'bia.png'), fullPage: false });
  await page.click('[data-biaexport]');
  assert.equal(await toast(), 'BIA als CSV exportiert');
  const file = await waitFor(() => readdirSync(dir).find((f) => /^VdS10100_BIA_\d{4}-\d{2}-\d{2}\.csv$/.test(f)), 10000, 'Download');
  assert.equal(file, `VdS10100_BIA_${new Date().toISOString().slice(0, 10)}.csv`);
  const got = JSON.parse(execFileSync('python3', ['-c', `
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f, delimiter=';'))))
`, join(dir, file)]).toString());
  assert.equal(got[0].length, 14);
  assert.equal(got[0][13], 'Nächste Prüfung');
  const row = got.find((r) => r[0] === 'PRZ-02');
  assert.equal(row[4], '1,5 Tage');
  assert.equal(row[6], 'hoch');
  const shown = Number(await page.$eval('[data-biakpi="0"]', (el) => el.textContent));
  assert.equal(got.length, shown + 1);

  // By keyboard: Tab from the RPO field into the first rating, which gets its levels then; the
  // arrow key chooses the next one, and a resource selector opened by the mouse lists every resource.
  const finanz = '[data-biaproc="PRZ-03"] [data-biaimpact="finanz"]';
  const before = await page.$eval(finanz, (el) => [el.value, el.options.length]);
  assert.equal(before[1], 1, 'closed, only the chosen level');
  await page.focus('[data-biaproc="PRZ-03"] [data-biafield="rpo"]');
  await page.keyboard.press('Tab');
  assert.deepEqual(await page.$eval(finanz, (el) => [el === document.activeElement, el.value, el.options.length]), [true, before[0], 4]);
  // Each arrow key is a rating: stored, marked, and the selector keeps the focus for the next.
  const levels = ['', 'niedrig', 'mittel', 'hoch'];
  const stored = async () => ((await record()).bia?.['PRZ-03']?.impact?.finanz ?? '');
  let at = levels.indexOf(before[0]);
  for (const key of at < 2 ? ['ArrowDown', 'ArrowDown', 'ArrowUp'] : ['ArrowUp', 'ArrowUp', 'ArrowDown']) {
    at += key === 'ArrowDown' ? 1 : -1;
    await page.keyboard.press(key);
    await waitFor(saved, 5000, 'gespeichert');
    assert.equal(await stored(), levels[at]);
    assert.deepEqual(await page.$eval(finanz, (el) => [el === document.activeElement, el.value, el.className]),
      [true, levels[at], levels[at] ? `bia-sel bia-${levels[at]}` : 'bia-sel']);
  }
  const add = '[data-biaproc="PRZ-03"] [data-biaresadd]';
  await page.click(add);
  assert.ok(await page.$$eval(`${add} optgroup`, (g) => g.length) >= 2);
  await page.keyboard.press('Escape');

  // Linking a resource redraws only its row: a chip more, the selector back at its first option,
  // the figure counted anew, the rating chosen above still shown.
  const chips = (id) => page.$$eval(`[data-biaproc="${id}"] .bia-chip`, (c) => c.length);
  const had = await chips('PRZ-03');
  const linked = () => page.$eval('[data-biakpi="4"]', (el) => el.textContent);
  const option = await page.$eval(add, (el) => el.querySelector('optgroup option').value);
  const name = JSON.parse(option).id;
  const others = await page.$eval('[data-biaproc="PRZ-03"] .bia-chips', (el, n) => !el.textContent.includes(n), name);
  assert.ok(others, 'a resource not yet linked');
  const count = Number(await linked());
  await page.select(add, option);
  await waitFor(async () => (await chips('PRZ-03')) === had + 1, 5000, 'verknüpft');
  assert.equal(await page.$eval(add, (el) => el.value), '');
  assert.equal(await page.$eval(finanz, (el) => el.value), levels[at]);
  assert.equal(Number(await linked()), count + (had ? 0 : 1));
  await waitFor(saved, 5000, 'gespeichert');
  assert.ok((await record()).bia['PRZ-03'].ressourcen.some((r) => r.id === name));
});
