// Export → reset → import in Chromium over seeded random records with every kind of data:
// the state afterwards is the state before, plus the reset's and the import's audit entries.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { openAppPage, pageFile, sleep, tempDir, waitFor } from './harness.mjs';

const KEY = 'vds10100_standalone_v1';

function rng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Texts that break naive writers: quotes, line breaks, markup, umlauts, characters outside the BMP.
const PIECES = ['Prüfung', 'Maßnahme "A"', 'Zeile 1\nZeile 2', '</script><b>x</b>', 'Ärger & Öl', '😀 Notfall', '\\Pfad\\', ''];

function randomRecord(seed) {
  const r = rng(seed);
  const pick = (list) => list[Math.floor(r() * list.length)];
  const text = () => `${pick(PIECES)} ${Math.floor(r() * 1e6)}`;
  const statuses = ['Offen', 'In Arbeit', 'Erfüllt', 'Teilweise', 'Nicht erfüllt', 'N.A.'];
  const assessments = {};
  for (let i = 0; i < 12; i++) {
    assessments[`VdS10100-${4 + Math.floor(r() * 10)}.${i}-0${i % 9}`] = { status: pick(statuses), kommentar: text(), nachweis: text() };
  }
  const register = {};
  for (const nr of [2, 3, 12, 19, 27]) {
    register[`reg_${nr}`] = Array.from({ length: 1 + Math.floor(r() * 4) }, () => Array.from({ length: 5 }, text));
  }
  return {
    assessments,
    register,
    docs: { [`eigen-${seed}.md`]: `<h1>${text()}</h1><p>${text()}</p>` },
    docMeta: { [`eigen-${seed}.md`]: { version: '1.' + Math.floor(r() * 9), owner: text() } },
    customDocs: [{ key: `eigen-${seed}.md`, title: text() }],
    bia: { [`Prozess ${seed}`]: { rto: String(Math.floor(r() * 72)), kritisch: r() > 0.5 } },
    riskControls: { [`R-${seed}`]: ['leitlinie'] },
    riskNis2: { [`R-${seed}`]: ['a', 'c'] },
    lieferanten: [],
    lieferantenAssessments: { [`lieferant ${seed}`]: { kategorie: 'IT', assessments: [{ frage: text(), antwort: r() > 0.5 }] } },
    auditLog: [{ ts: '2026-01-02T03:04:05.000Z', user: 'Seed', area: 'Test', action: 'Vorher', detail: text() }],
    settings: { group: pick(['vds', 'nis2']), kunde: { organisation: `Org ${seed} ${pick(PIECES)}`, ort: text() },
      planTasks: { t1: { done: r() > 0.5 } }, schulungChecks: { m1: true }, notfall: { kontakt: text() } },
  };
}

async function exportNow(page, dir) {
  const before = new Set(readdirSync(dir));
  await page.click('[data-dmact="export"]');
  let name;
  await waitFor(() => {
    name = readdirSync(dir).find((f) => !before.has(f) && f.endsWith('.json'));
    return !!name;
  }, 10000, 'Export-Datei');
  await sleep(200);
  const path = join(dir, name);
  const text = readFileSync(path, 'utf8');
  rmSync(path);
  return { name, text };
}

async function openData(page) {
  await page.click('#menuBtn');
  await page.click('[data-menu="datenverwaltung"]');
  await page.waitForSelector('[data-dmact="export"]');
}

test('export → reset → import restores every kind of data plus the two entries', async () => {
  const downloads = tempDir('meridal-transfer-');
  const app = await openAppPage({ downloadPath: downloads });
  let page = app.page;
  try {
    for (const seed of [3, 17, 2026]) {
      // A fresh page per record: a reload would first save the old one over the seed.
      await page.close();
      page = await app.context.newPage();
      await page.setViewport({ width: 1320, height: 880 });
      await page.evaluateOnNewDocument((key, rec) => {
        if (sessionStorage.getItem('seeded')) return;
        sessionStorage.setItem('seeded', '1');
        localStorage.clear();
        localStorage.setItem(key, rec);
      }, KEY, JSON.stringify(randomRecord(seed)));
      await page.goto(pathToFileURL(pageFile).href);
      await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
      await openData(page);
      const first = await exportNow(page, downloads);
      assert.match(first.name, /^VdS10100_Stand_\d{4}-\d{2}-\d{2}\.json$/);
      assert.ok(first.text.startsWith('{\n  "_meta": {\n'), first.text.slice(0, 40));
      const before = JSON.parse(first.text);

      await page.click('#menuBtn');
      await page.click('[data-menu="reset"]');
      await page.click('[data-confirm="ok"]');
      await page.waitForFunction(() => document.querySelector('#confirmRoot').textContent.includes('Letzte Sicherheitsabfrage'));
      await page.click('[data-confirm="ok"]');
      await waitFor(async () => !(await page.evaluate((k) => localStorage.getItem(k) || '', KEY)).includes('Org '), 5000, 'zurückgesetzt');

      await openData(page);
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('[data-dmact="import"]')]);
      const file = join(downloads, `import-${seed}.json`);
      (await import('node:fs')).writeFileSync(file, first.text);
      await chooser.accept([file]);
      await page.waitForFunction(() => document.querySelector('#toast').textContent === 'Stand importiert');
      const after = JSON.parse((await exportNow(page, downloads)).text);

      const strip = (p) => { const { _meta, auditLog, ...rest } = p; return rest; };
      assert.deepEqual(strip(after), strip(before), `Stand ${seed}`);
      assert.equal(after.auditLog.length, before.auditLog.length + 2, `Protokoll ${seed}`);
      assert.deepEqual(after.auditLog.slice(0, before.auditLog.length), before.auditLog);
      assert.deepEqual(after.auditLog.slice(-2).map((e) => e.action), ['Alles zurückgesetzt', 'Stand importiert']);
      const stored = await page.evaluate((k) => localStorage.getItem(k), KEY);
      assert.ok(stored.includes(`Org ${seed}`), 'gespeichert');
    }
    await page.screenshot({ path: join(downloads, '..', 'meridal-datenverwaltung.png'), fullPage: false });
  } finally {
    await app.close();
    rmSync(downloads, { recursive: true, force: true });
  }
});
