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
const toast = () => page.$eval('#toast', (el) => el.textContent);
const record = () => page.evaluate((k) => localStorage.getItem(k), KEY);

const openTab = async () => {
  await page.click('[data-tab="ki"]');
  await page.waitForSelector('#view-ki .ki-view');
};
const lastAnswer = () => page.$$eval('#view-ki .ki-answer .ki-text', (els) => (els.length ? els[els.length - 1].textContent : null));
const busy = () => page.$('#view-ki [data-kiabort]').then((b) => !!b);

before(async () => {
  fake = await startFakeOllama();
  ({ page, close: closePage } = await openAppPage());
  await seedKiBase(page);
  await restartWithBase(page, fake.base);
});
after(async () => {
  await closePage();
  await fake.close();
});

test('one model list request at start, then the chat streams an answer without touching the record', async () => {
  await waitFor(() => fake.log.length >= 1, 5000, 'Start-Abfrage');
  await sleep(300);
  assert.deepEqual(fake.log.map((e) => `${e.method} ${e.path}`), ['GET /api/tags']);
  await openTab();
  await sleep(200);
  assert.equal(fake.log.length, 1, 'showing the tab asks nothing once the state is known');
  const options = await page.$$eval('#view-ki [data-kiset="model"] option', (o) => o.map((x) => x.textContent));
  assert.deepEqual(options, ['korvant-nis2', 'llama3:8b']);
  const before = await record();
  await page.type('#kiInput', 'Wie sichern wir unsere Backups?');
  await page.click('[data-kisend]');
  await waitFor(async () => (await lastAnswer()) === 'Ein Entwurf für Sie.' && !(await busy()), 5000, 'Antwort');
  const chat = fake.log.find((e) => e.path === '/api/chat');
  const body = JSON.parse(chat.body);
  assert.equal(body.stream, true);
  assert.equal(body.model, 'korvant-nis2');
  assert.match(body.messages.at(-1).content, /FRAGE:\nWie sichern wir unsere Backups\?$/);
  assert.match(body.messages.at(-1).content, /Backup/);
  assert.ok(await page.$('#view-ki .ki-answer .ki-src'), 'sources under the answer');
  assert.equal(await record(), before);
  if (shots) await page.screenshot({ path: `${shots}/assistant-chat.png`, fullPage: true });
});

test('an answer with markup stays text; a split "ä" arrives whole; junk lines are skipped', async () => {
  fake.tokens = ['<img src=x onerror="window.kiHacked=1">', '<button data-menu="instantnis2">x</button>', '</textarea>'];
  fake.mode = 'garbage';
  await page.type('#kiInput', 'Test');
  await page.click('[data-kisend]');
  await waitFor(async () => !(await busy()), 5000, 'Antwort');
  assert.equal(await lastAnswer(), fake.tokens.join(''));
  assert.equal(await page.evaluate(() => window.kiHacked), undefined);
  assert.equal(await page.$$eval('#view-ki img, #view-ki [data-menu]', (e) => e.length), 0);
  fake.mode = 'splitutf8';
  fake.tokens = [' Ende'];
  await page.type('#kiInput', 'Umlaute');
  await page.click('[data-kisend]');
  await waitFor(async () => !(await busy()), 5000, 'Antwort');
  assert.equal(await lastAnswer(), 'Größe ä Ende');
  fake.mode = 'ok';
});

test('abort: the server sees the connection close, the answer says so', async () => {
  fake.mode = 'slow';
  fake.tokens = ['spät'];
  const n = fake.log.length;
  await page.type('#kiInput', 'Bitte abbrechen');
  await page.click('[data-kisend]');
  await waitFor(() => fake.log.length > n, 3000, 'Anfrage');
  await page.click('[data-kiabort]');
  await waitFor(() => fake.log.at(-1).closedEarly, 3000, 'Abbruch beim Server');
  assert.equal(await lastAnswer(), 'Abgebrochen.');
  await sleep(1700);
  assert.equal(await lastAnswer(), 'Abgebrochen.');
  fake.mode = 'ok';
});

test('a server that breaks off keeps the half answer', async () => {
  fake.mode = 'destroy';
  fake.tokens = ['Halbe ', 'Antwort'];
  await page.type('#kiInput', 'Abbruch durch den Server');
  await page.click('[data-kisend]');
  await waitFor(async () => !(await busy()), 5000, 'Ende');
  assert.equal(await lastAnswer(), 'Halbe ');
  fake.mode = 'ok';
  fake.tokens = ['Ein ', 'Entwurf ', 'für Sie.'];
});

test('a foreign base sends nothing; a dead server leaves no AI controls and the German message', async () => {
  const n = fake.log.length;
  await page.click('#view-ki .ki-settings summary');  // collapsed while connected
  await page.click('[data-kiset="base"]', { clickCount: 3 });
  await page.keyboard.type('http://example.org:11434/');
  await page.keyboard.press('Tab');
  await waitFor(async () => (await toast()).includes('Basis-URL muss auf diesem Rechner liegen (localhost/127.0.0.1)'), 3000,
    'Meldung').catch(async (e) => { throw new Error(`${e.message}: ${await toast()}`); });
  await page.click('[data-kitest]');
  await sleep(300);
  assert.equal(fake.log.length, n, 'no request for a foreign address');
  assert.ok(await page.$('#view-ki .ki-offline'));

  // a refused port: off, the tab tells how to start the model server
  await restartWithBase(page, 'http://127.0.0.1:9');
  await openTab();
  await waitFor(() => page.$('#view-ki .ki-offline').then(Boolean), 10000, 'Offline-Hinweis');
  const text = await page.$eval('#view-ki', (el) => el.textContent);
  assert.match(text, /Lokales KI-Modell nicht gefunden\./);
  assert.match(text, /KI-Funktionen sind derzeit inaktiv/);
  assert.equal(await page.$('#kiInput'), null);
  if (shots) await page.screenshot({ path: `${shots}/assistant-offline.png`, fullPage: true });

  // a server that refuses CORS counts as absent
  fake.mode = 'nocors';
  await restartWithBase(page, fake.base);
  await openTab();
  await waitFor(() => page.$('#view-ki .ki-offline').then(Boolean), 10000, 'ohne CORS');
  fake.mode = 'ok';
});
