import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launchHost, sleep, tempDir, waitFor } from './harness.mjs';

const dataFile = (host) => join(host.home, 'data', 'de.meridal.workbench', 'vds10100-data.json');
const ready = (host) => waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');

async function typeUser(host, text) {
  await host.page.click('#menuBtn');
  await host.page.click('[data-menu="audit"]');
  await host.page.waitForSelector('#auditCurrentUser');
  await host.page.focus('#auditCurrentUser');
  await host.page.keyboard.type(text, { delay: 20 });
}

test('the data file holds what the screen shows', async () => {
  const host = await launchHost();
  try {
    await ready(host);
    await typeUser(host, 'Dr. Jörg Weiß');
    await waitFor(() => existsSync(dataFile(host)) && readFileSync(dataFile(host), 'utf8').includes('Dr. Jörg Weiß'), 5000, 'Datei');
    const onScreen = await host.page.$eval('#auditCurrentUser', (el) => el.value);
    const saved = JSON.parse(readFileSync(dataFile(host), 'utf8'));
    assert.equal(saved.settings.currentUser, onScreen);
    const status = await host.page.$eval('#hdrStoreMode', (el) => el.textContent);
    assert.equal(status, '· Speicher: lokale Datei (Desktop)');
    const tip = await host.page.$eval('#hdrSaveStatus', (el) => el.title);
    assert.equal(tip, `Gespeichert in: ${dataFile(host)} (Desktop-App, App-Datenordner).`);
  } finally {
    await host.close();
  }
});

test('closing the window right after typing keeps the text', async () => {
  const host = await launchHost();
  try {
    await ready(host);
    await typeUser(host, 'Zuletzt getippt');
    await sleep(100);
    host.page.evaluate(() => window.close()).catch(() => {});
    const code = await Promise.race([host.exited, sleep(5000).then(() => 'läuft noch')]);
    assert.equal(code, 0);
    assert.equal(JSON.parse(readFileSync(dataFile(host), 'utf8')).settings.currentUser, 'Zuletzt getippt');
  } finally {
    await host.close();
  }
});

test('a status set in the desktop window is there again after a restart', async () => {
  const home = tempDir('meridal-restart-');
  const first = await launchHost({}, { home });
  try {
    await ready(first);
    await first.page.click('[data-tab="anforderungen"]');
    await first.page.click('[data-grptoggle="1"]');
    await first.page.click('[data-card="VdS10100-4.2-01"] [data-cycle]');
    await waitFor(() => existsSync(dataFile(first)) && readFileSync(dataFile(first), 'utf8').includes('"VdS10100-4.2-01":{"status":"In Arbeit"'), 5000, 'Datei');
    first.page.evaluate(() => window.close()).catch(() => {});
    await Promise.race([first.exited, sleep(5000)]);
  } finally {
    await first.close();
  }
  const second = await launchHost({}, { home });
  try {
    await ready(second);
    await second.page.click('[data-tab="anforderungen"]');
    assert.equal(await second.page.$eval('[data-card="VdS10100-4.2-01"] .st-label', (el) => el.textContent), 'In Arbeit');
    assert.equal(await second.page.$eval('[data-cnt="status|In Arbeit"]', (el) => el.textContent), '1');
    await second.page.screenshot({ path: '/tmp/meridal-host-req.png' });
  } finally {
    await second.close();
    const { rmSync } = await import('node:fs');
    rmSync(home, { recursive: true, force: true });
  }
});

test('clicks while a save is on its way: file, storage copy and marker end on the last one', async () => {
  const host = await launchHost();
  try {
    await ready(host);
    await host.page.click('[data-tab="anforderungen"]');
    await host.page.click('[data-grptoggle="1"]');
    await host.page.evaluate(async () => {
      const cycle = () => document.querySelector('[data-card="VdS10100-4.2-01"] [data-cycle]').click();
      cycle();
      // After the frame the first text goes to the host; the next two clicks follow at once.
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      cycle();
      cycle();
    });
    await waitFor(() => host.page.evaluate(() => !window.meridalUnsaved()), 5000, 'gespeichert');
    const file = readFileSync(dataFile(host), 'utf8');
    assert.ok(file.includes('"VdS10100-4.2-01":{"status":"Teilweise"'), 'the third status');
    const { copy, mark } = await host.page.evaluate(() => ({
      copy: localStorage.getItem('vds10100_standalone_v1'),
      mark: JSON.parse(localStorage.getItem('vds10100_filemark')),
    }));
    assert.equal(copy, file, 'the storage copy holds the same text');
    assert.equal(mark.pending, false);
    assert.equal(mark.next, '');
    assert.equal(mark.copy, mark.file);
    assert.equal(mark.sent, mark.file);
    assert.equal(await host.page.$eval('#saveIndicator', (el) => el.textContent.startsWith('Gespeichert ✓')), true);
  } finally {
    await host.close();
  }
});
