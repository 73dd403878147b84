import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openAppPage, sleep, waitFor } from './harness.mjs';

// MERIDAL_SHOTS=<folder> also saves screenshots of both tabs at 1320 and 820 px.
const shots = process.env.MERIDAL_SHOTS;

let context;
let page;
let closePage;
const ready = () => waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');

before(async () => {
  ({ context, page, close: closePage } = await openAppPage());
});
after(async () => {
  await closePage();
});

const text = (sel) => page.$eval(sel, (el) => el.textContent);
// The core's answer to an event reaches the page after it; wait for the next painted frame.
const settle = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
async function openTab(key) {
  await page.click(`[data-tab="${key}"]`);
  await settle();
}

test('a contact typed and left at once survives a reload', async () => {
  await openTab('notfall');
  await page.waitForSelector('[data-notfall="isb"] [data-nffield="tel"]');
  await page.type('[data-notfall="isb"] [data-nffield="tel"]', '+49 221 555-0142');
  // Switching away before the save pause: the text is in the record already.
  await openTab('register');
  await openTab('notfall');
  assert.equal(await page.$eval('[data-notfall="isb"] [data-nffield="tel"]', (el) => el.value), '+49 221 555-0142');
  await waitFor(() => page.evaluate(() => !window.meridalUnsaved()), 5000, 'gespeichert');
  await page.reload();
  await ready();
  await openTab('notfall');
  assert.equal(await page.$eval('[data-notfall="isb"] [data-nffield="tel"]', (el) => el.value), '+49 221 555-0142');
});

test('typing keeps the field focused and the caret where it was', async () => {
  await openTab('notfall');
  const sel = '[data-notfall="gf"] [data-nffield="name"]';
  await page.click(sel);
  await page.keyboard.type('Dr. Anna Weber');
  for (let i = 0; i < 5; i++) await page.keyboard.press('ArrowLeft');
  await page.keyboard.type('X');
  const s = await page.$eval(sel, (el) => ({ v: el.value, focus: document.activeElement === el, caret: el.selectionStart }));
  assert.deepEqual(s, { v: 'Dr. Anna XWeber', focus: true, caret: 10 });
});

test('ticking a checkpoint changes progress and counter and keeps the module open', async () => {
  await openTab('schulung');
  await page.waitForSelector('[data-smodule="04"]');
  assert.match(await text('[data-sprogress]'), /^0 von 63 Checkpunkten erledigt \(0%\)$/);
  await page.click('[data-smod="04"]');
  assert.equal(await page.$eval('[data-smodule="04"]', (d) => d.open), true);
  await page.click('[data-scheck="04.1"]');
  await waitFor(async () => (await text('[data-sprogress]')).startsWith('1 von 63'), 3000, 'Fortschritt');
  assert.equal(await text('[data-sprogress]'), '1 von 63 Checkpunkten erledigt (2%)');
  assert.equal(await text('[data-scount="04"]'), '1/5 erledigt');
  assert.equal(await page.$eval('[data-smodule="04"]', (d) => d.open), true);
  assert.equal(await page.$eval('[data-scheck="04.1"]', (b) => b.checked), true);
  // The tick box is outside the summary: ticking never closed the module.
  await settle();
  await page.click('[data-scheck="04.1"]');
  await waitFor(async () => (await text('[data-sprogress]')).startsWith('0 von 63'), 3000, 'Haken entfernt');
  assert.equal(await page.$eval('[data-smodule="04"]', (d) => d.open), true);
});

test('the training view opens once, keeps the page still and Escape restores scrolling', async () => {
  await openTab('schulung');
  await page.click('#btnSchulungHtml');
  await page.waitForSelector('.sch-overlay');
  await page.evaluate(() => document.querySelector('#btnSchulungHtml').click());
  assert.equal(await page.$$eval('.sch-overlay', (l) => l.length), 1);
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).overflow), 'hidden');
  // A tile scrolls the overlay to its module, by mouse or keyboard.
  await page.focus('[data-stile="11"]');
  await page.keyboard.press('Enter');
  await waitFor(() => page.evaluate(() => {
    const r = document.querySelector('#sdoc-mod-11').getBoundingClientRect();
    return r.top >= 0 && r.top < 200;
  }), 4000, 'Modul 11 im Blick');
  if (shots) await page.screenshot({ path: `${shots}/schulung-view-1320.png` });
  await page.keyboard.press('Escape');
  await waitFor(() => page.evaluate(() => !document.querySelector('.sch-overlay')), 3000, 'geschlossen');
  assert.notEqual(await page.evaluate(() => getComputedStyle(document.body).overflow), 'hidden');
  await page.click('#btnSchulungHtml');
  await page.waitForSelector('.sch-overlay');
  await page.click('#btnSchulungHtmlClose');
  await waitFor(() => page.evaluate(() => !document.querySelector('.sch-overlay')), 3000, 'geschlossen');
  assert.notEqual(await page.evaluate(() => getComputedStyle(document.body).overflow), 'hidden');
});

test('outside the host the PDF button opens the download address and says nothing', async () => {
  await openTab('schulung');
  const opened = new Promise((res) => context.once('targetcreated', res));
  await page.click('#btnSchulungPdf');
  const target = await Promise.race([opened, sleep(3000).then(() => null)]);
  assert.ok(target, 'kein Fenster geöffnet');
  assert.match(target.url(), /NIS2-Schulung-GF\.pdf$/);
  // The new window took the foreground; the page's frames only run in front.
  const other = await target.page();
  if (other) await other.close();
  await page.bringToFront();
  assert.equal(await page.$eval('#toast', (t) => t.classList.contains('show')), false);
});

test('screenshots', { skip: !shots }, async () => {
  for (const width of [1320, 820]) {
    await page.setViewport({ width, height: 900 });
    for (const tab of ['notfall', 'schulung']) {
      await openTab(tab);
      await sleep(300);
      await page.screenshot({ path: `${shots}/${tab}-${width}.png`, fullPage: true });
    }
  }
  await page.setViewport({ width: 1320, height: 880 });
});
