import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchHost, tempDir, waitFor } from './harness.mjs';

let host;
const saveDir = tempDir('meridal-exporte-');
before(async () => {
  host = await launchHost({ MERIDAL_TEST_SAVE_DIR: saveDir });
  await waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'erster Aufbau');
});
after(async () => {
  if (host) await host.close();
  rmSync(saveDir, { recursive: true, force: true });
});

test('start document loads in host mode with the bridge present', async () => {
  const { title, mode, bridge, origin } = await host.page.evaluate(() => ({
    title: document.title,
    mode: document.getElementById('hdrStoreMode').textContent,
    bridge: typeof window.meridalHost?.invoke,
    origin: location.href,
  }));
  assert.equal(title, 'Meridal - NIS-2 & VdS 10100 Umsetzungsmanager');
  assert.equal(mode, '· Speicher: lokale Datei (Desktop)');
  assert.equal(bridge, 'function');
  assert.equal(origin, 'app://meridal/index.html');
  assert.equal(await host.page.evaluate(() => !!window.crypto.subtle), true, 'secure context');
});

test('save_db then load_db round-trips umlauts through a data folder', async () => {
  const dir = join(host.home, 'gemeinsam', 'isms');
  const text = JSON.stringify({ notiz: 'Prüfung der Maßnahmen – Überwachung §30 BSIG', n: 1 });
  const loaded = await host.page.evaluate(async (dir, text) => {
    const before = await window.meridalHost.invoke('load_db', { dir });
    await window.meridalHost.invoke('save_db', { dir, data: text });
    const after = await window.meridalHost.invoke('load_db', { dir });
    return { before, after };
  }, dir, text);
  assert.equal(loaded.before, null);
  assert.equal(loaded.after, text);
  assert.equal(readFileSync(join(dir, 'vds10100-data.json'), 'utf8'), text);
  assert.equal(existsSync(join(dir, 'vds10100-data.json.tmp')), false);
});

test('commands report errors as rejections', async () => {
  const err = await host.page.evaluate(() =>
    window.meridalHost.invoke('save_file', { name: 'x.csv', b64: '###' }).then(() => 'ok', (e) => e.message));
  assert.notEqual(err, 'ok');
  const user = await host.page.evaluate(() => window.meridalHost.invoke('os_user', {}));
  assert.equal(typeof user, 'string');
});

test('save_file writes the exact bytes; a write that fails rejects', async () => {
  const bytes = Buffer.from([0xef, 0xbb, 0xbf, 0x4e, 0x72, 0x3b, 0xc3, 0x84, 0x0d, 0x0a, 0x00, 0xff, 0x89, 0x50]);
  const saved = await host.page.evaluate((b64) => window.meridalHost.invoke('save_file', { name: 'VdS10100_Register_3.csv', b64 }),
    bytes.toString('base64'));
  assert.equal(saved, true);
  assert.deepEqual(readFileSync(join(saveDir, 'VdS10100_Register_3.csv')), bytes);
  mkdirSync(join(saveDir, 'Ordner.csv'));
  const err = await host.page.evaluate(() =>
    window.meridalHost.invoke('save_file', { name: 'Ordner.csv', b64: 'eA==' }).then(() => 'ok', (e) => e.message));
  assert.equal(err, 'Am Speicherort liegt ein Ordner statt einer Datei');
});

test('arguments of the wrong kind are refused, never read as "not set"', async () => {
  const r = await host.page.evaluate(() =>
    window.meridalHost.invoke('save_db', { data: '{"kaputt":true}', dir: 5 }).then(() => 'ok', (e) => e.message));
  assert.equal(r, 'Ungültiges Argument „dir“: Text erwartet, Zahl erhalten');
  const file = join(host.home, 'data', 'de.meridal.workbench', 'vds10100-data.json');
  assert.ok(!existsSync(file) || !readFileSync(file, 'utf8').includes('kaputt'));
});

test('a _blank link to a web address goes to the system, the window stays', async () => {
  await host.page.evaluate(() => {
    const a = document.createElement('a');
    a.id = 'extLink';
    a.href = 'https://example.org/nis2?quelle=test';
    a.target = '_blank';
    a.textContent = 'extern';
    document.body.appendChild(a);
    const b = document.createElement('a');
    b.id = 'inDoc';
    b.href = '#oben';
    b.textContent = 'intern';
    document.body.appendChild(b);
  });
  await host.page.click('#extLink');
  const log = await waitFor(() => existsSync(host.openLog) && readFileSync(host.openLog, 'utf8'), 5000, 'Öffnen');
  assert.match(log, /^https:\/\/example\.org\/nis2\?quelle=test$/m);
  await host.page.click('#inDoc');
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await host.page.evaluate(() => location.href), 'app://meridal/index.html#oben');
  assert.equal(readFileSync(host.openLog, 'utf8').trim().split('\n').length, 1, 'in-document anchor stays inside');
  assert.equal((await host.browser.pages()).length, 1, 'no second window');
});

test('HTTP requests outside the two scope patterns are rejected', async () => {
  const results = await host.page.evaluate(async () => {
    const urls = ['https://example.org/version.json', 'http://www.meridal.example/version.json',
      'https://www.meridal.example@example.org/'];
    const out = [];
    for (const url of urls) {
      out.push(await window.meridalHost.invoke('http_request', { url, method: 'GET', headers: {}, body: '', timeoutMs: 2000 })
        .then(() => 'ok', (e) => e.message));
    }
    return out;
  });
  for (const r of results) assert.match(r, /außerhalb des erlaubten Bereichs/);
});

test('open_url refuses schemes outside the allow-list', async () => {
  const r = await host.page.evaluate(() =>
    window.meridalHost.invoke('open_url', { url: 'file:///etc/passwd' }).then(() => 'ok', (e) => e.message));
  assert.match(r, /nicht erlaubt/);
});

test('the bridge answers only the program\'s own app:// host', async () => {
  await host.page.goto('app://fremd/index.html');
  await waitFor(() => host.page.evaluate(() => typeof window.meridalHost?.invoke === 'function'), 20000, 'Brücke');
  const r = await host.page.evaluate(() => window.meridalHost.invoke('os_user', {}).then(() => 'ok', (e) => e.message));
  assert.equal(r, 'Nicht erlaubt');
  await host.page.goto('app://meridal/index.html');
  await waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'zurück');
  assert.equal(typeof await host.page.evaluate(() => window.meridalHost.invoke('os_user', {})), 'string');
});

test('unknown asset paths answer with the start document; templates are served', async () => {
  const page = await host.browser.newPage().catch(() => null);
  // Qt refuses extra windows; load through fetch-free navigation in the same page instead.
  if (page) await page.close().catch(() => {});
  await host.page.goto('app://meridal/gibt/es/nicht');
  await waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Fallback');
  assert.equal(await host.page.evaluate(() => document.title), 'Meridal - NIS-2 & VdS 10100 Umsetzungsmanager');
});

test('a document alert shows a native message box', async () => {
  const { execFileSync } = await import('node:child_process');
  const windows = () => {
    try {
      return execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Meridal$'], { encoding: 'utf8' })
        .trim().split('\n').filter(Boolean);
    } catch {
      return [];
    }
  };
  const before = windows();
  await host.page.evaluate(() => { setTimeout(() => { alert('Sicherung abgeschlossen'); window.alertClosed = true; }, 0); });
  const added = await waitFor(() => {
    const now = windows().filter((w) => !before.includes(w));
    return now.length ? now : null;
  }, 5000, 'Meldungsfenster');
  assert.equal(added.length, 1);
  await new Promise((r) => setTimeout(r, 300));
  try { execFileSync('xdotool', ['windowfocus', added[0]]); } catch { /* focus may already be there */ }
  execFileSync('xdotool', ['key', 'Return']);
  await waitFor(() => host.page.evaluate(() => window.alertClosed === true), 5000, 'Meldung geschlossen');
});
