// Browser file mode on a secure origin (the page served from 127.0.0.1): the origin-private
// folder stands in for the directory picker. Connecting writes the record into
// "vds10100-data.json", every save follows, and a reload reconnects the remembered folder.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { test } from 'node:test';
import { launchBrowser, pageFile, waitFor } from './harness.mjs';

const shots = process.env.MERIDAL_SHOTS || tmpdir();
const ready = (page) => waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
const folderFile = (page) => page.evaluate(async () => {
  const dir = await navigator.storage.getDirectory();
  try {
    return await (await (await dir.getFileHandle('vds10100-data.json')).getFile()).text();
  } catch {
    return null;
  }
});

test('connecting a folder writes the record there and a reload reconnects it', async () => {
  const html = readFileSync(pageFile);
  const server = createServer((req, res) => {
    res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
    res.end(html);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const chrome = await launchBrowser();
  try {
    const page = await chrome.browser.newPage();
    await page.setViewport({ width: 1320, height: 880 });
    // The picker answers with the origin-private folder, as a user's choice would.
    await page.evaluateOnNewDocument(() => {
      window.showDirectoryPicker = async () => navigator.storage.getDirectory();
    });
    await page.goto(url);
    await ready(page);
    await page.waitForFunction(() => document.querySelector('#fsaBanner').classList.contains('show'));
    assert.match(await page.$eval('#fsaBanner', (el) => el.textContent), /Browser-Modus: Verbinden Sie einen Datenordner/);
    assert.equal(await page.$eval('#hdrStoreMode', (el) => el.textContent), '· Speicher: Browser (Ordner möglich)');
    await page.screenshot({ path: join(shots, 'meridal-fsa-banner.png') });

    await page.click('[data-fsaconnect]');
    await page.waitForFunction(() => document.querySelector('#toast').textContent === 'Datenordner verbunden – Speichern in lokale Datei aktiv');
    assert.equal(await page.$eval('#hdrStoreMode', (el) => el.textContent), '· Speicher: lokale Datei (Ordner)');
    await waitFor(async () => (await folderFile(page)) !== null, 5000, 'Datei im Ordner');

    await page.click('#menuBtn');
    await page.click('[data-menu="audit"]');
    await page.waitForSelector('#auditCurrentUser');
    await page.type('#auditCurrentUser', 'Im Ordner');
    await waitFor(async () => ((await folderFile(page)) || '').includes('"currentUser":"Im Ordner"'), 5000, 'gespeichert');
    assert.equal(await folderFile(page), await page.evaluate(() => localStorage.getItem('vds10100_standalone_v1')));

    await page.reload();
    await ready(page);
    await page.waitForFunction(() => document.querySelector('#hdrStoreMode').textContent === '· Speicher: lokale Datei (Ordner)');
    assert.equal(await page.$eval('#fsaBanner', (el) => el.classList.contains('show')), false);
  } finally {
    await chrome.close();
    server.close();
  }
});
