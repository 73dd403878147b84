// The desktop host saves the calendar file of all deadlines and the BIA CSV through its real
// save dialog, answered under Xvfb with the suggested name.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launchHost, sleep, tempDir, waitFor } from './harness.mjs';
import { icsEvents } from './ics-check.mjs';

function dialogs() {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Speichern unter$'], { encoding: 'utf8' }).trim().split('\n').filter(Boolean);
  } catch {
    return [];
  }
}

// Clicks the export, waits for the dialog and accepts the suggested file with Enter.
async function saveThroughDialog(host, selector, file) {
  await host.page.evaluate((s) => document.querySelector(s).click(), selector);
  const wins = await waitFor(() => { const d = dialogs(); return d.length ? d : null; }, 10000, 'Speichern-Dialog');
  await sleep(400);
  for (const w of wins) {
    try { execFileSync('xdotool', ['windowfocus', w], { stdio: 'ignore' }); } catch { /* not every match takes the focus */ }
  }
  execFileSync('xdotool', ['key', 'Return']);
  await waitFor(() => existsSync(file), 10000, file);
  await waitFor(async () => (await host.page.$eval('#toast', (el) => el.textContent)).startsWith('Gespeichert: '), 5000, 'Meldung');
  return readFileSync(file);
}

test('all deadlines as .ics and the BIA CSV through the save dialog', async () => {
  const home = tempDir('meridal-host-fristen-');
  const docs = join(home, 'Documents');
  mkdirSync(docs);
  const host = await launchHost({}, { home });
  try {
    await waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
    await host.page.evaluate(() => document.querySelector('[data-tab="fristen"]').click());
    const total = Number(await host.page.$eval('.fr-kpi:nth-child(3) .kpi-value', (el) => el.textContent));
    const ics = await saveThroughDialog(host, '[data-fristicsall]', join(docs, 'NIS2-Fristen_alle.ics'));
    assert.equal(icsEvents(ics).length, total);

    await host.page.evaluate(() => document.querySelector('[data-tab="bia"]').click());
    const name = `VdS10100_BIA_${new Date().toISOString().slice(0, 10)}.csv`;
    const csv = await saveThroughDialog(host, '[data-biaexport]', join(docs, name));
    assert.deepEqual([...csv.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    const rows = JSON.parse(execFileSync('python3', ['-c', `
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f, delimiter=';'))))
`, join(docs, name)]).toString());
    assert.equal(rows[0].length, 14);
    const shown = Number(await host.page.$eval('[data-biakpi="0"]', (el) => el.textContent));
    assert.equal(rows.length, shown + 1);
  } finally {
    await host.close();
    rmSync(home, { recursive: true, force: true });
  }
});
