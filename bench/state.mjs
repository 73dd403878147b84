// Load and save of the record through the real transfer paths, next to JSON.parse and
// JSON.stringify + the write of the same text, for a realistic record (2 MB with a few
// evidence images) and a large one (23 MB); the memory 50 undo steps with real changes hold;
// and the desktop host's save path through the bridge next to the page's own baseline there.
//   node bench/state.mjs [repeats]            (the host part needs a display: xvfb-run -a …)
import { existsSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { hostBinary, launchBrowser, launchHost, pageFile, waitFor } from '../tests/e2e/harness.mjs';

const repeats = Number(process.argv[2] || 5);

// Runs in the page: builds a record of about `mb` megabytes with `images` evidence images.
export function makeRecord({ images, imageKb, registerRows, docs, docChars }) {
  const pad = (s, n) => s.repeat(Math.ceil(n / s.length)).slice(0, n);
  const img = 'data:image/jpeg;base64,' + pad('/9j/4AAQSkZJRgABAQAAAQABAAD', imageKb * 1024);
  const assessments = {};
  for (let i = 0; i < 351; i++) {
    assessments[`VdS10100-X-${i}`] = {
      status: ['Offen', 'In Arbeit', 'Erfüllt', 'Teilweise'][i % 4],
      kommentar: pad('Umsetzung mit IT-Leitung abgestimmt; Nachweis im DMS. ', 300),
      evidenz: pad('Richtlinie KVT-ISMS-RL-06 v1.0, Restore-Test 03/2026. ', 400),
      evAttach: i < images ? [{ type: 'img', data: img, name: `screenshot-${i}.jpg` }] : [],
      evLinks: [{ url: 'https://intranet.example/isms', label: 'ISMS-Portal' }],
    };
  }
  const register = {};
  for (let r = 1; r <= 32; r++) {
    const rows = [];
    for (let k = 0; k < Math.round(registerRows / 32); k++) rows.push(['Eintrag ' + k, 'Verantwortlich: ISB', '15.12.2026', pad('Beschreibung ', 80), 'aktiv']);
    register['reg_' + r] = rows;
  }
  const docsOut = {};
  for (let d = 0; d < docs; d++) docsOut[`doc-${d}.md`] = { html: '<h1>Richtlinie</h1>' + pad('<p>Regelungstext mit Pflichten und Zuständigkeiten.</p>', docChars), updated: '2026-12-15T10:00:00.000Z' };
  return { assessments, register, docs: docsOut, docMeta: {}, customDocs: [], bia: {}, riskControls: {}, riskNis2: {},
    lieferanten: [], lieferantenAssessments: {}, auditLog: [], settings: { group: 'vds' } };
}

export const RECORDS = [
  { name: 'realistisch', spec: { images: 3, imageKb: 420, registerRows: 640, docs: 6, docChars: 6000 } },
  { name: 'groß', spec: { images: 20, imageKb: 1024, registerRows: 5000, docs: 85, docChars: 12000 } },
];

async function inBrowser() {
  const chrome = await launchBrowser();
  try {
    const page = await chrome.browser.newPage();
    await page.goto(`${pathToFileURL(pageFile).href}?bench=1`);
    await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
    for (const { name, spec } of RECORDS) {
      const r = await page.evaluate((makeSrc, spec, repeats) => {
        const makeRecord = new Function(`return (${makeSrc})`)();
        const record = makeRecord(spec);
        const text = JSON.stringify(record);
        const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
        const time = (fn) => { const t = performance.now(); fn(); return performance.now() - t; };
        const store = (s) => { try { localStorage.setItem('bench', s); return true; } catch { localStorage.removeItem('bench'); return false; } };
        const load = [], parse = [], save = [], stringify = [], fullSave = [], strOnly = [];
        for (let i = 0; i < repeats; i++) {
          parse.push(time(() => JSON.parse(text)));
          load.push(time(() => window.meridalBench.load(text)));
          // The first save after a load makes every text anew.
          fullSave.push(time(() => window.meridalBench.saveUnstored()));
          strOnly.push(time(() => JSON.stringify(record)));
        }
        // Both sides replace a stored value of the record's size, as every save does. A record
        // over the storage quota cannot be stored by either: both are then timed up to the text
        // that would be stored (the core's made and decoded in the page), never a failing write.
        const fits = store(text);
        const saveNow = fits ? () => window.meridalBench.save() : () => window.meridalBench.saveUnstored();
        let saved = true;
        window.meridalBench.load(text);
        saveNow();
        for (let i = 0; i < repeats; i++) {
          // The baseline changes the record too: storage skips a write of the value it holds.
          const first = record.assessments[Object.keys(record.assessments)[0]];
          first.kommentar = `Geändert ${i}`;
          stringify.push(time(() => { if (fits) store(JSON.stringify(record)); else JSON.stringify(record); }));
          // The save that follows a click: one requirement record changed.
          save.push(time(() => { saved = saveNow() && saved; }));
        }
        localStorage.removeItem('bench');
        window.meridalBench.load(text);
        // Fifty changes, each its own entry as a click is; the first after the load makes all texts.
        const steps = [];
        let held = 0;
        for (let i = 0; i < 50; i++) steps.push(time(() => { held = window.meridalBench.undo(1); }));
        localStorage.clear();
        return { mb: text.length / 1e6, load: median(load), parse: median(parse), save: median(save), fullSave: median(fullSave), strOnly: median(strOnly),
          stringify: median(stringify), fits, saved: saved === true, held, step: median(steps), firstStep: steps[0] };
      }, makeRecord.toString(), spec, repeats);
      console.log(`Browser, Datensatz ${name}: ${r.mb.toFixed(1)} MB JSON${r.fits ? '' : ' (über dem Speicherkontingent: beide Seiten ohne das Schreiben, bis zum fertigen Text)'}`);
      console.log(`  Laden (Übergabe + parse + normalisieren): ${r.load.toFixed(1)} ms | JSON.parse ${r.parse.toFixed(1)} ms | Verhältnis ${(r.load / r.parse).toFixed(2)}`);
      const base = `JSON.stringify${r.fits ? ' + setItem' : ''} ${r.stringify.toFixed(1)} ms`;
      const same = r.saved ? '' : ' (Speichern gescheitert!)';
      console.log(`  Speichern nach einer Änderung (Text + Speicherkopie): ${r.save.toFixed(1)} ms | ${base} | Verhältnis ${(r.save / r.stringify).toFixed(2)}${same}`);
      console.log(`  erstes Speichern nach dem Laden (alle Texte neu, ohne Schreiben): ${r.fullSave.toFixed(1)} ms | JSON.stringify ${r.strOnly.toFixed(1)} ms | Verhältnis ${(r.fullSave / r.strOnly).toFixed(2)}`);
      console.log(`  50 Undo-Schritte mit echten Änderungen halten ${(r.held / 1e6).toFixed(1)} MB = ${(r.held / (r.mb * 1e6)).toFixed(2)} × Datensatzgröße; Schnappschuss vor einer Änderung ${r.step.toFixed(2)} ms (Median; der erste nach dem Laden ${r.firstStep.toFixed(1)} ms)`);
    }
  } finally {
    await chrome.close();
  }
}

// The desktop host: the core's save until save_db confirmed, next to JSON.stringify and
// save_db of the same text called by the page itself.
async function inHost() {
  if (!existsSync(hostBinary) || !process.env.DISPLAY) {
    console.log('Desktop-Programm: übersprungen (kein gebautes Programm oder keine Anzeige; mit xvfb-run -a starten)');
    return;
  }
  const host = await launchHost();
  try {
    await waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
    await host.page.goto('app://meridal/index.html?bench=1');
    await waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1' && !!window.meridalBench), 30000, 'Aufbau');
    for (const { name, spec } of RECORDS) {
      const r = await host.page.evaluate(async (makeSrc, spec, repeats) => {
        const makeRecord = new Function(`return (${makeSrc})`)();
        const record = makeRecord(spec);
        const text = JSON.stringify(record);
        const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
        window.meridalBench.load(text);
        // Beside each total the page's own share: the synchronous part up to the handing over
        // (the bridge message reaches the host only after the page's task has ended).
        const core = [], base = [], coreBusy = [], baseBusy = [];
        for (let i = 0; i < repeats; i++) {
          let t = performance.now();
          let pending = window.meridalHost.invoke('save_db', { data: JSON.stringify(record), dir: '' });
          baseBusy.push(performance.now() - t);
          await pending;
          base.push(performance.now() - t);
          t = performance.now();
          pending = window.meridalBench.saveToFile();
          coreBusy.push(performance.now() - t);
          await pending;
          core.push(performance.now() - t);
        }
        return { mb: text.length / 1e6, core: median(core), base: median(base), coreBusy: median(coreBusy), baseBusy: median(baseBusy) };
      }, makeRecord.toString(), spec, repeats);
      console.log(`Desktop-Programm, Datensatz ${name} (${r.mb.toFixed(1)} MB): Speichern bis save_db bestätigt ${r.core.toFixed(0)} ms (Seite belegt ${r.coreBusy.toFixed(0)} ms) | JSON.stringify + save_db ${r.base.toFixed(0)} ms (${r.baseBusy.toFixed(0)} ms) | Verhältnis ${(r.core / r.base).toFixed(2)}`);
    }
  } finally {
    await host.close();
  }
}

// Run directly (bench/encryption.mjs imports the record builder only).
if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  await inBrowser();
  await inHost();
}
