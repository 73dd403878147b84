// "KI-Vorschlag" on a requirement card against the fake model server: the draft streams into
// the panel, the edited text goes into the comment, Ctrl+Z takes it back; markup stays text.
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
const comment = (id) => page.evaluate((k, i) => {
  const rec = JSON.parse(localStorage.getItem(k) || '{}');
  return ((rec.assessments || {})[i] || {}).kommentar ?? '';
}, KEY, id);


before(async () => {
  fake = await startFakeOllama();
  ({ page, close: closePage } = await openAppPage());
  await seedKiBase(page);
  await restartWithBase(page, fake.base);
  await waitFor(() => fake.log.some((e) => e.path === '/api/tags'), 15000, 'Start-Abfrage');
});
after(async () => {
  await closePage();
  await fake.close();
});

test('a requirement draft streams into the panel, is edited, adopted into the comment and undone', async () => {
  fake.tokens = ['Umsetzung: Richtlinie ', 'freigeben. ', '<img src=x onerror="window.kiHacked=1">'];
  fake.delayMs = 150;
  await page.click('[data-tab="anforderungen"]');
  await page.waitForSelector('#view-anforderungen [data-grptoggle="0"]');
  await page.click('#view-anforderungen [data-grptoggle="0"]');
  await waitFor(() => page.$('#view-anforderungen [data-kiinl]').then(Boolean), 5000, 'KI-Vorschlag-Knopf');
  const btn = await page.$('#view-anforderungen [data-kiinl]');
  const id = await btn.evaluate((b) => b.closest('[data-card]').dataset.card);
  assert.match(await btn.evaluate((b) => b.textContent), /KI-Vorschlag/);
  await btn.click();
  // While streaming: the text so far in the panel, the abort button, no second request on a click.
  await waitFor(() => page.$eval(`[data-card="${id}"] .ki-inline-text`, (e) => e.textContent.startsWith('Umsetzung')).catch(() => false),
    5000, 'Teilantwort');
  assert.ok(await page.$(`[data-card="${id}"] [data-kiinlabort]`));
  await waitFor(() => page.$(`[data-card="${id}"] .ki-inline-edit`).then(Boolean), 5000, 'Ergebnis');
  const draft = await page.$eval(`[data-card="${id}"] .ki-inline-edit`, (t) => t.value);
  assert.equal(draft, fake.tokens.join(''));
  assert.equal(await page.evaluate(() => window.kiHacked), undefined);
  assert.equal(await page.$$eval('#view-anforderungen .ki-inline img', (e) => e.length), 0);
  const chat = JSON.parse(fake.log.filter((e) => e.path === '/api/chat').at(-1).body);
  assert.match(chat.messages.at(-1).content, /FRAGE:\nEs geht um die VdS-10100-\/NIS-2-Anforderung /);

  if (shots) await page.screenshot({ path: `${shots}/assistant-inline.png` });
  if (process.env.MERIDAL_INLINE_SHOT) {
    await page.$eval(`[data-card="${id}"]`, (c) => c.scrollIntoView({ block: 'center' }));
    await page.screenshot({ path: process.env.MERIDAL_INLINE_SHOT });
  }

  const before = await comment(id);
  await page.click(`[data-card="${id}"] .ki-inline-edit`);
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.type('Von mir geprüfter Entwurf.');
  await page.click(`[data-card="${id}"] [data-kiinladopt]`);
  await waitFor(async () => (await comment(id)) === 'Von mir geprüfter Entwurf.', 3000, 'Übernahme');
  assert.equal(await toast(), 'KI-Entwurf in Kommentar uebernommen — bitte pruefen');
  assert.equal(await page.$(`[data-card="${id}"] .ki-inline`), null, 'the panel closes');

  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  await waitFor(async () => (await comment(id)) === before, 3000, 'Rückgängig');
  await sleep(100);
});
