// The reporting assistant of the emergency tab in headless Chromium against the test model
// server, with R19 at scale: opening the tab (the panel lists every incident) and one draft
// (click to the request leaving the page: reporting context, chat context and retrieval), next
// to an empty event round trip.
//   node bench/melde.mjs [vorfälle]
import { startFakeOllama } from '../tests/e2e/fake-ollama.mjs';
import { launchBrowser, waitFor } from '../tests/e2e/harness.mjs';
import { benchPage } from './page.mjs';

const incidents = Number(process.argv[2] || 2000);
const fake = await startFakeOllama();
fake.delayMs = 0;
fake.tokens = ['kurz'];
const r19 = Array.from({ length: incidents }, (_, i) => [`VF-2026-${String(i + 1).padStart(4, '0')}`, '03.02.2026, 07:40 Uhr',
  'Service-Desk', `Verschlüsselung von Dateiablagen am Standort ${i % 9} nach Phishing-Mail mit schädlichem Anhang; Ausbreitung gestoppt`,
  'erheblich', 'Dateiserver, ERP', 'Netz getrennt, Konten gesperrt', 'noch unbekannt', 'Topmgmt', '', '', '', '', 'offen']);
const chrome = await launchBrowser();
try {
  const record = JSON.stringify({ register: { reg_19: r19 }, settings: { datasetVersion: 3, ki: { base: fake.base } } });
  const page = await benchPage(chrome, record);
  await page.click('[data-tab="ki"]');
  await page.click('[data-kitest]');  // the start-up check ran before the record was loaded
  await waitFor(() => page.$('#kiInput').then(Boolean), 10000, 'Verbunden');
  const roundTrip = await page.evaluate(() => window.benchTiming.roundTrip());
  const median = (xs) => [...xs].sort((a, b) => a[0] - b[0])[Math.floor(xs.length / 2)];
  const open = [];
  for (let i = 0; i < 5; i++) {
    await page.click('[data-tab="ki"]');
    open.push(await page.evaluate(() => window.benchTiming.timed(() => document.querySelector('[data-tab="notfall"]').click())));
  }
  const options = await page.$$eval('#nfKiIncident option', (o) => o.length);
  const draft = [];
  for (let i = 0; i < 5; i++) {
    await page.click('[data-tab="notfall"]');
    await page.select('#nfKiIncident', String(incidents - 1));
    const n = fake.log.length;
    draft.push(await page.evaluate(() => window.benchTiming.timed(() => document.querySelector('[data-nfkirun="draft"]').click())));
    await waitFor(() => fake.log.length > n && page.$('[data-kiabort]').then((b) => !b), 30000, 'Entwurf');
  }
  const f = (v) => v.toFixed(2).padStart(8);
  const line = (name, [work, painted]) =>
    console.log(`${name}: ${f(work)} ms ${(work / roundTrip).toFixed(0).padStart(5)} ×; bis Frame ${f(painted)} ms`);
  console.log(`R19 mit ${incidents} Vorfällen (${options - 1} in der Auswahl)`);
  console.log(`leerer Ereignis-Umlauf ${roundTrip.toFixed(3)} ms (Mittel aus 500)`);
  line('Reiter „Notfall“ öffnen (Median aus 5)', median(open));
  line('„Meldung entwerfen“ bis Anfrage (Median aus 5)', median(draft));
} finally {
  await chrome.close();
  await fake.close();
}
