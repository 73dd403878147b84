// The reporting tab in Chromium: every card prints once with its title, and the printed
// reports are clean A4 PDFs (title, foot, margins, the complete tables).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { launchBrowser, pageFile, tempDir, waitFor } from './harness.mjs';

const KEY = 'vds10100_standalone_v1';
const CARDS = ['projekt', 'compliance', 'gf', 'soa', 'notfallplan', 'nachweis', 'iso27001', 'iso22301', 'dsgvotom',
  'managementbewertung', 'iso42001'];
const out = process.env.MERIDAL_REPORT_PDF_DIR || tempDir('meridal-reports-');
let chrome;

before(async () => {
  mkdirSync(out, { recursive: true });
  chrome = await launchBrowser();
});
after(async () => {
  await chrome?.close();
  if (!process.env.MERIDAL_REPORT_PDF_DIR) rmSync(out, { recursive: true, force: true });
});

// A record with master data, assessments with evidence and an own emergency contact.
function seededRecord() {
  const assessments = {
    'VdS10100-4.2-01': { status: 'Erfüllt', evidenz: 'Organigramm und Rollenbeschreibung freigegeben am 12.01.2026.' },
    'VdS10100-4.2-02': { status: 'N.A.' },
    'VdS10100-5.2-01': { status: 'Teilweise', evLinks: [{ url: 'https://intranet.example/leitlinie', label: 'Leitlinie' }] },
  };
  return JSON.stringify({
    assessments,
    settings: {
      kunde: {
        organisation: 'Muster & Söhne GmbH', strasse: 'Hauptstraße 1', plz: '40210', ort: 'Düsseldorf', land: 'Deutschland',
        ansprechpartner: 'Erika Muster', rolle: 'ISB', email: 'isb@muster.example', telefon: '0211 123456',
        geltungsbereich: 'Standort Düsseldorf', branche: 'Maschinenbau', mitarbeiter: '250',
      },
      notfall: { isb: { name: 'Erika Muster', tel: '0211 123456', mail: '' } },
    },
  });
}

async function openPage(stored) {
  const context = await chrome.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1320, height: 880 });
  if (stored) {
    await page.evaluateOnNewDocument((key, text) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      localStorage.setItem(key, text);
    }, KEY, stored);
  }
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
  // The print function is recorded: the title it sees, then the page's after-print notice.
  await page.evaluate(() => {
    window.__prints = [];
    window.print = () => {
      window.__prints.push(document.title);
      setTimeout(() => window.dispatchEvent(new Event('afterprint')), 20);
    };
  });
  await page.click('[data-tab="reporting"]');
  await page.waitForSelector('#view-reporting [data-report="soa"]');
  return { page, close: () => context.close() };
}

async function printCard(page, key) {
  const before = await page.evaluate(() => window.__prints.length);
  await page.$eval(`[data-report="${key}"]`, (b) => b.click());
  await waitFor(() => page.evaluate((n) => window.__prints.length > n, before), 5000, `Druck ${key}`);
  await waitFor(() => page.evaluate(() => !document.title.startsWith('VdS10100_')), 3000, 'Titel zurück');
  return page.evaluate((n) => window.__prints.slice(n), before);
}

// The print root as an A4 PDF, as the print dialog would save it.
async function savePdf(page, name) {
  await page.emulateMediaType('print');
  const file = join(out, `${name}.pdf`);
  writeFileSync(file, await page.pdf({ format: 'A4', preferCSSPageSize: true, printBackground: true }));
  await page.emulateMediaType('screen');
  return file;
}

const pdfText = (file) => execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });

// Every word box must keep 10 mm from each page edge.
function assertMargins(file) {
  const xml = execFileSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' });
  const limit = (10 / 25.4) * 72;
  let page = null;
  let pages = 0;
  for (const line of xml.split('\n')) {
    const p = line.match(/<page width="([\d.]+)" height="([\d.]+)"/);
    if (p) {
      page = { w: +p[1], h: +p[2] };
      pages += 1;
      assert.ok(Math.abs(page.w - 595.3) < 2 && Math.abs(page.h - 841.9) < 2, `A4: ${page.w} × ${page.h}`);
      continue;
    }
    const w = line.match(/xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</);
    if (!w || !page) continue;
    const [x0, y0, x1, y1] = w.slice(1, 5).map(Number);
    assert.ok(x0 >= limit && y0 >= limit && page.w - x1 >= limit && page.h - y1 >= limit,
      `"${w[5]}" on page ${pages} lies within 10 mm of the edge (${x0}, ${y0}, ${x1}, ${y1})`);
  }
  return pages;
}

for (const [label, stored] of [['empty', null], ['seeded', seededRecord()]]) {
  test(`${label} state: every card prints once with its title, and the title comes back`, async () => {
    const { page, close } = await openPage(stored);
    try {
      assert.equal(await page.$$eval('#view-reporting [data-report]', (b) => b.length), 11);
      for (const key of CARDS) {
        const titles = await printCard(page, key);
        assert.equal(titles.length, 1, key);
        assert.match(titles[0], /^VdS10100_[A-Za-z0-9-]+_\d{4}-\d\d-\d\d$/, key);
        assert.equal(await page.evaluate(() => document.title), 'Meridal - NIS-2 & VdS 10100 Umsetzungsmanager');
        const root = await page.$eval('#printRoot', (el) => el.innerHTML);
        assert.ok(root.includes('rep-head') && root.includes('rep-pagefoot'), key);
      }
    } finally {
      await close();
    }
  });
}

test('printed reports: A4 with margins, title and foot, complete tables', async () => {
  const { page, close } = await openPage(seededRecord());
  try {
    const expect = {
      soa: 'Anwendbarkeitserklärung (SoA) – VdS 10100',
      iso27001: 'ISO/IEC 27001 – Konformitätsreport',
      iso22301: 'ISO 22301 – Konformitätsreport (BCM)',
      gf: 'Geschäftsführungs-Report — NIS-2 / VdS 10100',
      notfallplan: 'Notfallplan – Erste Hilfe bei einem IT-Sicherheitsvorfall',
      compliance: 'VdS 10100 – Compliance-Report',
      managementbewertung: 'Managementbewertung',
      nachweis: 'Dokumentations-Nachweis je Pflicht',
      dsgvotom: 'DSGVO Art. 32 – TOM-Konformitätsreport',
      iso42001: 'ISO/IEC 42001 / EU-AI-Act',
      projekt: 'Projekt-Fortschrittsbericht',
    };
    for (const [key, title] of Object.entries(expect)) {
      await printCard(page, key);
      const file = await savePdf(page, key);
      const text = pdfText(file);
      assert.ok(text.replace(/\s+/g, ' ').includes(title), `${key}: title`);
      assert.match(text, /Klassifizierung: Intern · KORVANT VdS-10100-Tool v/, `${key}: foot`);
      assert.match(text, /Muster & Söhne GmbH/, `${key}: master data`);
      assertMargins(file);
      if (key === 'soa') {
        const labels = new Set(text.match(/(?<![\d.])(?:\d{1,2}|A)\.\d{1,2}-\d\d(?!\d)/g));
        assert.equal(labels.size, 351, 'SoA clause labels');
      }
      if (key === 'iso27001') {
        const ids = await page.$$eval('#printRoot table.rep-compact tbody > tr > td:first-child > strong',
          (els) => els.map((e) => e.textContent));
        assert.equal(ids.length, 93);
        const key3 = (id) => id.slice(2).split('.').map(Number);
        for (let i = 1; i < ids.length; i++) {
          const [a, b] = [key3(ids[i - 1]), key3(ids[i])];
          assert.ok(a[0] < b[0] || (a[0] === b[0] && a[1] < b[1]), `${ids[i - 1]} before ${ids[i]}`);
        }
        assert.equal(new Set(text.match(/A\.[5-8]\.\d{1,2}(?!\d)/g)).size, 93);
      }
      if (key === 'iso22301') {
        const ids = await page.$$eval('#printRoot table.rep-compact tbody > tr > td:first-child > strong',
          (els) => els.map((e) => e.textContent));
        assert.deepEqual(ids, ['4.1', '5.1', '6.1', '7.1', '7.2', '7.3', '8.1', '8.2', '8.3', '8.4', '8.5', '9.1', '9.2',
          '9.3', '10.1', '10.2']);
      }
    }
  } finally {
    await close();
  }
});

test('no print root: the card says so and prints nothing', async () => {
  const { page, close } = await openPage(null);
  try {
    await page.evaluate(() => document.getElementById('printRoot').remove());
    await page.click('[data-report="compliance"]');
    await waitFor(() => page.evaluate(() => document.body.innerText.includes('Druckausgabe nicht verfügbar')), 3000, 'Meldung');
    await new Promise((r) => setTimeout(r, 150));
    assert.equal(await page.evaluate(() => window.__prints.length), 0);
  } finally {
    await close();
  }
});
