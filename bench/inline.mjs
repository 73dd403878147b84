// Inline "KI-Vorschlag" in headless Chromium against the test model server: the click on a
// requirement card to the request leaving the page (prompt, context and retrieval over 351
// commented requirements and R9 with 5,000 rows) and the cost per line streamed into the panel,
// next to an empty event round trip.
//   node bench/inline.mjs [zeilen]
import { readFileSync } from 'node:fs';
import { startFakeOllama } from '../tests/e2e/fake-ollama.mjs';
import { launchBrowser, sleep, waitFor } from '../tests/e2e/harness.mjs';
import { benchPage } from './page.mjs';

const lines = Number(process.argv[2] || 2000);
const fake = await startFakeOllama();
const r9 = Array.from({ length: 5000 }, (_, i) => [`RI-${i + 1}`, `Ausfall der Datensicherung am Standort ${i % 7}`,
  'Technik', '3', '4', '12', 'hoch', 'Backup-Konzept überarbeiten', 'IT-Leitung', 'offen']);
const assessments = {};
const chrome = await launchBrowser();
try {
  const ids = [...new Set(readFileSync(new URL('../data/requirements/anforderungen.cpp', import.meta.url), 'utf8')
    .match(/"VdS10100-[A-Z0-9.]+-[0-9]+"/g).map((m) => m.slice(1, -1)))];
  for (const id of ids.slice(0, 351)) assessments[id] = { status: 'Teilweise', kommentar: 'Backup und Wiederherstellung werden quartalsweise geprüft; Lücken im Notfallhandbuch.' };
  const record = JSON.stringify({ assessments, register: { reg_9: r9 }, settings: { datasetVersion: 3, ki: { base: fake.base } } });
  const page = await benchPage(chrome, record);
  await page.click('[data-tab="ki"]');
  // The start-up check ran before the record was loaded; the tab's own check may redraw it.
  await waitFor(async () => {
    if (await page.$('#kiInput')) return true;
    await page.click('[data-kitest]').catch(() => {});
    await sleep(300);
    return false;
  }, 10000, 'Verbunden');
  await page.click('[data-tab="anforderungen"]');
  await page.click('#view-anforderungen [data-grptoggle="0"]');
  await waitFor(() => page.$('#view-anforderungen [data-kiinl]').then(Boolean), 10000, 'KI-Vorschlag');
  const roundTrip = await page.evaluate(() => window.benchTiming.roundTrip());
  const click = () => page.evaluate(() => window.benchTiming.timed(() => document.querySelector('#view-anforderungen [data-kiinl]').click()));
  const done = () => waitFor(() => page.$('#view-anforderungen .ki-inline-edit').then(Boolean), 60000, 'Entwurf');
  const discard = () => page.click('#view-anforderungen [data-kiinlclose]');
  fake.delayMs = 0;
  fake.tokens = ['kurz'];
  const times = [];
  for (let i = 0; i < 5; i++) {
    times.push(await click());
    await done();
    await discard();
  }
  times.sort((a, b) => a[0] - b[0]);
  fake.tokens = Array.from({ length: lines }, (_, i) => `Zeile ${i} `);
  const t0 = Date.now();
  await click();
  await done();
  const perLine = (Date.now() - t0) / lines;
  const f = (v) => v.toFixed(2).padStart(8);
  console.log(`${Object.keys(assessments).length} kommentierte Anforderungen, R9 mit ${r9.length} Zeilen`);
  console.log(`leerer Ereignis-Umlauf ${roundTrip.toFixed(3)} ms (Mittel aus 500)`);
  console.log(`KI-Vorschlag (Klick bis Anfrage, Median aus 5): ${f(times[2][0])} ms ${(times[2][0] / roundTrip).toFixed(0)} ×; bis Frame ${f(times[2][1])} ms`);
  console.log(`je gestreamter Zeile ins Feld (${lines} Zeilen): ${f(perLine)} ms`);
} finally {
  await chrome.close();
  await fake.close();
}
