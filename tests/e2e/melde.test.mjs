// The reporting assistant of the emergency tab against the fake model server.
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

const openNotfall = async () => {
  await page.click('[data-tab="notfall"]');
  await page.waitForSelector('#view-notfall .nf-page');
};
const lastAnswer = () => page.$$eval('#view-ki .ki-answer .ki-text', (els) => (els.length ? els[els.length - 1].textContent : null));
const chats = () => fake.log.filter((e) => e.path === '/api/chat');

before(async () => {
  fake = await startFakeOllama();
  ({ page, close: closePage } = await openAppPage());
  await seedKiBase(page);
});
after(async () => {
  await closePage();
  await fake.close();
});

test('without a model server the emergency tab shows no assistant', async () => {
  // the first page asked no server: the state is unknown, so no AI control shows
  await openNotfall();
  assert.equal(await page.$('#nfKiPanel'), null);
  assert.equal(await page.$$eval('#view-notfall [data-nfkirun]', (b) => b.length), 0);
});

test('with the server: the panel lists R19, a draft with an incident streams into the AI chat', async () => {
  await restartWithBase(page, fake.base);
  await waitFor(() => fake.log.length >= 1, 10000, 'Start-Abfrage');
  await openNotfall();
  await page.waitForSelector('#nfKiPanel', { timeout: 5000 });
  const panel = await page.$eval('#nfKiPanel', (el) => el.textContent);
  assert.match(panel, /✨ NIS-2-\/DSGVO-Meldung entwerfen \(KI\)/);
  assert.match(panel, /KI-Entwurf — vor Versand fachlich\/juristisch prüfen; Fristen eigenverantwortlich einhalten\. Keine Rechtsberatung\./);
  // between the intro and section A
  const order = await page.$$eval('#view-notfall .nf-page > *', (els) => els.map((e) => e.className));
  assert.ok(order.indexOf('nf-ki-slot') === order.indexOf('card nf-intro') + 1, order.join(' / '));
  const options = await page.$$eval('#nfKiIncident option', (o) => o.map((x) => [x.value, x.textContent]));
  assert.deepEqual(options[0], ['', '— ohne Vorfallsbezug (generischer Entwurf mit Platzhaltern) —']);
  assert.ok(options.length > 1, 'the example incidents of R19');
  const [value, label] = options[1];
  assert.match(value, /^\d+$/);
  const id = label.split(' — ')[0];
  assert.ok([...label.split(' — ')[1]].length <= 61, label);
  await page.select('#nfKiIncident', value);
  if (shots) {
    const box = await page.$('#nfKiPanel');
    await box.scrollIntoView();
    await page.screenshot({ path: `${shots}/melde-panel.png` });
  }

  const before = await page.evaluate((k) => localStorage.getItem(k), KEY);
  await page.click('[data-nfkirun="draft"]');
  await page.waitForSelector('#view-ki .ki-answer', { timeout: 5000 });
  assert.equal(await page.$eval('[data-tab="ki"]', (el) => el.classList.contains('active')), true);
  await waitFor(async () => (await lastAnswer()) === 'Ein Entwurf für Sie.' && !(await page.$('#view-ki [data-kiabort]')), 5000, 'Entwurf');
  assert.equal(chats().length, 1, 'one request');
  const user = JSON.parse(chats()[0].body).messages.at(-1).content;
  assert.ok(user.includes('AUSGEWÄHLTER DATENSATZ (Melde-Assistent — Vorfall R19):'), user.slice(0, 300));
  assert.ok(user.includes(`Vorfall-ID: ${id}`));
  assert.ok(user.includes('FRAGE:\nDu unterstützt bei der Erstellung von Meldungen'));
  const sources = await page.$$eval('#view-ki .ki-answer:last-child .ki-src', (b) => b.map((x) => x.textContent));
  assert.deepEqual(sources.slice(0, 3), ['Melde-Assistent — Vorfall R19', 'Stammdaten', `Vorfallsregister R19 · ${id}`]);
  assert.equal(await page.evaluate((k) => localStorage.getItem(k), KEY), before, 'the record stays as it was');
  if (shots) { await sleep(800); await page.screenshot({ path: `${shots}/melde-chat.png` }); }

  // the duty check without an incident
  await openNotfall();
  await page.select('#nfKiIncident', '');
  await page.click('[data-nfkirun="check"]');
  await waitFor(() => chats().length === 2, 5000, 'Prüfung');
  const check = JSON.parse(chats()[1].body).messages.at(-1).content;
  assert.ok(check.includes('AUSGEWÄHLTER DATENSATZ (Meldepflicht-Prüfung):'));
  assert.ok(check.includes('(kein konkreter Vorfall aus R19 gewählt)'));
  await waitFor(async () => !(await page.$('#view-ki [data-kiabort]')), 5000, 'Antwort');
});
