// The documents tab with 85 adopted library documents and 1,000 own documents of about 20 KB
// each in headless Chromium: drawing the tab, one search keystroke, opening the editor on a
// 500 KB document, saving it, and the bulk adoption, each to the next painted frame, beside an
// empty event round trip and JSON.stringify of the same record measured in the page.
//   node bench/documents.mjs [own documents]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, root } from '../tests/e2e/harness.mjs';
import { benchPage } from './page.mjs';

const own = Number(process.argv[2] || 1000);
const src = readFileSync(join(root, 'build/native/generated/library_docs.cpp'), 'utf8');
const keys = [...src.matchAll(/\n {2}\{\d+, "([^"]+)"/g)].map((m) => m[1]);
const para = '<p>Die Organisation sichert ihre Daten täglich; Verantwortlich ist [ISB]. Änderungen werden geprüft und freigegeben.</p>';
const body = (n) => `<h1>Dokument ${n}</h1>` + para.repeat(Math.ceil(20000 / para.length));
const ts = '2025-12-01T10:00:00.000Z';
const docs = {};
for (const k of keys) docs[k] = { html: body(k), updated: ts };
const customDocs = [];
for (let i = 0; i < own; i++) {
  const key = `custom-1765000000000-${String(i).padStart(5, '0')}.html`;
  customDocs.push({ key, title: `Eigenes Dokument ${i}`, updated: ts });
  docs[key] = { html: body(i), updated: ts };
}
const big = customDocs[0].key;
docs[big].html = `<h1>Großes Dokument</h1>${para.repeat(Math.ceil(500000 / para.length))}`;
const record = JSON.stringify({ docs, customDocs, settings: { datasetVersion: 3, r1MigratedToDocMeta: true } });

const chrome = await launchBrowser();
try {
  const page = await benchPage(chrome, record);
  const r = await page.evaluate(async (bigKey, text) => {
    const { frame, timed } = window.benchTiming;
    const roundTrip = window.benchTiming.roundTrip();
    const parsed = JSON.parse(text);
    let t0 = performance.now();
    for (let i = 0; i < 5; i++) JSON.stringify(parsed);
    const stringify = (performance.now() - t0) / 5;
    const tab = await timed(() => document.querySelector('[data-tab="dokumente"]').click());
    const search = document.getElementById('docSearch');
    const keys = [];
    for (const q of ['r', 'ri', 'ric', 'rich', 'richt']) {
      keys.push(await timed(() => {
        search.value = q;
        search.dispatchEvent(new Event('input', { bubbles: true }));
      }));
    }
    keys.sort((a, b) => a[0] - b[0]);
    search.value = '';
    search.dispatchEvent(new Event('input', { bubbles: true }));
    const open = await timed(() => document.querySelector(`[data-doccard="${bigKey}"] [data-docact="edit"]`).click());
    const area = document.getElementById('docEditArea');
    const typing = [];
    for (let i = 0; i < 5; i++) {
      typing.push(await timed(() => {
        area.lastChild.append('x');
        area.dispatchEvent(new InputEvent('input', { bubbles: true }));
      }));
    }
    typing.sort((a, b) => a[0] - b[0]);
    const save = await timed(() => document.querySelector('[data-doccmd="save"]').click());
    document.querySelector('[data-docmodal="close"]').click();
    await frame();
    document.querySelector('[data-docbulk]').click();
    await frame();
    const bulk = await timed(() => document.querySelector('[data-confirm="ok"]').click());
    return { roundTrip, stringify, tab, search: keys[2], open, typing: typing[2], save, bulk, size: text.length };
  }, big, record);
  const f = (v) => v.toFixed(1).padStart(8);
  const x = (v) => (v / r.roundTrip).toFixed(0).padStart(7);
  const s = (v) => (v / r.stringify).toFixed(2).padStart(6);
  console.log(`85 übernommene + ${own} eigene Dokumente, Datensatz ${(r.size / 1e6).toFixed(1)} MB; leerer Ereignis-Umlauf `
    + `${r.roundTrip.toFixed(3)} ms, JSON.stringify des Datensatzes ${r.stringify.toFixed(1)} ms`);
  console.log(`${''.padEnd(34)}   Arbeit (× Umlauf, × stringify)   bis Frame`);
  const line = (name, [work, paint]) => console.log(`${name.padEnd(34)} ${f(work)} ms ${x(work)} × ${s(work)} ×  ${f(paint)} ms`);
  line('Reiter zeichnen', r.tab);
  line('Such-Tastendruck (Median)', r.search);
  line('Editor öffnen (500 KB)', r.open);
  line('Tastendruck im Editor (Median)', r.typing);
  line('Editor speichern', r.save);
  line('Alle übernehmen & füllen', r.bulk);
} finally {
  await chrome.close();
}
