import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startFakeOllama } from './fake-ollama.mjs';
import { restartWithBase, seedKiBase } from './ki-page.mjs';
import { openAppPage, sleep, waitFor } from './harness.mjs';

let page;
let closePage;
let fake;
const shots = process.env.MERIDAL_SHOTS;
const KEY = 'vds10100_standalone_v1';
const ready = () => waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');

const dashCard = () => page.$('#view-uebersicht [data-dashgapki]');
const answers = () => page.$$eval('#view-ki .ki-answer', (els) => els.map((el) => ({
  text: el.querySelector('.ki-text').textContent,
  sources: [...el.querySelectorAll('.ki-src')].map((b) => b.textContent),
})));

before(async () => {
  fake = await startFakeOllama();
  ({ page, close: closePage } = await openAppPage());
  await seedKiBase(page);
});
after(async () => {
  await closePage();
  await fake.close();
});

test('without a model server the overview has no gap card and the tab offers none', async () => {
  await restartWithBase(page, 'http://127.0.0.1:9');
  await sleep(1500);  // the start-up check fails at once on a refused port
  assert.equal(await dashCard(), null);
  assert.doesNotMatch(await page.$eval('#view-uebersicht', (el) => el.textContent), /Gap-Analyse mit KI/);
  await page.click('[data-tab="ki"]');
  await waitFor(() => page.$('#view-ki .ki-offline').then(Boolean), 10000, 'Offline-Hinweis');
  const card = await page.$eval('#view-ki .ki-gap', (el) => el.textContent);
  assert.match(card, /Gap-Analyse — Wo stehe ich\?/);
  assert.match(card, /KI nicht verbunden/);
  assert.equal(await page.$('#view-ki [data-kigap]'), null);
  if (shots) await (await page.$('#view-ki .ki-gap')).screenshot({ path: `${shots}/gap-card-offline.png` });
});

test('with the model server the overview card sends the state and the answer streams in with sources', async () => {
  await restartWithBase(page, fake.base);
  await waitFor(() => dashCard().then(Boolean), 10000, 'Gap-Karte in der Übersicht');
  const card = await page.$eval('#view-uebersicht [data-dash="gapki"]', (el) => el.textContent);
  assert.match(card, /📊 Gap-Analyse mit KI/);
  assert.match(card, /Standortbestimmung mit priorisierten nächsten Schritten \(KI verbunden\)\./);
  if (shots) {
    await page.screenshot({ path: `${shots}/gap-dashboard.png` });
    await (await page.$('#view-uebersicht [data-dash="gapki"]')).screenshot({ path: `${shots}/gap-dashboard-card.png` });
  }
  const chatsBefore = fake.log.filter((e) => e.path === '/api/chat').length;
  await page.click('#view-uebersicht [data-dashgapki]');
  await waitFor(async () => {
    const a = await answers();
    return a.length === 1 && a[0].text === 'Ein Entwurf für Sie.' && !(await page.$('#view-ki [data-kiabort]'));
  }, 8000, 'Antwort');
  assert.ok(await page.$eval('#view-ki', (el) => el.classList.contains('active')), 'the AI tab is shown');
  const chats = fake.log.filter((e) => e.path === '/api/chat');
  assert.equal(chats.length - chatsBefore, 1, 'one chat request');
  const last = JSON.parse(chats.at(-1).body).messages.at(-1);
  assert.equal(last.role, 'user');
  assert.match(last.content, /AKTUELLER STAND/);
  assert.match(last.content, /AUSGEWÄHLTER DATENSATZ \(Gap-Analyse — aktueller Stand\):\nERFÜLLUNGSGRAD: /);
  assert.match(last.content, /AUFGABE: Erstelle eine kurze, geschäftsführungstaugliche Standortbestimmung/);
  const [answer] = await answers();
  assert.equal(answer.sources[0], 'Gap-Analyse — aktueller Stand');
  assert.ok(answer.sources.includes('Übersicht / Compliance-Report'));
  assert.ok(answer.sources.includes('Risikoregister R9'));
  if (shots) {
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: `${shots}/gap-tab.png` });
    await page.screenshot({ path: `${shots}/gap-chat.png`, fullPage: true });
  }
  // a source jumps to its view
  const bia = await page.$$eval('#view-ki .ki-answer .ki-src', (b) => b.findIndex((x) => x.textContent === 'Business Impact Analyse (BIA)'));
  assert.ok(bia >= 0);
  await page.evaluate((i) => document.querySelectorAll('#view-ki .ki-answer .ki-src')[i].click(), bia);
  await waitFor(() => page.$eval('#view-bia', (el) => el.classList.contains('active')), 3000, 'BIA-Ansicht');
});
