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
      window.meridalFlush = () => {
        setTimeout(() => window.meridalHost.invoke('save_db', { data: '{"zuletzt":"kurz vor dem Schließen getippt"}' }), 400);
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

test('closing gives up waiting after about two seconds', async () => {
  const host = await launchHost();
  try {
    await waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
    await host.page.evaluate(() => { window.meridalFlush = () => true; });  // promises a save that never comes
    const t0 = Date.now();
    host.page.evaluate(() => window.close()).catch(() => {});
    const code = await Promise.race([host.exited, sleep(6000).then(() => 'läuft noch')]);
    const waited = Date.now() - t0;
    assert.equal(code, 0);
    assert.ok(waited >= 1800 && waited < 5000, `waited ${waited} ms`);
  } finally {
    await host.close();
  }
});
