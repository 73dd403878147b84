import assert from 'node:assert/strict';
import { readdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { launchBrowser, pageFile, tempDir, waitFor } from './harness.mjs';

let chrome;
before(async () => { chrome = await launchBrowser(); });
after(async () => chrome && chrome.close());

test('index.html from file:// runs the core in browser mode without network', async () => {
  const page = await chrome.browser.newPage();
  const requests = [];
  const problems = [];
  page.on('request', (r) => { if (!r.url().startsWith('file:') && !r.url().startsWith('data:')) requests.push(r.url()); });
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'erster Aufbau');
  const info = await page.evaluate(() => ({
    title: document.title,
    mode: document.getElementById('hdrStoreMode').textContent,
    host: typeof window.meridalHost,
  }));
  // Chromium offers its directory picker on file:// too, so a data folder could be connected.
  assert.deepEqual(info, { title: 'Meridal - NIS-2 & VdS 10100 Umsetzungsmanager', mode: '· Speicher: Browser (Ordner möglich)', host: 'undefined' });
  assert.deepEqual(requests, []);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the page policy keeps injected markup inert', async () => {
  const page = await chrome.browser.newPage();
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'erster Aufbau');
  await page.evaluate(() => {
    document.getElementById('app').insertAdjacentHTML('beforeend',
      '<img src=x onerror="window.pwned=1"><a id="j" href="#" onclick="window.pwned=2">x</a>');
    document.getElementById('j').click();
    const s = document.createElement('script');
    s.textContent = 'window.pwned = 3';
    document.body.appendChild(s);
  });
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  await page.close();
});

test('a CSV export reaches the disk with its byte-order mark and UTF-8 umlauts', async () => {
  const dir = tempDir('meridal-download-');
  // A context of its own: its own storage, and downloads go to the temporary folder.
  const context = await chrome.browser.createBrowserContext();
  const cdp = await chrome.browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir, browserContextId: context.id });
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    if (localStorage.getItem('vds10100_standalone_v1')) return;
    localStorage.setItem('vds10100_standalone_v1', JSON.stringify({ auditLog: [
      { ts: '2026-12-14T08:12:03.120Z', user: 'Jürgen Größer', area: 'Anforderung VdS10100-4.2-01', action: 'Status geändert',
        detail: 'Status: „Offen“ → „Erfüllt“' },
    ] }));
  });
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'erster Aufbau');
  await page.click('#menuBtn');
  await page.click('[data-menu="audit"]');
  await page.click('[data-auditexport]');
  const file = await waitFor(() => readdirSync(dir).find((f) => f.endsWith('.csv')), 10000, 'Download');
  assert.match(file, /^VdS10100_Aenderungsprotokoll_\d{4}-\d{2}-\d{2}\.csv$/);
  const bytes = readFileSync(join(dir, file));
  assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'byte-order mark first');
  const text = bytes.subarray(3).toString('utf8');
  assert.match(text, /^"Zeitstempel \(ISO\)";"Zeit";"Nutzer"/);
  assert.match(text, /"Jürgen Größer";"Anforderung VdS10100-4\.2-01";"Status geändert";"Status: „Offen“ → „Erfüllt“"/);
  assert.ok(!text.includes('\ufffd'), 'no replacement characters');
  await context.close();
  await cdp.detach();
  rmSync(dir, { recursive: true, force: true });
});
