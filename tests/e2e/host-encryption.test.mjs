// Encryption in the desktop window: the data file and the storage copy hold the same envelope,
// and the next start asks for the password before anything is shown.
import assert from 'node:assert/strict';
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { test } from 'node:test';
import { launchHost, tempDir, waitFor } from './harness.mjs';

const shots = process.env.MERIDAL_SHOTS || tmpdir();
const dataFile = (host) => join(host.home, 'data', 'de.meridal.workbench', 'vds10100-data.json');
const ready = (host) => waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');

test('an encrypted data file in the desktop window opens only with the password', async () => {
  const home = tempDir('meridal-enc-host-');
  const first = await launchHost({}, { home });
  try {
    await ready(first);
    const { page } = first;
    await page.click('#menuBtn');
    await page.click('[data-menu="audit"]');
    await page.waitForSelector('#auditCurrentUser');
    await page.type('#auditCurrentUser', 'Geheim-Nutzer');
    await page.click('#menuBtn');
    await page.click('[data-menu="datenverwaltung"]');
    await page.click('[data-dmact="enc"]');
    await page.waitForSelector('#encPw1');
    await page.type('#encPw0', 'desktop-pass-1');
    await page.type('#encPw1', 'desktop-pass-1');
    await page.screenshot({ path: join(shots, 'meridal-host-enc-manage.png') });
    await page.click('[data-encact="enable"]');
    await waitFor(() => { try { return readFileSync(dataFile(first), 'utf8').startsWith('{"enc":"vds-aes-gcm-1"'); } catch { return false; } }, 10000, 'Umschlag in der Datei');
    await waitFor(async () => !(await page.evaluate(() => window.meridalUnsaved())), 5000, 'bestätigt');
    const file = readFileSync(dataFile(first), 'utf8');
    assert.ok(!file.includes('Geheim-Nutzer'));
    assert.equal(await page.evaluate(() => localStorage.getItem('vds10100_standalone_v1')), file, 'same envelope in both stores');
    page.evaluate(() => window.close()).catch(() => {});
    await Promise.race([first.exited, new Promise((r) => setTimeout(r, 5000))]);
  } finally {
    await first.close();
  }
  const second = await launchHost({}, { home });
  try {
    const { page } = second;
    await page.waitForFunction(() => document.querySelector('#encRoot') && document.querySelector('#encRoot').textContent.includes('Daten entsperren'), { timeout: 20000 });
    await page.screenshot({ path: join(shots, 'meridal-host-enc-unlock.png') });
    await page.type('#encPw0', 'desktop-pass-1');
    await page.keyboard.press('Enter');
    await ready(second);
    await page.click('#menuBtn');
    await page.click('[data-menu="audit"]');
    await page.waitForSelector('#auditCurrentUser');
    assert.equal(await page.$eval('#auditCurrentUser', (el) => el.value), 'Geheim-Nutzer');
  } finally {
    await second.close();
    rmSync(home, { recursive: true, force: true });
  }
});
