// The assistant in the desktop window: the page at app://meridal reaches a model server on a
// random local port (the page's policy allows any port on this machine) and streams its answer.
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

test('a changed base address on a random port connects and the chat streams', async () => {
  const { page } = host;
  await page.click('[data-tab="ki"]');
  await page.waitForSelector('#view-ki [data-kiset="base"]');
  await page.click('[data-kiset="base"]', { clickCount: 3 });
  await page.keyboard.type(fake.base);
  await page.keyboard.press('Tab');
  await page.click('[data-kitest]');
  await waitFor(() => page.$('#kiInput').then(Boolean), 10000, 'Verbunden');
  assert.ok(fake.log.some((e) => e.path === '/api/tags'));
  await page.type('#kiInput', 'Welche Fristen gelten für Meldungen?');
  await page.click('[data-kisend]');
  await waitFor(() => page.$$eval('#view-ki .ki-answer .ki-text', (els) => els.at(-1)?.textContent === 'Ein Entwurf für Sie.'
    && !document.querySelector('[data-kiabort]')), 10000, 'Antwort');
  if (shotDir) await page.screenshot({ path: `${shotDir}/host-assistant.png` });
});

test('the emergency tab drafts a report in the desktop window', async () => {
  const { page } = host;
  const chats = () => fake.log.filter((e) => e.path === '/api/chat').length;
  const answers = () => page.$$eval('#view-ki .ki-answer .ki-text', (els) => els.length);
  await page.click('[data-tab="notfall"]');
  await page.waitForSelector('#nfKiPanel [data-nfkirun="draft"]', { timeout: 5000 });
  if (shotDir) await page.screenshot({ path: `${shotDir}/host-melde-panel.png` });
  const n = chats();
  const a = await answers();
  await page.click('[data-nfkirun="draft"]');
  await waitFor(async () => {
    const texts = await page.$$eval('#view-ki .ki-answer .ki-text', (els) => els.map((e) => e.textContent));
    return texts.length === a + 1 && texts.at(-1) === 'Ein Entwurf für Sie.' && !(await page.$('[data-kiabort]'));
  }, 10000, 'Entwurf');
  assert.equal(chats(), n + 1);
  const body = JSON.parse(fake.log.filter((e) => e.path === '/api/chat').at(-1).body);
  assert.ok(body.messages.at(-1).content.includes('AUSGEWÄHLTER DATENSATZ (Melde-Assistent — generischer Entwurf):'));
});
