// The desktop host: a bar dragged with the mouse, and the PNG export reaching save_file intact.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launchHost, tempDir, waitFor } from './harness.mjs';

test('one mouse drag and the PNG through save_file', async () => {
  const saveDir = tempDir('meridal-host-plan-save-');
  const host = await launchHost({ MERIDAL_TEST_SAVE_DIR: saveDir });
  const { page } = host;
  try {
    await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
    await page.evaluate(() => document.querySelector('[data-tab="start"]').click());
    await page.waitForSelector('[data-gcaret="phase1"]');
    await page.evaluate(() => document.querySelector('[data-gcaret="phase1"]').click());
    await page.waitForSelector('[data-gtask="p1_stamm"]');
    await page.evaluate(() => document.querySelector('[data-gtask="p1_stamm"]').scrollIntoView({ block: 'center' }));
    const b = await page.$eval('[data-gtask="p1_stamm"]', (el) => {
      const r = el.getBoundingClientRect();
      const weeks = Number(document.querySelector('.gantt-grid').style.getPropertyValue('--gantt-weeks'));
      return { x: r.x + 10, y: r.y + r.height / 2, week: el.parentElement.getBoundingClientRect().width / weeks };
    });
    await page.mouse.move(b.x, b.y);
    await page.mouse.down();
    await page.mouse.move(b.x + 3 * b.week, b.y, { steps: 6 });
    await page.mouse.up();
    const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem('vds10100_standalone_v1') || '{}').settings?.planTasks?.p1_stamm);
    await waitFor(stored, 5000, 'Vorgang gespeichert');
    assert.deepEqual(await stored(), { startWoche: 3, dauerWochen: 1 });

    await page.evaluate(() => document.querySelector('[data-ganttexport="png"]').click());
    const file = join(saveDir, 'Projektplan-Gantt.png');
    await waitFor(() => existsSync(file), 15000, 'PNG gespeichert');
    await waitFor(async () => (await page.$eval('#toast', (el) => el.textContent)) === 'Gespeichert: Projektplan-Gantt.png', 5000, 'Meldung');
    const png = readFileSync(file);
    assert.equal(png.subarray(0, 8).toString('hex'), '89504e470d0a1a0a');
    // The saved bytes decode to the whole image.
    const size = await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = `data:image/png;base64,${b64}`;
      await img.decode();
      return [img.naturalWidth, img.naturalHeight];
    }, png.toString('base64'));
    assert.deepEqual(size, [2636, 4612]);
  } finally {
    await host.close();
    rmSync(saveDir, { recursive: true, force: true });
  }
});
