// Update check and feedback in the desktop window without the maker's services: the red line
// with the download page, and the mail draft through the system's opener.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { launchHost, waitFor } from './harness.mjs';

let host;
before(async () => {
  host = await launchHost();
  await waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
});
after(async () => host && host.close());

const opened = () => (existsSync(host.openLog) ? readFileSync(host.openLog, 'utf8').split('\n').filter(Boolean) : []);

test('offline: the update check shows the red line with the download page', async () => {
  const { page } = host;
  await page.click('[data-tab="hilfe"]');
  await page.click('[data-updcheck]');
  await waitFor(() => page.$eval('#updStatus', (e) => !e.textContent.includes('Prüfe')), 15000, 'Antwort');
  const text = await page.$eval('#updStatus', (e) => e.textContent);
  assert.match(text, /Aktualisierung konnte nicht geprüft werden \(keine Internetverbindung\?\)\./);
  assert.match(text, /Neueste Version: https:\/\/www\.meridal\.example\/software\/meridal\.html/);
  if (process.env.MERIDAL_SHOTS) await page.screenshot({ path: `${process.env.MERIDAL_SHOTS}/host-update.png` });
});

test('offline: feedback falls back to a mail draft opened by the system', async () => {
  const { page } = host;
  await page.click('[data-fropen]');
  await page.waitForSelector('#frMsg');
  await page.type('#frMsg', 'Bitte Export nach Excel');
  await page.type('#frEmail', 'ines@beispiel.de');
  await page.click('[data-frsend]');
  await waitFor(() => opened().some((l) => l.startsWith('mailto:')), 30000, 'Mail-Entwurf');
  const mail = opened().find((l) => l.startsWith('mailto:'));
  assert.match(mail, /^mailto:support@meridal\.example\?subject=%5Bbug%5D%20Meridal%20Feedback&body=Art%3A%20bug/);
  assert.match(mail, /Bitte%20Export%20nach%20Excel/);
  assert.ok(await page.$('#frMsg'), 'the form stays open');
  assert.match(await page.$eval('#frToast', (e) => e.textContent), /Direktversand nicht möglich – E-Mail-Entwurf geöffnet\./);
  assert.equal(await page.$eval('#frSendBtn', (e) => e.textContent), 'Absenden');
});
