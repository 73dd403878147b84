import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launchHost, sleep, waitFor } from './harness.mjs';

const dataFile = (host) => join(host.home, 'data', 'de.meridal.workbench', 'vds10100-data.json');

test('closing the window waits for the save the page still had pending', async () => {
  const host = await launchHost();
  try {
    await waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
    // The page answers the flush with a save that lands only 400 ms later.
    await host.page.evaluate(() => {
      let written = false;
      window.meridalUnsaved = () => !written;
      window.meridalFlush = () => {
        setTimeout(() => window.meridalHost.invoke('save_db', { data: '{"zuletzt":"kurz vor dem Schließen getippt"}' })
          .then(() => { written = true; }), 400);
        return true;
      };
    });
    const t0 = Date.now();
    host.page.evaluate(() => window.close()).catch(() => {});
    const code = await Promise.race([host.exited, sleep(5000).then(() => 'läuft noch')]);
    assert.equal(code, 0);
    assert.ok(Date.now() - t0 >= 400, 'did not wait for the save');
    assert.ok(existsSync(dataFile(host)));
    assert.equal(readFileSync(dataFile(host), 'utf8'), '{"zuletzt":"kurz vor dem Schließen getippt"}');
  } finally {
    await host.close();
  }
});

test('a save that does not land within about two seconds is asked about before closing', async () => {
  const host = await launchHost({ MERIDAL_CLOSE_ANSWER: 'close' });
  try {
    await waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
    await host.page.evaluate(() => {
      window.meridalFlush = () => true;  // promises a save that never comes
      window.meridalUnsaved = () => true;
    });
    const t0 = Date.now();
    host.page.evaluate(() => window.close()).catch(() => {});
    const code = await Promise.race([host.exited, sleep(6000).then(() => 'läuft noch')]);
    const waited = Date.now() - t0;
    assert.equal(code, 0);
    assert.ok(waited >= 1800 && waited < 5000, `waited ${waited} ms`);
    assert.match(host.output(), /close-question: Änderungen konnten nicht in die Datendatei geschrieben werden \(das Speichern wurde nicht rechtzeitig bestätigt\)/);
  } finally {
    await host.close();
  }
});

test('after a failed final save the window stays open unless the user confirms', async () => {
  const host = await launchHost({ MERIDAL_CLOSE_ANSWER: 'stay' });
  try {
    await waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
    await host.page.evaluate(() => {
      window.meridalUnsaved = () => true;
      window.meridalSaveProblem = () => 'Datei konnte nicht gespeichert werden: Datenträger voll';
    });
    const t0 = Date.now();
    host.page.evaluate(() => window.close()).catch(() => {});
    await waitFor(() => /close-question/.test(host.output()), 5000, 'Rückfrage');
    assert.ok(Date.now() - t0 < 1500, 'a known failure is asked about at once');
    assert.match(host.output(), /\(Datei konnte nicht gespeichert werden: Datenträger voll\)/);
    await sleep(500);
    assert.equal(host.proc.exitCode, null, 'the window stays open');
    assert.equal(await host.page.evaluate(() => document.documentElement.dataset.ready), '1');
  } finally {
    await host.close();
  }
});
