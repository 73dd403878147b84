// Save and load of a large record in the page, next to JSON.stringify / JSON.parse of the
// same record in the same page, and the memory 50 undo steps hold relative to the record.
//   node bench/state.mjs [repeats]
import { pathToFileURL } from 'node:url';
import { launchBrowser, pageFile, waitFor } from '../tests/e2e/harness.mjs';

const repeats = Number(process.argv[2] || 5);
const chrome = await launchBrowser();
try {
  const page = await chrome.browser.newPage();
  await page.goto(`${pathToFileURL(pageFile).href}?bench=1`);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
  const result = await page.evaluate((repeats) => {
    // 351 filled assessments, 5,000 register rows, 85 working copies, 20 MB of images.
    const pad = (s, n) => s.repeat(Math.ceil(n / s.length)).slice(0, n);
    const img = 'data:image/jpeg;base64,' + pad('/9j/4AAQSkZJRgABAQAAAQABAAD', 1024 * 1024);
    const assessments = {};
    for (let i = 0; i < 351; i++) {
      assessments[`VdS10100-X-${i}`] = {
        status: ['Offen', 'In Arbeit', 'Erfüllt', 'Teilweise'][i % 4],
        kommentar: pad('Umsetzung mit IT-Leitung abgestimmt; Nachweis im DMS. ', 300),
        evidenz: pad('Richtlinie KVT-ISMS-RL-06 v1.0, Restore-Test 03/2026. ', 400),
        evAttach: i < 20 ? [{ type: 'img', data: img, name: `screenshot-${i}.jpg` }] : [],
        evLinks: [{ url: 'https://intranet.example/isms', label: 'ISMS-Portal' }],
      };
    }
    const register = {};
    for (let r = 1; r <= 32; r++) {
      const rows = [];
      for (let k = 0; k < Math.round(5000 / 32); k++) rows.push(['Eintrag ' + k, 'Verantwortlich: ISB', '15.12.2026', pad('Beschreibung ', 80), 'aktiv']);
      register['reg_' + r] = rows;
    }
    const docs = {};
    for (let d = 0; d < 85; d++) docs[`doc-${d}.md`] = { html: '<h1>Richtlinie</h1>' + pad('<p>Regelungstext mit Pflichten und Zuständigkeiten.</p>', 12000), updated: '2026-12-15T10:00:00.000Z' };
    const record = { assessments, register, docs, docMeta: {}, customDocs: [], bia: {}, riskControls: {}, riskNis2: {},
      lieferanten: [], lieferantenAssessments: {}, auditLog: [], settings: { group: 'vds' } };
    const text = JSON.stringify(record);
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const time = (fn) => { const t = performance.now(); fn(); return performance.now() - t; };
    const load = [], parse = [], save = [], stringify = [];
    for (let i = 0; i < repeats; i++) {
      parse.push(time(() => JSON.parse(text)));
      load.push(time(() => window.meridalBench.load(text)));
      stringify.push(time(() => { const s = JSON.stringify(record); try { localStorage.setItem('bench', s); } catch { /* full */ } }));
      save.push(time(() => window.meridalBench.save()));
    }
    localStorage.removeItem('bench');
    const held = window.meridalBench.undo(50);
    return { mb: text.length / 1e6, load: median(load), parse: median(parse), save: median(save), stringify: median(stringify), held };
  }, repeats);
  console.log(`Datensatz: ${result.mb.toFixed(1)} MB JSON`);
  console.log(`Laden (parse + normalisieren):   ${result.load.toFixed(0)} ms  | JSON.parse ${result.parse.toFixed(0)} ms  | Verhältnis ${(result.load / result.parse).toFixed(2)}`);
  console.log(`Speichern (serialisieren + schreiben): ${result.save.toFixed(0)} ms  | JSON.stringify + setItem ${result.stringify.toFixed(0)} ms  | Verhältnis ${(result.save / result.stringify).toFixed(2)}`);
  console.log(`50 Undo-Schritte halten ${(result.held / 1e6).toFixed(1)} MB = ${(result.held / (result.mb * 1e6)).toFixed(1)} × Datensatzgröße`);
} finally {
  await chrome.close();
}
