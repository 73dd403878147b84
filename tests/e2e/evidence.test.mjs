// Evidence validity in the page: a past date shows the badge, the filter count and a deadline,
// and all of it is still there after a reload.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openAppPage, waitFor } from './harness.mjs';

let page;
let closePage;
const shots = process.env.MERIDAL_SHOTS;
const id = 'VdS10100-4.2-01';
const card = `[data-card="${id}"]`;
const ready = () => waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
const saved = () => page.evaluate(() => !window.meridalUnsaved());
const text = (sel) => page.$eval(sel, (el) => el.textContent);

before(async () => {
  ({ page, close: closePage } = await openAppPage());
});
after(async () => {
  await closePage();
});

async function openCard() {
  await page.click('[data-tab="anforderungen"]');
  await page.click('[data-reqcollapse="none"]');
  await page.waitForSelector(`${card} [data-detailtoggle]`);
  await page.click(`${card} [data-detailtoggle]`);
  await page.waitForSelector(`${card} [data-evvalid]`);
}

test('a past evidence date: badge, filter count, deadline entry, refused wrong date, and a reload', async () => {
  await openCard();
  await page.click(`${card} [data-evvalid]`);
  await page.keyboard.type('1.3.2024');
  await page.keyboard.press('Tab');
  await waitFor(async () => (await page.$(`${card} .b-ev-expired`)) !== null, 5000, 'Abzeichen');
  assert.equal(await text(`${card} .b-ev-expired`), 'Nachweis abgelaufen');
  assert.equal(await page.$eval(`${card} [data-evvalid]`, (el) => el.value), '01.03.2024');
  assert.equal(await text('[data-cnt="nachweis|abgelaufen"]'), '1');

  // A day that does not exist is refused; the field shows the old date again.
  await page.click(`${card} [data-evvalid]`, { clickCount: 3 });
  await page.keyboard.type('30.02.2027');
  await page.keyboard.press('Tab');
  await waitFor(async () => (await text('#toast')).startsWith('Ungültiges Datum'), 5000, 'Meldung');
  assert.equal(await page.$eval(`${card} [data-evvalid]`, (el) => el.value), '01.03.2024');
  assert.ok(await page.$eval(`${card} .ev-valid-msg`, (el) => el.classList.contains('is-error')));
  if (shots) await page.screenshot({ path: `${shots}/evidence-card.png` });

  await page.$eval('[data-radio="filterNachweis|abgelaufen"]', (el) => el.scrollIntoView({ block: 'center' }));
  await page.click('[data-radio="filterNachweis|abgelaufen"] .radio-label');
  await waitFor(async () => (await page.$$eval('.req-card:not(.is-hidden)', (els) => els.length)) === 1, 5000, 'Filter');
  if (shots) await page.screenshot({ path: `${shots}/evidence-filter.png` });

  await page.click('[data-tab="fristen"]');
  await page.waitForSelector('#fristrows .wl-row');
  await page.type('[data-fristfilter="0"]', 'Anforderung');
  const mounted = () => page.$$eval('#fristrows .wl-row', (els) => els.map((el) => el.textContent));
  await waitFor(async () => (await mounted()).length === 1, 5000, 'eine Frist');
  const rows = await mounted();
  assert.match(rows[0], /Nachweis gültig bis/);
  assert.match(rows[0], /01\.03\.2024/);
  assert.match(rows[0], /überfällig/);
  if (shots) await page.screenshot({ path: `${shots}/evidence-fristen.png` });

  await waitFor(saved, 5000, 'gespeichert');
  await page.reload();
  await ready();
  await page.click('[data-tab="uebersicht"]');
  assert.equal(await page.$eval('[data-dashevidence] .dash-num', (el) => el.textContent), '1');
  if (shots) await page.screenshot({ path: `${shots}/evidence-overview.png` });
  await page.click('[data-dashevidence]');
  await page.waitForSelector(`${card} .b-ev-expired`);
  assert.equal(await text('[data-cnt="nachweis|abgelaufen"]'), '1');
  await page.$eval(card, (el) => el.scrollIntoView({ block: 'start' }));
  if (shots) await page.screenshot({ path: `${shots}/evidence-badge.png` });
});

test('in the browser the backup card says it is a feature of the desktop program', async () => {
  await page.click('#menuBtn');
  await page.click('[data-menu="datenverwaltung"]');
  await page.waitForSelector('[data-backupcard]');
  assert.match(await text('[data-backupcard] .note'), /^Automatische Sicherungen sind eine Funktion der Desktop-App/);
  assert.equal(await page.$('[data-backuprestore]'), null);
  await page.$eval('[data-backupcard]', (el) => el.scrollIntoView({ block: 'end' }));
  if (shots) await page.screenshot({ path: `${shots}/backups-browser.png` });
});
