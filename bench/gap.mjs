// The gap analysis in headless Chromium against the test model server: the click on
// "📊 Gap-Analyse starten" to the request leaving the page (the snapshot over all registers,
// the state summary, the context with retrieval) with 351 commented requirements, R9 and R10
// with 5,000 rows each, 300 suppliers and 85 adopted documents, next to an empty event round trip.
//   node bench/gap.mjs [zeilen]
import { readFileSync } from 'node:fs';
import { startFakeOllama } from '../tests/e2e/fake-ollama.mjs';
import { launchBrowser, waitFor } from '../tests/e2e/harness.mjs';
import { benchPage } from './page.mjs';

const rows = Number(process.argv[2] || 5000);
const fake = await startFakeOllama();
const pad = (n) => String(n).padStart(2, '0');
const date = (i) => `${pad(1 + (i % 28))}.${pad(1 + (i % 12))}.20${25 + (i % 3)}`;
const r9 = Array.from({ length: rows }, (_, i) => [`RI-${i + 1}`, `Standort ${i % 7}`, `Ausfall der Datensicherung ${i}`, '',
  i % 3 ? 'mittel' : 'hoch', 'hoch', '', 'IT-Leitung', 'reduzieren', i % 2 ? '[Maßnahme]' : 'Backup-Konzept überarbeiten',
  'offen', 'mittel', '', '', date(i)]);
const r10 = Array.from({ length: rows }, (_, i) => [`RI-${i + 1}`, 'Ausfall der Datensicherung', `Wiederherstellung testen ${i}`,
  'IT-Leitung', date(i + 5), i % 4 ? 'in Umsetzung' : 'erledigt']);
const r27 = Array.from({ length: 300 }, (_, i) => [`Lieferant ${i + 1} GmbH`, 'Vertrieb', 'Cloud-Dienst', 'hoch']);
const chrome = await launchBrowser();
try {
  const ids = [...new Set(readFileSync(new URL('../data/requirements/anforderungen.cpp', import.meta.url), 'utf8')
    .match(/"VdS10100-[A-Z0-9.]+-[0-9]+"/g).map((m) => m.slice(1, -1)))];
  const assessments = {};
  for (const id of ids.slice(0, 351)) assessments[id] = { status: 'Teilweise', kommentar: 'Backup und Wiederherstellung werden quartalsweise geprüft; Lücken im Notfallhandbuch.' };
  const files = [...readFileSync(new URL('../data/documents/bibliothek.tsv', import.meta.url), 'utf8').split('\n')]
    .slice(1).map((l) => l.split('\t')[1]).filter(Boolean);
  const docs = Object.fromEntries(files.map((f) => [f, { html: '<h1>Entwurf</h1><p>Text</p>', updated: '2025-12-01T10:00:00.000Z' }]));
  const record = JSON.stringify({ assessments, docs, register: { reg_9: r9, reg_10: r10, reg_27: r27 },
    settings: { datasetVersion: 3, ki: { base: fake.base } } });
  const page = await benchPage(chrome, record);
  await page.click('[data-tab="ki"]');
  await page.click('[data-kitest]');  // the start-up check ran before the record was loaded
  await waitFor(() => page.$('[data-kigap]').then(Boolean), 10000, 'Verbunden');
  const roundTrip = await page.evaluate(() => window.benchTiming.roundTrip());
  fake.delayMs = 0;
  fake.tokens = ['kurz'];
  const done = () => waitFor(() => page.$('[data-kiabort]').then((b) => !b), 60000, 'Antwort');
  const times = [];
  for (let i = 0; i < 5; i++) {
    await page.evaluate(() => { const b = document.querySelector('[data-kiclear]'); if (b) b.click(); });
    await page.click('[data-confirm="ok"]').catch(() => {});
    times.push(await page.evaluate(() => window.benchTiming.timed(() => document.querySelector('[data-kigap]').click())));
    await done();
  }
  times.sort((a, b) => a[0] - b[0]);
  // The same data through an ordinary question: what the snapshot adds.
  const plain = [];
  for (let i = 0; i < 5; i++) {
    plain.push(await page.evaluate(() => {
      const input = document.querySelector('#kiInput');
      input.value = 'Wie steht es um Backup und Wiederherstellung im Risikoregister?';
      input.dispatchEvent(new Event('input', { bubbles: true }));
      return window.benchTiming.timed(() => document.querySelector('[data-kisend]').click());
    }));
    await done();
  }
  plain.sort((a, b) => a[0] - b[0]);
  const body = JSON.parse(fake.log.filter((e) => e.path === '/api/chat').at(-6).body);
  const f = (v) => v.toFixed(2).padStart(8);
  console.log(`351 kommentierte Anforderungen, R9 und R10 mit je ${rows} Zeilen, 300 Lieferanten, ${files.length} Dokumente`);
  console.log(`leerer Ereignis-Umlauf ${roundTrip.toFixed(3)} ms (Mittel aus 500)`);
  console.log(`Gap-Analyse (Klick bis Anfrage, Median aus 5): ${f(times[2][0])} ms ${(times[2][0] / roundTrip).toFixed(0)} ×; bis Frame ${f(times[2][1])} ms`);
  console.log(`gewöhnliche Frage auf denselben Daten (Median aus 5): ${f(plain[2][0])} ms ${(plain[2][0] / roundTrip).toFixed(0)} ×`);
  console.log(`Frage ${body.messages.at(-1).content.length} Zeichen`);
} finally {
  await chrome.close();
  await fake.close();
}
