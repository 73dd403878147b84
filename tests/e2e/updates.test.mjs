// Update check and feedback form in Chromium against a local HTTPS server that stands in for
// the maker's two services (build-time names mapped to 127.0.0.1).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:https';
import { join } from 'node:path';
import { openAppPage, tempDir, waitFor } from './harness.mjs';

let server, app, port;
const seen = [];
let mode = {};

before(async () => {
  const dir = tempDir('meridal-tls-');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', join(dir, 'k.pem'), '-out',
    join(dir, 'c.pem'), '-days', '1', '-subj', '/CN=www.meridal.example'], { stdio: 'ignore' });
  server = createServer({ key: readFileSync(join(dir, 'k.pem')), cert: readFileSync(join(dir, 'c.pem')) }, (req, res) => {
    let body = '';
    req.on('data', (d) => { body += d; });
    req.on('end', () => {
      const cors = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': 'content-type, idempotency-key' };
      if (req.method === 'OPTIONS') { res.writeHead(204, cors); res.end(); return; }
      seen.push({ method: req.method, host: req.headers.host, url: req.url, key: req.headers['idempotency-key'], body });
      const m = req.url.startsWith('/platform.php') ? mode.feedback : mode.update;
      const answer = () => {
        if (m.close) { req.socket.destroy(); return; }
        res.writeHead(m.status || 200, { ...cors, 'Content-Type': 'application/json', 'Cache-Control': 'max-age=3600' });
        res.end(m.body);
      };
      // The update answers late, so that a second click lands while the first check runs.
      setTimeout(answer, m === mode.update ? 400 : 0);
    });
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  port = server.address().port;
  app = await openAppPage({ args: [
    `--host-resolver-rules=MAP www.meridal.example:443 127.0.0.1:${port}, MAP feedback.meridal.example:443 127.0.0.1:${port}`,
    '--ignore-certificate-errors'] });
});

after(async () => {
  await app?.close();
  server?.close();
});

const status = () => app.page.$eval('#updStatus', (e) => e.textContent);

test('update check: the answer table in the browser', async () => {
  const { page } = app;
  await page.click('[data-tab="hilfe"]');
  const cases = [
    [{ body: '{"version":"2.29.0","date":"2027-01-10","notes":"<b>R&D</b>"}' },
      'Update verfügbar: 2.28.12 → 2.29.0 (2027-01-10). <b>R&D</b>'],
    [{ body: '{"version":"2.28.12"}' }, 'Sie verwenden die aktuelle Version (2.28.12).'],
    [{ body: '{}' }, 'Aktualisierung konnte nicht geprüft werden'],
    [{ status: 500, body: '{"version":"9.0.0"}' }, 'Aktualisierung konnte nicht geprüft werden'],
    [{ body: 'kein JSON' }, 'Aktualisierung konnte nicht geprüft werden'],
    [{ body: JSON.stringify({ version: '9.0.0', notes: 'x'.repeat(5 * 1024 * 1024) }) }, 'Aktualisierung konnte nicht geprüft werden'],
    [{ close: true }, 'Aktualisierung konnte nicht geprüft werden'],
  ];
  for (const [m, expected] of cases) {
    mode = { update: m };
    const before = seen.length;
    await page.click('[data-updcheck]');
    await page.click('[data-updcheck]');  // a second click while one runs asks nothing
    await waitFor(async () => !(await status()).includes('Prüfe'), 10000, 'Antwort');
    assert.ok((await status()).includes(expected), `${JSON.stringify(m).slice(0, 60)} → ${await status()}`);
    const reqs = seen.slice(before);
    assert.ok(reqs.length <= 1, 'eine Anfrage');
    if (reqs.length) assert.equal(reqs[0].url, '/downloads/latest-version.json');
  }
  // A cached answer would hide the next release: every check asks again.
  mode = { update: { body: '{"version":"2.28.12"}' } };
  const n = seen.length;
  await page.click('[data-updcheck]');
  await waitFor(async () => !(await status()).includes('Prüfe'), 10000, 'Antwort');
  assert.equal(seen.length, n + 1);
  mode = { update: { body: '{"version":"3.0.0"}' } };
  await page.click('[data-updcheck]');
  await waitFor(async () => (await status()).includes('Update verfügbar'), 10000, 'Update');
  if (process.env.MERIDAL_SHOTS) await page.screenshot({ path: join(process.env.MERIDAL_SHOTS, 'update.png') });
});

test('feedback: sent once on Absenden, thanks in its own toast', async () => {
  const { page } = app;
  mode = { feedback: { body: '{"success":true}' } };
  const before = seen.length;
  await page.click('[data-fropen]');
  await page.waitForSelector('#frMsg');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'frMsg');
  // A 4000 × 1000 image pasted outside any field arrives as 1400 × 350.
  await page.evaluate(async () => {
    const c = document.createElement('canvas');
    c.width = 4000;
    c.height = 1000;
    c.getContext('2d').fillRect(0, 0, 10, 10);
    const blob = await new Promise((r) => c.toBlob(r, 'image/png'));
    const dt = new DataTransfer();
    dt.items.add(new File([blob], 'shot.png', { type: 'image/png' }));
    document.body.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true }));
  });
  await waitFor(() => page.evaluate(() => {
    const img = document.querySelector('.fr-thumb img');
    return img && img.complete && img.naturalWidth > 0;
  }), 10000, 'Vorschau');
  assert.deepEqual(await page.$eval('.fr-thumb img', (i) => [i.naturalWidth, i.naturalHeight, i.src.slice(0, 23)]),
    [1400, 350, 'data:image/jpeg;base64,']);
  await page.type('#frMsg', 'Der Export bricht ab.');
  await page.type('#frEmail', 'ines@beispiel.de');
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(seen.length, before, 'nothing is sent before Absenden');
  const extra = await page.$eval('.fr-extra', (e) => e.textContent);
  assert.match(extra, /Seite: index\.html/);
  assert.doesNotMatch(extra, /\/work|\/home|\/tmp/);
  if (process.env.MERIDAL_SHOTS) await page.screenshot({ path: join(process.env.MERIDAL_SHOTS, 'feedback.png') });
  await page.click('[data-frsend]');
  await waitFor(() => page.$eval('#frToast', (e) => e.textContent.includes('Danke!')), 10000, 'Danke');
  const posts = seen.slice(before).filter((r) => r.method === 'POST');
  assert.equal(posts.length, 1);
  assert.equal(posts[0].host, 'feedback.meridal.example');
  assert.match(posts[0].key, /^[0-9a-f]{32}$/);
  const payload = JSON.parse(posts[0].body);
  assert.equal(payload.message, 'Der Export bricht ab.');
  assert.equal(payload.url, 'index.html');
  assert.equal(payload.attachments.length, 1);
  assert.equal(await page.$('#frMsg'), null);
});
