import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { hostBinary, launchHost, tempDir, waitFor } from './harness.mjs';

let host;
let page;
// One home for both starts of the restart test.
const home = tempDir('meridal-host-nf-');
const opened = () => (existsSync(host.openLog) ? readFileSync(host.openLog, 'utf8').split('\n').filter(Boolean) : []);
const pdf = join(dirname(hostBinary), 'NIS2-Schulung-GF.pdf');
const settle = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));

before(async () => {
  host = await launchHost({}, { home });
  page = host.page;
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
});
after(async () => {
  await host?.close();
  rmSync(home, { recursive: true, force: true });
});

test('the build puts the training PDF beside the program, printed from the training document', () => {
  assert.ok(existsSync(pdf), pdf);
  const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
  assert.match(text, /Modul 12/);
  assert.match(text, /Diese Pflichten sind nicht delegierbar\./);
  assert.match(text, /Cyberhygiene & Wirksamkeit/);
});

test('the PDF button opens that file through open_sibling', async () => {
  await page.click('[data-tab="schulung"]');
  await settle();
  await page.click('#btnSchulungPdf');
  await waitFor(async () => (await page.$eval('#toast', (t) => t.textContent)) === 'Schulung (PDF) wird geöffnet', 5000, 'Meldung');
  await waitFor(() => opened().some((l) => l.endsWith('/NIS2-Schulung-GF.pdf')), 5000, 'PDF geöffnet');
  assert.equal(opened().find((l) => l.endsWith('.pdf')), pdf);
});

test('a contact typed in the window is there after a restart', async () => {
  await page.click('[data-tab="notfall"]');
  await settle();
  await page.type('[data-notfall="dsb"] [data-nffield="mail"]', 'datenschutz@example.org');
  await waitFor(() => page.evaluate(() => !window.meridalUnsaved()), 5000, 'gespeichert');
  await host.close();
  host = await launchHost({}, { home });
  page = host.page;
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
  await page.click('[data-tab="notfall"]');
  await settle();
  assert.equal(await page.$eval('[data-notfall="dsb"] [data-nffield="mail"]', (el) => el.value), 'datenschutz@example.org');
});

test('an authority address opens in the system browser', async () => {
  await page.click('[data-tab="notfall"]');
  await settle();
  const before = opened().length;
  await page.click('a[data-extlink="https://www.lda.bayern.de/"]');
  await waitFor(() => opened().length > before, 5000, 'Öffnen');
  assert.deepEqual(opened().slice(before), ['https://www.lda.bayern.de/']);
});

test('the training view printed through the host is a PDF of all twelve modules', async () => {
  const out = tempDir('meridal-print-nf-');
  const printing = await launchHost({ MERIDAL_TEST_PRINT_DIR: out });
  try {
    await waitFor(() => printing.page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
    await printing.page.click('[data-tab="schulung"]');
    await printing.page.click('#btnSchulungHtml');
    await printing.page.waitForSelector('#btnSchulungHtmlPrint:not([disabled])');
    await printing.page.click('#btnSchulungHtmlPrint');
    const file = () => readdirSync(out).find((f) => f.endsWith('.pdf'));
    await waitFor(() => file() && readFileSync(join(out, file())).length > 1000, 20000, 'PDF');
    await new Promise((r) => setTimeout(r, 500));
    const text = execFileSync('pdftotext', [join(out, file()), '-'], { encoding: 'utf8' });
    assert.match(text, /Modul 12/);
    assert.match(text, /Diese Pflichten sind nicht delegierbar\./);
    assert.doesNotMatch(text, /Mandant:/, 'only the print root is printed');
  } finally {
    await printing.close();
  }
});
