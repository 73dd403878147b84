// The BIA tab with 200 processes: a windowed table whose rows all have one height. Rows scrolled
// away and back show what was typed, chosen and linked; the focused row stays while it scrolls.
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { launchBrowser, pageFile, waitFor } from './harness.mjs';

let chrome;
let page;
const N = 200;
const pid = (i) => `PRZ-${String(i + 1).padStart(3, '0')}`;
const record = () => page.evaluate(() => JSON.parse(localStorage.getItem('vds10100_standalone_v1') || '{}'));
const saved = () => page.evaluate(() => !window.meridalUnsaved());
const inRow = (i, sel) => `[data-biaproc="${pid(i)}"] ${sel}`;
const mounted = (i) => page.evaluate((id) => !!document.querySelector(`[data-biaproc="${id}"]`), pid(i));
let rowH = 0;

// Scrolls the table so that row `i` is near its top and waits until the list has mounted it.
async function scrollToRow(i) {
  await page.$eval('.bia-scroll', (el, y) => { el.scrollIntoView({ block: 'nearest' }); el.scrollTop = y; }, i * rowH);
  await waitFor(() => mounted(i), 3000, `Zeile ${pid(i)}`);
}

async function showTab(tab) {
  await page.click(`[data-tab="${tab}"]`);
  await waitFor(() => page.$eval(`#view-${tab}`, (el) => el.classList.contains('active')), 3000, tab);
}

before(async () => {
  chrome = await launchBrowser();
  page = await chrome.browser.newPage();
  await page.setViewport({ width: 1320, height: 880 });
  await page.evaluateOnNewDocument((n) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    const id = (i) => `PRZ-${String(i + 1).padStart(3, '0')}`;
    // Every tenth process central; every second one with R5's dependency text; all complete but
    // every seventh, which lacks its RPO.
    const reg_5 = Array.from({ length: n }, (_, i) => [id(i), `Prozess ${i + 1}`, '', i % 10 ? 'hohes Schadenpotenzial' : 'zentral',
      '', `Leitung ${i % 7}`, `${(i % 48) + 1} h`, i % 2 ? 'SAP; EDI' : '', '', '', '']);
    const three = [{ reg: 3, id: 'SV-01', name: 'SAP S/4HANA' }, { reg: 3, id: 'SV-02', name: 'EDI-Gateway' }, { id: '', name: 'Microsoft 365' }];
    const bia = Object.fromEntries(reg_5.map((r, i) => [r[0], {
      rto: `${(i % 48) + 1} h`, rpo: i % 7 ? '24 h' : '', impact: { finanz: 'mittel', recht: '', reputation: '', betrieb: 'niedrig' },
      ressourcen: i % 4 === 1 ? three : [{ reg: 3, id: 'SV-01', name: 'SAP S/4HANA' }], prio: '', review: '', notiz: '',
    }]));
    localStorage.setItem('vds10100_standalone_v1', JSON.stringify({ register: { reg_5 }, bia, settings: { datasetVersion: 3 } }));
  }, N);
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
  await showTab('bia');
  await page.$eval('.bia-scroll', (el) => el.scrollIntoView());
  await page.waitForSelector('#biarows .wl-row');
  rowH = await page.$eval('#biarows .wl-row', (el) => el.offsetHeight);
});
after(async () => chrome && chrome.close());

test('200 processes: rows near the view only, each at its place, one height, the full scroll height and a sticky head', async () => {
  assert.equal(rowH, 64);
  assert.equal(await page.$eval('#biarows .wl-body', (el) => el.offsetHeight), N * rowH);
  await scrollToRow(150);
  const r = await page.evaluate(() => {
    const scroller = document.querySelector('.bia-scroll').getBoundingClientRect();
    return {
      head: document.querySelector('.bia-thead').getBoundingClientRect().top - scroller.top,
      rows: [...document.querySelectorAll('#biarows .wl-row')].map((el) => ({
        i: Number(el.dataset.row), id: el.firstElementChild.dataset.biaproc, top: el.offsetTop, h: el.firstElementChild.offsetHeight,
      })),
    };
  });
  assert.ok(r.head >= 0 && r.head <= 1, `head ${r.head} px below the top of the table`);
  assert.ok(r.rows.length > 5 && r.rows.length < 45, `${r.rows.length} rows in the document`);
  for (const row of r.rows) assert.deepEqual([row.id, row.top, row.h], [pid(row.i), row.i * rowH, rowH]);
  assert.ok(!(await mounted(0)), 'the first row left the document');
});

test('a field keeps focus and caret while its row scrolls away, and shows its value when the row comes back', async () => {
  await scrollToRow(0);
  const rto = inRow(2, '[data-biafield="rto"]');
  await page.click(rto);
  await page.$eval(rto, (el) => el.setSelectionRange(1, 1));
  await page.keyboard.type('X');
  await scrollToRow(120);
  const kept = await page.evaluate(() => {
    const el = document.activeElement;
    return [el.dataset.biafield, el.closest('[data-biaproc]').dataset.biaproc, el.selectionStart, el.value];
  });
  assert.deepEqual(kept, ['rto', pid(2), 2, '3X h']);
  await page.keyboard.type('Y');
  // The focus leaves; the row leaves with the next scroll and comes back with the typed value.
  await page.evaluate(() => document.activeElement.blur());
  await scrollToRow(125);
  await waitFor(async () => !(await mounted(2)), 3000, 'Zeile verlassen');
  await scrollToRow(0);
  assert.equal(await page.$eval(rto, (el) => el.value), '3XY h');
  assert.equal(await page.$$eval(rto, (els) => els.length), 1);
  await waitFor(saved, 5000, 'gespeichert');
  assert.equal((await record()).bia[pid(2)].rto, '3XY h');
});

test('a rating chosen by keyboard and a linked resource are stored and shown after scrolling away and back', async () => {
  await scrollToRow(0);
  const finanz = inRow(4, '[data-biaimpact="finanz"]');
  await page.focus(inRow(4, '[data-biafield="rpo"]'));
  await page.keyboard.press('Tab');
  assert.deepEqual(await page.$eval(finanz, (el) => [el === document.activeElement, el.options.length]), [true, 4]);
  await page.keyboard.press('ArrowDown');
  await waitFor(saved, 5000, 'gespeichert');
  assert.equal((await record()).bia[pid(4)].impact.finanz, 'hoch');
  const add = inRow(4, '[data-biaresadd]');
  await page.focus(add);
  const option = await page.$eval(add, (el) => [...el.querySelectorAll('optgroup option')].find((o) => !o.value.includes('"SV-01"')).value);
  await page.select(add, option);
  await waitFor(() => page.$$eval(inRow(4, '.bia-chip'), (c) => c.length === 2), 3000, 'verknüpft');
  await page.evaluate(() => document.activeElement.blur());
  await scrollToRow(130);
  await waitFor(async () => !(await mounted(4)), 3000, 'Zeile verlassen');
  await scrollToRow(0);
  assert.deepEqual(await page.$eval(finanz, (el) => [el.value, el.className]), ['hoch', 'bia-sel bia-hoch']);
  assert.equal(await page.$$eval(inRow(4, '.bia-chip'), (c) => c.length), 2);
  assert.equal(await page.$eval(inRow(4, '.bia-more'), (el) => el.textContent), '2 ▾');
  await waitFor(saved, 5000, 'gespeichert');
  assert.equal((await record()).bia[pid(4)].ressourcen.length, 2);
});

test('the chips of a row stay within its height; the count opens the cell over the rows below with every chip', async () => {
  await scrollToRow(0);
  const box = () => page.$eval(inRow(1, '.bia-resbox'), (el) => {
    const r = el.getBoundingClientRect();
    const chips = [...el.querySelectorAll('.bia-chip')].map((c) => c.getBoundingClientRect());
    return { h: el.offsetHeight, all: chips.length, inside: chips.filter((c) => c.right <= r.right + 0.5 && c.bottom <= r.bottom + 0.5).length };
  });
  const closed = await box();
  assert.ok(closed.h <= rowH, `closed: ${closed.h} px`);
  assert.ok(closed.inside < closed.all, `${closed.inside} of ${closed.all} chips on the closed line`);
  await page.click(inRow(1, '.bia-more'));
  const open = await box();
  assert.ok(open.h > rowH, `opened to ${open.h} px`);
  assert.equal(open.inside, 3);
  // The next row is not pushed down.
  assert.equal(await page.$eval('[data-biaproc="PRZ-003"]', (el) => el.parentElement.offsetTop), 2 * rowH);
  await page.evaluate(() => document.activeElement.blur());
  assert.equal((await box()).h, closed.h);
});

test('figures, gap marks and the restart order follow a change at the next drawing', async () => {
  await scrollToRow(0);
  const kpi = (n) => page.$eval(`[data-biakpi="${n}"]`, (el) => Number(el.textContent));
  const both = await kpi(3);
  assert.ok(await page.$eval('[data-biaproc="PRZ-008"]', (el) => el.classList.contains('bia-gap')), 'no RPO: a gap');
  const rpo = inRow(7, '[data-biafield="rpo"]');
  await page.click(rpo);
  await page.keyboard.type('4 h');
  const rto = inRow(7, '[data-biafield="rto"]');
  await page.click(rto, { clickCount: 3 });
  await page.keyboard.type('5 min');
  // Typing redraws nothing.
  assert.equal(await kpi(3), both);
  await showTab('fristen');
  await showTab('bia');
  assert.equal(await kpi(3), both + 1);
  // Central processes first (20 of them), then by RTO: 5 minutes before every hour.
  const order = await page.$$eval('.bia-order-list li', (li) => li.map((el) => el.querySelector('strong').textContent));
  assert.equal(order.length, N);
  assert.equal(order[20], pid(7));
  await page.$eval('.bia-scroll', (el) => el.scrollIntoView());
  await scrollToRow(0);
  assert.equal(await page.$eval('[data-biaproc="PRZ-008"]', (el) => el.classList.contains('bia-gap')), false);
  await waitFor(saved, 5000, 'gespeichert');
  assert.deepEqual([(await record()).bia[pid(7)].rto, (await record()).bia[pid(7)].rpo], ['5 min', '4 h']);
});
