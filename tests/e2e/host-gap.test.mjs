// The gap analysis in the desktop window: once the model server answers, the overview offers the
// card, and its click sends the state through the chat.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startFakeOllama } from './fake-ollama.mjs';
import { launchHost, waitFor } from './harness.mjs';

let host;
let fake;
const shotDir = process.env.MERIDAL_SHOTS;
const ready = () => waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');

before(async () => {
  fake = await startFakeOllama();
  host = await launchHost();
  await ready();
});
after(async () => {
  if (host) await host.close();
  await fake.close();
});

test('the overview card appears after a connection test and runs the gap analysis', async () => {
  const { page } = host;
  assert.equal(await page.$('#view-uebersicht [data-dashgapki]'), null);
  await page.click('[data-tab="ki"]');
  await page.waitForSelector('#view-ki [data-kiset="base"]');
  await page.click('[data-kiset="base"]', { clickCount: 3 });
  await page.keyboard.type(fake.base);
  await page.keyboard.press('Tab');
  await page.click('[data-kitest]');
  await waitFor(() => page.$('#view-ki [data-kigap]').then(Boolean), 10000, 'Verbunden');
  await page.click('[data-tab="uebersicht"]');
  await waitFor(() => page.$('#view-uebersicht [data-dashgapki]').then(Boolean), 5000, 'Gap-Karte');
  await page.click('#view-uebersicht [data-dashgapki]');
  await waitFor(() => page.$$eval('#view-ki .ki-answer .ki-text', (els) => els.at(-1)?.textContent === 'Ein Entwurf für Sie.'
    && !document.querySelector('[data-kiabort]')), 10000, 'Antwort');
  const chat = fake.log.filter((e) => e.path === '/api/chat').at(-1);
  assert.match(JSON.parse(chat.body).messages.at(-1).content, /AKTUELLER STAND \(Auszug aus den Registern und Auswertungen\):\n/);
  const sources = await page.$$eval('#view-ki .ki-answer .ki-src', (b) => b.map((x) => x.textContent));
  assert.equal(sources[0], 'Gap-Analyse — aktueller Stand');
  if (shotDir) await page.screenshot({ path: `${shotDir}/host-gap.png` });
});
