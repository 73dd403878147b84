// The shared data folder on a read-only file system: the error state with the host's reason,
// a question before closing, and the change written at the next start once the folder can be
// written again. Needs a read-only bind mount (root with mount rights); skipped otherwise.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launchHost, sleep, tempDir, waitFor } from './harness.mjs';

function readOnlyMount(dir) {
  try {
    execFileSync('mount', ['--bind', dir, dir], { stdio: 'pipe' });
  } catch (e) {
    return `kein bind mount möglich: ${String(e.stderr || e.message).trim()}`;
  }
  try {
    execFileSync('mount', ['-o', 'remount,bind,ro', dir, dir], { stdio: 'pipe' });
    writeFileSync(join(dir, '.probe'), 'x');
    execFileSync('umount', [dir]);
    return 'der Ordner blieb trotz ro-Mount beschreibbar';
  } catch (e) {
    if (e.code === 'EROFS') return null;
    try { execFileSync('umount', [dir]); } catch { /* not mounted */ }
    return `kein schreibgeschützter Mount möglich: ${String(e.stderr || e.message).trim()}`;
  }
}
const unmount = (dir) => { try { execFileSync('umount', [dir], { stdio: 'pipe' }); } catch { /* not mounted */ } };

const probe = tempDir('meridal-ro-probe-');
const skip = readOnlyMount(probe);
unmount(probe);
rmSync(probe, { recursive: true, force: true });

const ready = (host) => waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
const text = (host, sel) => host.page.$eval(sel, (el) => el.textContent);

test('a read-only shared folder shows the error state and keeps the change across a restart', { skip: skip || false }, async () => {
  const home = tempDir('meridal-ro-home-');
  const shared = tempDir('meridal-ro-shared-');
  const file = join(shared, 'vds10100-data.json');
  writeFileSync(file, '{"settings":{"group":"vds","currentUser":"Stand vorher"}}');
  const first = await launchHost({ MERIDAL_CLOSE_ANSWER: 'close' }, { home });
  try {
    await ready(first);
    await first.page.click('#menuBtn');
    await first.page.click('[data-menu="datenverwaltung"]');
    await first.page.waitForSelector('#sharedDir');
    await first.page.click('#sharedDir', { clickCount: 3 });
    await first.page.keyboard.type(shared);
    await first.page.click('[data-sharedapply]');
    await waitFor(async () => (await text(first, '#toast')) === 'Gemeinsamer Ordner übernommen', 5000, 'Ordner übernommen');

    assert.equal(readOnlyMount(shared), null);
    await first.page.click('#menuBtn');
    await first.page.click('[data-menu="audit"]');
    await first.page.waitForSelector('#auditCurrentUser');
    await first.page.click('#auditCurrentUser', { clickCount: 3 });
    await first.page.keyboard.type('Nach dem Fehler', { delay: 10 });
    await waitFor(async () => (await text(first, '#hdrSaveText')).startsWith('Datei konnte nicht gespeichert werden: '), 5000, 'Fehlerzustand');
    assert.equal(await text(first, '#saveIndicator'), 'Nicht gespeichert');
    assert.equal(await first.page.evaluate(() => window.meridalUnsaved()), true);
    await sleep(2500);  // a retry does not claim success
    assert.equal(await text(first, '#saveIndicator'), 'Nicht gespeichert');
    await first.page.screenshot({ path: '/tmp/meridal-host-readonly.png' });

    first.page.evaluate(() => window.close()).catch(() => {});
    assert.equal(await Promise.race([first.exited, sleep(8000).then(() => 'läuft noch')]), 0);
    assert.match(first.output(), /close-question: Änderungen konnten nicht in die Datendatei geschrieben werden \(Datei konnte nicht gespeichert werden: /);
    assert.match(readFileSync(file, 'utf8'), /Stand vorher/);
  } finally {
    await first.close();
    unmount(shared);
  }

  const second = await launchHost({}, { home });
  try {
    await ready(second);
    await waitFor(() => readFileSync(file, 'utf8').includes('Nach dem Fehler'), 8000, 'nachgetragen');
    assert.equal(JSON.parse(readFileSync(file, 'utf8')).settings.currentUser, 'Nach dem Fehler');
    await waitFor(async () => (await text(second, '#saveIndicator')).startsWith('Gespeichert ✓'), 5000, 'Gespeichert');
  } finally {
    await second.close();
    rmSync(home, { recursive: true, force: true });
    rmSync(shared, { recursive: true, force: true });
  }
});
