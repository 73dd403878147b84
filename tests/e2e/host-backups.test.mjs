// The desktop host keeps versioned backups after saving; a mistaken bulk change is undone by
// restoring one from "Datenbankverwaltung" in three clicks.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launchHost, tempDir, waitFor } from './harness.mjs';

const shots = process.env.MERIDAL_SHOTS;
const id = 'VdS10100-4.2-01';

test('a backup brings yesterday\'s statuses back after "Instant NIS2" and keeps the undone state as a newer one', async () => {
  const home = tempDir('meridal-host-backups-');
  const appDir = join(home, 'data', 'de.meridal.workbench');
  const dataFile = join(appDir, 'vds10100-data.json');
  const backupDir = join(appDir, 'Sicherungen');
  const backups = () => (existsSync(backupDir) ? readdirSync(backupDir).filter((n) => /^vds10100-data\.\d{8}-\d{6}(-\d+)?\.json$/.test(n)).sort() : []);
  const readJson = (file) => JSON.parse(readFileSync(file, 'utf8'));
  const status = (rec) => rec.assessments?.[id]?.status;
  const ready = (h) => waitFor(() => h.page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
  const saved = (h) => () => h.page.evaluate(() => !window.meridalUnsaved());
  try {
    // Yesterday: a change, saved when the window closes.
    const first = await launchHost({}, { home });
    try {
      await ready(first);
      await first.page.click('[data-tab="anforderungen"]');
      await first.page.click('[data-reqcollapse="none"]');
      await first.page.waitForSelector(`[data-card="${id}"] [data-cycle]`);
      await first.page.click(`[data-card="${id}"] [data-cycle]`);
      await waitFor(saved(first), 5000, 'gespeichert');
    } finally {
      await first.close();
    }
    assert.equal(status(readJson(dataFile)), 'In Arbeit');
    const yesterday = readFileSync(dataFile, 'utf8');
    const before = backups();

    // Today: the first thing is a mistaken bulk change. Its save keeps yesterday's file first.
    const host = await launchHost({}, { home });
    const { page } = host;
    const toast = () => page.$eval('#toast', (el) => el.textContent);
    try {
      await ready(host);
      await page.click('#menuBtn');
      await page.click('[data-menu="instantnis2"]');
      await page.click('[data-confirm="ok"]');
      await page.click('[data-confirm="ok"]');
      await waitFor(saved(host), 5000, 'gespeichert');
      assert.equal(status(readJson(dataFile)), 'Erfüllt');
      await waitFor(() => backups().length > before.length, 5000, 'Sicherung');
      const kept = backups().filter((n) => !before.includes(n));
      assert.equal(kept.length, 1, backups().join(' '));
      assert.equal(readFileSync(join(backupDir, kept[0]), 'utf8'), yesterday, 'the exact bytes of the file as found');

      // Three clicks: menu entry, "Wiederherstellen…", two confirmations.
      await page.click('#menuBtn');
      await page.click('[data-menu="datenverwaltung"]');
      await page.waitForSelector(`[data-backuprestore="${kept[0]}"]`);
      await page.$eval('[data-backupcard]', (el) => el.scrollIntoView({ block: 'end' }));
      if (shots) await page.screenshot({ path: `${shots}/backups-card.png` });
      await page.click(`[data-backuprestore="${kept[0]}"]`);
      const message = await page.$eval('.confirm-msg', (el) => el.textContent);
      assert.match(message, /^Der Stand vom \d\d\.\d\d\.\d{4}, \d\d:\d\d:\d\d Uhr ersetzt alle aktuellen Daten/);
      await page.click('[data-confirm="ok"]');
      if (shots) await page.screenshot({ path: `${shots}/backups-confirm.png` });
      await page.click('[data-confirm="ok"]');
      await waitFor(async () => /^Stand vom .* wiederhergestellt$/.test(await toast()), 10000, 'wiederhergestellt');
      await waitFor(saved(host), 5000, 'gespeichert');

      const now = readJson(dataFile);
      assert.equal(status(now), 'In Arbeit', 'the earlier status is back');
      assert.equal(Object.values(now.assessments).filter((a) => a.status === 'Erfüllt').length, 0);
      const entry = now.auditLog.at(-1);
      assert.equal(entry.area, 'System');
      assert.equal(entry.action, 'Sicherung wiederhergestellt');
      assert.match(entry.detail, /^Stand vom \d\d\.\d\d\.\d{4}/);
      const newer = backups().filter((n) => !before.includes(n) && n !== kept[0]);
      assert.equal(newer.length, 1, backups().join(' '));
      // Within one second a second backup gets the suffix "-1": order by stamp, then suffix.
      const order = (n) => n.replace(/\.json$/, '').replace(/^(.*-\d{6})$/, '$1-0');
      assert.ok(order(newer[0]) > order(kept[0]), `${newer[0]} after ${kept[0]}`);
      assert.equal(status(readJson(join(backupDir, newer[0]))), 'Erfüllt', 'the undone state is kept as a newer backup');
      await page.waitForSelector(`[data-backuprestore="${newer[0]}"]`);
      await page.$eval('[data-backupcard]', (el) => el.scrollIntoView({ block: 'end' }));
      if (shots) await page.screenshot({ path: `${shots}/backups-after.png` });

      // "Ordner öffnen" hands the folder to the system opener.
      await page.click('[data-backupfolder]');
      await waitFor(() => existsSync(host.openLog) && readFileSync(host.openLog, 'utf8').includes('Sicherungen'), 5000, 'Ordner geöffnet');
    } finally {
      await host.close();
    }
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
});
