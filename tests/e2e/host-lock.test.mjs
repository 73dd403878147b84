// Two desktop instances on one shared folder: the second works read-only with the banner naming
// the first, takes over only when confirmed, and a colleague's write between two saves is kept
// beside the data file before it is replaced.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { test } from 'node:test';
import { launchHost, sleep, tempDir, waitFor } from './harness.mjs';

const shots = process.env.MERIDAL_SHOTS || tmpdir();
const ready = (host) => waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
const text = (host, sel) => host.page.$eval(sel, (el) => el.textContent);
const lockOf = (dir) => JSON.parse(readFileSync(join(dir, 'vds10100-data.lock'), 'utf8'));

async function applyShared(host, dir, editor) {
  await host.page.click('#menuBtn');
  await host.page.click('[data-menu="datenverwaltung"]');
  await host.page.waitForSelector('#sharedDir');
  await host.page.click('#sharedDir', { clickCount: 3 });
  await host.page.type('#sharedDir', dir);
  await host.page.click('#sharedEditor', { clickCount: 3 });
  await host.page.type('#sharedEditor', editor);
  await host.page.click('[data-sharedapply]');
  await host.page.waitForFunction(() => document.querySelector('#toast').textContent === 'Gemeinsamer Ordner übernommen');
}

async function typeUser(host, value) {
  await host.page.click('#menuBtn');
  await host.page.click('[data-menu="audit"]');
  await host.page.waitForSelector('#auditCurrentUser');
  await host.page.click('#auditCurrentUser', { clickCount: 3 });
  await host.page.keyboard.type(value, { delay: 10 });
}

test('the second instance on a shared folder reads only, names the first and takes over on confirmation', async () => {
  const shared = tempDir('meridal-lock-shared-');
  const a = await launchHost();
  let b;
  try {
    await ready(a);
    await applyShared(a, shared, 'Anna Alpha');
    await waitFor(() => existsSync(join(shared, 'vds10100-data.lock')), 5000, 'Sperrdatei');
    assert.equal(lockOf(shared).owner, 'Anna Alpha');
    await typeUser(a, 'von Anna');
    await waitFor(() => existsSync(join(shared, 'vds10100-data.json')) && readFileSync(join(shared, 'vds10100-data.json'), 'utf8').includes('von Anna'), 5000, 'Datei von A');

    b = await launchHost();
    await ready(b);
    await applyShared(b, shared, 'Bernd Beta');
    // A restart reads the shared file and runs the acquisition again.
    await b.page.reload();
    await ready(b);
    await b.page.waitForFunction(() => document.querySelector('#lockBanner').classList.contains('show'), { timeout: 10000 });
    const banner = await text(b, '#lockBanner');
    assert.match(banner, /^⚠ Diese Datei wird gerade von Anna Alpha bearbeitet \(seit \d\d:\d\d Uhr\)\. Du bist im Nur-Lese-Modus – Änderungen werden nicht in die gemeinsame Datei geschrieben\. F5 drücken zum Aktualisieren, sobald der andere Bearbeiter fertig ist\./);
    await b.page.screenshot({ path: join(shots, 'meridal-lock-banner.png') });

    const before = readFileSync(join(shared, 'vds10100-data.json'), 'utf8');
    await typeUser(b, 'von Bernd');
    await b.page.waitForFunction(() => document.querySelector('#toast').textContent.includes('bleibt auf diesem Gerät'));
    await sleep(800);
    assert.equal(readFileSync(join(shared, 'vds10100-data.json'), 'utf8'), before, 'read-only never writes the shared file');

    await b.page.click('[data-locktakeover]');
    await b.page.click('[data-confirm="cancel"]');
    assert.equal(lockOf(shared).owner, 'Anna Alpha');
    await b.page.click('[data-locktakeover]');
    await b.page.click('[data-confirm="ok"]');
    await waitFor(() => lockOf(shared).owner === 'Bernd Beta', 5000, 'übernommen');
    assert.equal(await b.page.$eval('#lockBanner', (el) => el.classList.contains('show')), false);
    // Closing the window releases the lock.
    b.page.evaluate(() => window.close()).catch(() => {});
    await Promise.race([b.exited, sleep(5000)]);
    assert.equal(existsSync(join(shared, 'vds10100-data.lock')), false);
  } finally {
    if (b) await b.close();
    await a.close();
    rmSync(shared, { recursive: true, force: true });
  }
});

test('a foreign write between two saves is kept as a conflict copy', async () => {
  const shared = tempDir('meridal-conflict-');
  const a = await launchHost();
  try {
    await ready(a);
    await applyShared(a, shared, 'Anna Alpha');
    await typeUser(a, 'erster Stand');
    const file = join(shared, 'vds10100-data.json');
    await waitFor(() => existsSync(file) && readFileSync(file, 'utf8').includes('erster Stand'), 5000, 'erster Stand');
    await sleep(300);

    // A colleague (whose lock went unnoticed) writes the file.
    const foreign = JSON.stringify({ settings: { currentUser: 'Kollegin' } });
    writeFileSync(file, foreign);
    const later = new Date(Date.now() + 5000);
    utimesSync(file, later, later);
    writeFileSync(join(shared, 'vds10100-data.lock'), JSON.stringify({ owner: 'Carla Gamma', clientId: 'fremd', since: Date.now(), beat: Date.now() }));

    await typeUser(a, 'zweiter Stand');
    await waitFor(() => readFileSync(file, 'utf8').includes('zweiter Stand'), 5000, 'zweiter Stand');
    const copies = readdirSync(shared).filter((f) => f.startsWith('vds10100-data.konflikt-'));
    assert.equal(copies.length, 1, copies.join(', '));
    assert.match(copies[0], /^vds10100-data\.konflikt-\d{8}-\d{6}-carla-gamma\.json$/);
    assert.equal(readFileSync(join(shared, copies[0]), 'utf8'), foreign);
    await a.page.waitForFunction((name) => document.querySelector('#toast').textContent.includes(name), {}, copies[0]);
  } finally {
    await a.close();
    rmSync(shared, { recursive: true, force: true });
  }
});
