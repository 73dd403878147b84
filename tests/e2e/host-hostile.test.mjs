// Hostile data files in the desktop host: the start says what happened, a byte-identical copy
// is kept before the first save, and that save is a file that parses and holds the change.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launchHost, sleep, tempDir, waitFor } from './harness.mjs';

const CASES = [
  { what: 'truncated, with BOM', bytes: '\uFEFF{"assessments":{"VdS10100-4.2-01":{"status":"Erf', damaged: true },
  { what: 'a field of the wrong kind', bytes: '{"assessments":[{"status":"Erfüllt"}],"settings":{"group":"nis2"}}', damaged: true, survives: '"group":"nis2"' },
  { what: 'a number out of range', bytes: '{"settings":{"group":"nis2","grenze":-1e400}}', damaged: false, survives: '"grenze":null' },
  { what: 'a BOM before a good record', bytes: '\uFEFF{"settings":{"group":"nis2"}}', damaged: false, survives: '"group":"nis2"' },
];

for (const c of CASES) {
  test(`data file with ${c.what}`, async () => {
    const home = tempDir('meridal-hostile-');
    const folder = join(home, 'data', 'de.meridal.workbench');
    mkdirSync(folder, { recursive: true });
    const original = Buffer.from(c.bytes, 'utf8');
    writeFileSync(join(folder, 'vds10100-data.json'), original);
    const host = await launchHost({}, { home });
    try {
      await waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
      if (c.damaged) await waitFor(() => host.page.$('#confirmRoot [data-confirm="ok"]'), 3000, 'Hinweis');
      else await sleep(400);
      const notice = await host.page.$eval('#confirmRoot', (el) => el.textContent);
      assert.equal(notice.includes('nicht überschrieben'), c.damaged, notice);
      if (c.damaged) {
        assert.match(notice, /konnte nicht vollständig gelesen werden/);
        await host.page.screenshot({ path: '/tmp/meridal-host-damaged.png' });
        await host.page.click('[data-confirm="ok"]');
      }
      await host.page.click('#menuBtn');
      await host.page.click('[data-menu="audit"]');
      await host.page.waitForSelector('#auditCurrentUser');
      await host.page.type('#auditCurrentUser', 'Neu');
      const file = join(folder, 'vds10100-data.json');
      await waitFor(() => readFileSync(file, 'utf8').includes('"currentUser":"Neu"'), 5000, 'gespeichert');
      const saved = readFileSync(file, 'utf8');
      assert.doesNotThrow(() => JSON.parse(saved));
      if (c.survives) assert.ok(saved.includes(c.survives), saved.slice(0, 300));
      const copies = readdirSync(folder).filter((n) => n.startsWith('vds10100-data.unlesbar-'));
      assert.equal(copies.length, c.damaged ? 1 : 0, copies.join(', '));
      if (c.damaged) assert.ok(readFileSync(join(folder, copies[0])).equals(original), 'byte for byte');
    } finally {
      await host.close();
      rmSync(home, { recursive: true, force: true });
    }
  });
}
