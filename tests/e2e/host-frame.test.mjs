// The frame in the desktop window: links reach the system exactly once, copying works, and the
// header, tab row and sidebar keep their places at 130 % zoom in the host's engine.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { launchHost, sleep, waitFor } from './harness.mjs';

let host;
const shotDir = process.env.MERIDAL_SHOTS || '/tmp';
const ready = () => waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');

before(async () => {
  host = await launchHost();
  await ready();
});
after(async () => host && host.close());

const opened = () => (existsSync(host.openLog) ? readFileSync(host.openLog, 'utf8').split('\n').filter(Boolean) : []);

test('an external link reaches the system exactly once, with or without a new-window target', async () => {
  const { page } = host;
  await page.evaluate(() => {
    document.getElementById('view-uebersicht').insertAdjacentHTML('afterbegin',
      '<a id="ext1" href="https://www.bsi.bund.de/a" target="_blank" data-extlink="https://www.bsi.bund.de/a">A</a>' +
      '<button id="ext2" data-extlink="https://www.bsi.bund.de/b">B</button>' +
      '<button id="cp" data-copy="ISB: Jonas Brandt">C</button>');
  });
  await page.click('#ext1');
  await page.click('#ext2');
  await waitFor(() => opened().length >= 2, 5000, 'Öffnen');
  await sleep(500);
  assert.deepEqual(opened(), ['https://www.bsi.bund.de/a', 'https://www.bsi.bund.de/b']);
  await page.click('#cp');
  await waitFor(() => page.evaluate(() => /Kopier/.test(document.getElementById('toast').textContent)), 3000, 'Toast');
  assert.equal(await page.$eval('#toast', (el) => el.textContent), 'Kopiert');
});

test('at 130 % zoom the tab row sits below the header and the sidebar fits the window', async () => {
  const { page } = host;
  // Pointer clicks would land beside their targets: this engine reports unzoomed boxes.
  const click = (sel) => page.$eval(sel, (el) => el.click());
  for (let i = 0; i < 3; i++) await click('[data-zoom="in"]');
  assert.equal(await page.$eval('#zoomLabel', (el) => el.textContent), '130%');
  await click('[data-tab="anforderungen"]');
  await click('[data-grptoggle="1"]');
  await page.evaluate(() => window.scrollTo(0, 700));
  await sleep(300);
  const g = await page.evaluate(() => {
    // The host's engine reports boxes in the page's own px: scale to the window by the zoom.
    const z = parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--zoom'));
    const legacy = typeof document.body.currentCSSZoom !== 'number';
    const box = (sel) => {
      const r = document.querySelector(sel).getBoundingClientRect();
      const f = legacy ? z : 1;
      return { top: r.top * f, bottom: r.bottom * f };
    };
    return { hdr: box('#appHeader'), tabs: box('.tabs'), side: box('#reqSidebar'), reset: box('[data-reqreset]'), inner: innerHeight };
  });
  const what = JSON.stringify(g);
  assert.ok(Math.abs(g.tabs.top - g.hdr.bottom) <= 2, `tab row below the header: ${what}`);
  assert.ok(g.side.top >= g.tabs.bottom - 2 && g.side.bottom <= g.inner + 2, `sidebar in the window: ${what}`);
  assert.ok(g.reset.bottom <= g.side.bottom + 2, `reset button visible: ${what}`);
  await page.screenshot({ path: `${shotDir}/meridal-host-req-z130.png` });
  for (let i = 0; i < 3; i++) await click('[data-zoom="out"]');
  await page.evaluate(() => window.scrollTo(0, 0));
  await sleep(300);
  await page.screenshot({ path: `${shotDir}/meridal-host-req-1320.png` });
});
