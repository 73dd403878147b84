// The assistant in headless Chromium against the test model server: one send (click to the
// request leaving the page: context, retrieval over 351 commented requirements and R9 with
// 5,000 rows) and the cost per streamed line at 2 and 200 history messages, next to an empty
// event round trip.
//   node bench/assistant.mjs [zeilen]
import { readFileSync } from 'node:fs';
import { startFakeOllama } from '../tests/e2e/fake-ollama.mjs';
import { launchBrowser, waitFor } from '../tests/e2e/harness.mjs';
import { benchPage } from './page.mjs';

const lines = Number(process.argv[2] || 2000);
const fake = await startFakeOllama();
const r9 = Array.from({ length: 5000 }, (_, i) => [`RI-${i + 1}`, `Ausfall der Datensicherung am Standort ${i % 7}`,
  'Technik', '3', '4', '12', 'hoch', 'Backup-Konzept überarbeiten', 'IT-Leitung', 'offen']);
const assessments = {};
const chrome = await launchBrowser();
try {
  // The catalogue's requirement ids, read from its source table.
  const ids = [...new Set(readFileSync(new URL('../data/requirements/anforderungen.cpp', import.meta.url), 'utf8')
    .match(/"VdS10100-[A-Z0-9.]+-[0-9]+"/g).map((m) => m.slice(1, -1)))];
  for (const id of ids.slice(0, 351)) assessments[id] = { status: 'Teilweise', kommentar: 'Backup und Wiederherstellung werden quartalsweise geprüft; Lücken im Notfallhandbuch.' };
  const record = JSON.stringify({ assessments, register: { reg_9: r9 }, settings: { datasetVersion: 3, ki: { base: fake.base } } });
  const page = await benchPage(chrome, record);
  await page.click('[data-tab="ki"]');
  await page.click('[data-kitest]');  // the start-up check ran before the record was loaded
  await waitFor(() => page.$('#kiInput').then(Boolean), 10000, 'Verbunden');
  const roundTrip = await page.evaluate(() => window.benchTiming.roundTrip());
  const send = async (q) => page.evaluate(async (text) => {
    const input = document.querySelector('#kiInput');
    input.value = text;
    input.dispatchEvent(new Event('input', { bubbles: true }));
    return window.benchTiming.timed(() => document.querySelector('[data-kisend]').click());
  }, q);
  const done = () => waitFor(() => page.$('[data-kiabort]').then((b) => !b), 60000, 'Antwort');
  fake.delayMs = 0;
  fake.tokens = ['kurz'];
  const sendTimes = [];
  for (let i = 0; i < 5; i++) {
    sendTimes.push(await send('Wie steht es um Backup und Wiederherstellung im Risikoregister?'));
    await done();
  }
  sendTimes.sort((a, b) => a[0] - b[0]);
  const perLine = async () => {
    fake.tokens = Array.from({ length: lines }, (_, i) => `Zeile ${i} `);
    const t0 = Date.now();
    await send('Lange Antwort');
    await done();
    return (Date.now() - t0) / lines;
  };
  await page.click('[data-kiclear]');
  await page.click('[data-confirm="ok"]').catch(() => {});
  const short = await perLine();
  fake.tokens = ['k'];
  for (let i = 0; i < 99; i++) { await send(`Frage ${i}`); await done(); }
  const long = await perLine();
  const f = (v) => v.toFixed(2).padStart(8);
  console.log(`${Object.keys(assessments).length} kommentierte Anforderungen, R9 mit ${r9.length} Zeilen`);
  console.log(`leerer Ereignis-Umlauf ${roundTrip.toFixed(3)} ms (Mittel aus 500)`);
  console.log(`Senden (Klick bis Anfrage, Median aus 5): ${f(sendTimes[2][0])} ms ${(sendTimes[2][0] / roundTrip).toFixed(0)} ×; bis Frame ${f(sendTimes[2][1])} ms`);
  console.log(`je gestreamter Zeile (${lines} Zeilen), kurzer Verlauf: ${f(short)} ms; nach 200 Nachrichten: ${f(long)} ms`);
} finally {
  await chrome.close();
  await fake.close();
}
