import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openAppPage, waitFor } from './harness.mjs';

let page;
let closePage;
const shots = process.env.MERIDAL_SHOTS;
const ready = () => waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
const listOpen = () => page.$eval('#gsList', (el) => el.classList.contains('open') && el.offsetHeight > 0);

before(async () => {
  ({ page, close: closePage } = await openAppPage());
  await ready();
});
after(async () => {
  await closePage();
});

test('typing in the header search lists marked hits; Enter lands on the first, the field empties', async () => {
  await page.type('#gsInput', 'KI-Systemen');
  await waitFor(listOpen, 3000, 'Trefferliste');
  const groups = await page.$$eval('#gsList .gs-group', (els) => els.map((e) => e.textContent));
  assert.ok(groups.includes('Dokumente'), groups.join(', '));
  const marks = await page.$$eval('#gsList mark', (els) => els.map((e) => e.textContent.toLowerCase()));
  assert.ok(marks.length > 0 && marks.every((m) => m === 'ki-systemen'), marks.join(', '));
  assert.equal(await page.$eval('#gsInput', (el) => el.getAttribute('aria-expanded')), 'true');
  if (shots) await page.screenshot({ path: `${shots}/search-list.png` });

  // A click outside closes the list; the text stays.
  await page.click('.brand-name');
  assert.equal(await listOpen(), false);
  assert.equal(await page.$eval('#gsInput', (el) => el.value), 'KI-Systemen');

  await page.click('#gsInput', { clickCount: 3 });
  await page.type('#gsInput', '4.2-01');
  await page.keyboard.press('Enter');  // before the pause has passed
    const active = await page.$eval('.view.active', (el) => el.id);
  assert.notEqual(active, 'view-uebersicht');
  assert.equal(await page.$eval('#gsInput', (el) => el.value), '');
  await new Promise((r) => setTimeout(r, 400));
  assert.equal(await listOpen(), false, 'the list does not come back');
  await waitFor(() => page.evaluate(() => !!document.querySelector('.flash')), 3000, 'Hervorhebung');
});

test('the clear button empties the field and keeps the focus; help and glossary open from the menu', async () => {
  await page.type('#gsInput', 'isms');
  assert.ok(await page.$eval('#gsClear', (el) => el.offsetWidth > 0), 'the clear button shows');
  await page.click('#gsClear');
  assert.equal(await page.$eval('#gsInput', (el) => el.value), '');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'gsInput');
  assert.equal(await page.$eval('#gsClear', (el) => el.offsetWidth), 0);

  await page.click('#menuBtn');
  await page.click('[data-menu="glossar"]');
  assert.equal(await page.$$eval('#view-glossar .gloss-term', (els) => els.length), 18);
  if (shots) await page.screenshot({ path: `${shots}/glossar.png` });
  await page.click('[data-tab="hilfe"]');
  const heads = await page.$$eval('#view-hilfe h3', (els) => els.map((e) => e.textContent));
  assert.equal(heads.length, 9);
  assert.ok(await page.$('#hilfeUpdate'));
  if (shots) await page.screenshot({ path: `${shots}/hilfe.png`, fullPage: true });
});
