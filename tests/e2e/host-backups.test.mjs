// The desktop host keeps versioned backups after saving; a mistaken bulk change is undone by
// restoring one from "Datenbankverwaltung" in three clicks.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launchHost, waitFor } from './harness.mjs';

const shots = process.env.MERIDAL_SHOTS;
const id = 'VdS10100-4.2-01';

test('a backup brings the statuses back after "Instant NIS2" and keeps the undone state as a newer one', async () => {
  const host = await launchHost();
  const { page } = host;
  const appDir = join(host.home, 'data', 'de.meridal.workbench');
  const backupDir = join(appDir, 'Sicherungen');
  const backups = () => (existsSync(backupDir) ? readdirSync(backupDir).filter((n) => /^vds10100-data\.\d{8}-\d{6}(-\d+)?\.json$/.test(n)).sort() : []);
  const readJson = (file) => JSON.parse(readFileSync(file, 'utf8'));
  const status = (rec) => rec.assessments?.[id]?.status;
  const saved = () => page.evaluate(() => !window.meridalUnsaved());
  const toast = () => page.$eval('#toast', (el) => el.textContent);
  try {
    await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
    // A change: its save is the first of this start and is kept.
    await page.click('[data-tab="anforderungen"]');
    await page.click('[data-reqcollapse="none"]');
    await page.waitForSelector(`[data-card="${id}"] [data-cycle]`);
    await page.click(`[data-card="${id}"] [data-cycle]`);
    await waitFor(saved, 5000, 'gespeichert');
    const first = await waitFor(() => backups()[0], 5000, 'erste Sicherung');
    assert.equal(status(readJson(join(backupDir, first))), 'In Arbeit');
    assert.equal(readFileSync(join(backupDir, first), 'utf8'), readFileSync(join(appDir, 'vds10100-data.json'), 'utf8'),
      'the exact bytes written');

    // The mistaken bulk change, within ten minutes: no new backup.
    await page.click('#menuBtn');
    await page.click('[data-menu="instantnis2"]');
    await page.click('[data-confirm="ok"]');
    await page.click('[data-confirm="ok"]');
    await waitFor(saved, 5000, 'gespeichert');
    assert.equal(status(readJson(join(appDir, 'vds10100-data.json'))), 'Erfüllt');
    assert.deepEqual(backups(), [first]);

    await page.click('#menuBtn');
    await page.click('[data-menu="datenverwaltung"]');
    await page.waitForSelector(`[data-backuprestore="${first}"]`);
    if (shots) await page.screenshot({ path: `${shots}/backups-card.png` });
    await page.click(`[data-backuprestore="${first}"]`);
    const message = await page.$eval('.confirm-msg', (el) => el.textContent);
    assert.match(message, /^Der Stand vom \d\d\.\d\d\.\d{4}, \d\d:\d\d:\d\d Uhr ersetzt alle aktuellen Daten/);
    await page.click('[data-confirm="ok"]');
    if (shots) await page.screenshot({ path: `${shots}/backups-confirm.png` });
    await page.click('[data-confirm="ok"]');
    await waitFor(async () => /^Stand vom .* wiederhergestellt$/.test(await toast()), 10000, 'wiederhergestellt');
    await waitFor(saved, 5000, 'gespeichert');

    const now = readJson(join(appDir, 'vds10100-data.json'));
    assert.equal(status(now), 'In Arbeit', 'the earlier status is back');
    assert.ok(Object.values(now.assessments).filter((a) => a.status === 'Erfüllt').length < 10);
    const entry = now.auditLog.at(-1);
    assert.equal(entry.area, 'System');
    assert.equal(entry.action, 'Sicherung wiederhergestellt');
    assert.match(entry.detail, /^Stand vom \d\d\.\d\d\.\d{4}/);
    const all = backups();
    assert.equal(all.length, 2, all.join(' '));
    const newer = all.find((n) => n !== first);
    assert.equal(status(readJson(join(backupDir, newer))), 'Erfüllt', 'the undone state is kept as a newer backup');
    assert.equal(await page.$eval(`[data-card="${id}"] .st-label`, (el) => el.textContent), 'In Arbeit');

    // "Ordner öffnen" hands the folder to the system opener.
    await page.click('#menuBtn');
    await page.click('[data-menu="datenverwaltung"]');
    await page.waitForSelector('[data-backupfolder]');
    await page.click('[data-backupfolder]');
    await waitFor(() => existsSync(host.openLog) && readFileSync(host.openLog, 'utf8').includes('Sicherungen'), 5000, 'Ordner geöffnet');
  } finally {
    await host.close();
  }
});
