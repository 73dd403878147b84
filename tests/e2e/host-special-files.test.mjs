// Things that are not a readable data file, put where the data file belongs: the host must
// start, show the page, stay alive and answer, and leave the thing exactly as it was.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { lstatSync, mkdirSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launchHost, sleep, tempDir, waitFor } from './harness.mjs';

const cases = [
  {
    what: 'a folder',
    make: (p) => { mkdirSync(p); writeFileSync(join(p, 'notiz.txt'), 'bleibt'); },
    same: (p) => lstatSync(p).isDirectory() && readdirSync(p).join() === 'notiz.txt',
    reason: /Ordner statt einer Datei/,
  },
  {
    what: 'a FIFO',
    make: (p) => execFileSync('mkfifo', [p]),
    same: (p) => lstatSync(p).isFIFO(),
    reason: /keine gewöhnliche Datei/,
  },
  {
    what: 'a 64 GB sparse file',
    make: (p) => execFileSync('truncate', ['-s', '64G', p]),
    same: (p, before) => lstatSync(p).isFile() && lstatSync(p).size === 64 * 2 ** 30 && lstatSync(p).mtimeMs === before.mtimeMs,
    reason: /zu groß/,
  },
];

for (const c of cases) {
  test(`${c.what} at the data-file path: the host starts and stays up`, async () => {
    const home = tempDir('meridal-special-');
    const folder = join(home, 'data', 'de.meridal.workbench');
    const file = join(folder, 'vds10100-data.json');
    mkdirSync(folder, { recursive: true });
    c.make(file);
    const before = lstatSync(file);
    const host = await launchHost({}, { home });
    try {
      await waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
      // The page's own start-up has run its load; give any follow-up save time to arrive.
      await sleep(1500);
      assert.equal(host.proc.exitCode, null, host.output());
      const answers = await host.page.evaluate(async () => ({
        user: await window.meridalHost.invoke('os_user', {}),
        load: await window.meridalHost.invoke('load_db', { dir: '' }).then(() => 'ok', (e) => e.message),
      }));
      assert.equal(typeof answers.user, 'string');
      assert.match(answers.load, c.reason);
      assert.ok(c.same(file, before), `${c.what} unchanged`);
      assert.deepEqual(readdirSync(folder).filter((n) => n.startsWith('vds10100') && n !== 'vds10100-data.json'), [], 'no temporary file or copy beside it');
      assert.equal(host.proc.exitCode, null, host.output());
    } finally {
      await host.close();
      rmSync(home, { recursive: true, force: true });
    }
  });
}
