import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { openAppPage, sleep, tempDir, waitFor } from './harness.mjs';

let page;
let closePage;
const dir = tempDir('meridal-plan-');
const shots = process.env.MERIDAL_SHOTS;
const record = () => page.evaluate(() => JSON.parse(localStorage.getItem('vds10100_standalone_v1') || '{}'));
const saved = () => page.evaluate(() => !window.meridalUnsaved());
const tasks = async () => (await record()).settings.planTasks || {};

before(async () => {
  ({ page, close: closePage } = await openAppPage({ downloadPath: dir }));
  await page.click('[data-tab="start"]');
  await page.waitForSelector('#ganttBox');
  await page.click('[data-gcaret="phase1"]');
  await page.waitForSelector('[data-gtask="p1_stamm"]');
});
after(async () => {
  await closePage();
  rmSync(dir, { recursive: true, force: true });
});

// A step bar, its vertical centre and the pixels of one week on its track.
async function bar(key) {
  const b = await page.$eval(`[data-gtask="${key}"]`, (el) => {
    const r = el.getBoundingClientRect();
    const t = el.parentElement.getBoundingClientRect();
    return { x: r.x, y: r.y + r.height / 2, w: r.width, track: t.width };
  });
  const weeks = Number(await page.$eval('.gantt-grid', (el) => el.style.getPropertyValue('--gantt-weeks')));
  return { ...b, week: b.track / weeks };
}

test('a mouse drag moves a step two weeks, a finger stretches one; Escape, leaving and half a week store nothing', async () => {
  const audits = (await record()).auditLog.length;
  let b = await bar('p1_stamm');
  await page.mouse.move(b.x + 20, b.y);
  await page.mouse.down();
  await page.mouse.move(b.x + 20 + b.week, b.y, { steps: 4 });
  // The preview follows the pointer before anything is stored.
  await waitFor(() => page.$eval('[data-gtask="p1_stamm"]', (el) => el.classList.contains('dragging')), 2000, 'Ziehen');
  await page.mouse.move(b.x + 20 + 2 * b.week, b.y, { steps: 4 });
  await page.mouse.up();
  await waitFor(saved, 5000, 'gespeichert');
  assert.deepEqual((await tasks()).p1_stamm, { startWoche: 2, dauerWochen: 1 });
  const log = (await record()).auditLog;
  assert.equal(log.length, audits + 1);
  assert.equal(log.at(-1).action, 'Vorgang-Verschoben');
  assert.equal(log.at(-1).detail, 'Startversatz (Wochen): „0“ → „2“ · p1_stamm');

  // Resize by touch on the right-edge handle.
  b = await bar('p1_scope');
  const hx = b.x + b.w - 3;
  await page.touchscreen.touchStart(hx, b.y);
  await page.touchscreen.touchMove(hx + b.week / 2 + 2, b.y);
  await page.touchscreen.touchMove(hx + b.week, b.y);
  await page.touchscreen.touchEnd();
  await waitFor(async () => (await tasks()).p1_scope, 5000, 'Dauer gespeichert');
  assert.deepEqual((await tasks()).p1_scope, { startWoche: 1, dauerWochen: 2 });
  assert.equal((await record()).auditLog.at(-1).action, 'Vorgang-Dauer');

  // Escape during a drag, leaving the chart, and less than half a week: nothing changes. (A press
  // within 800 ms of a touch counts as the touch's emulated mouse event and starts nothing.)
  await sleep(900);
  const before = JSON.stringify(await tasks());
  const count = (await record()).auditLog.length;
  b = await bar('p1_rollen');
  await page.mouse.move(b.x + 10, b.y);
  await page.mouse.down();
  await page.mouse.move(b.x + 10 + 3 * b.week, b.y, { steps: 5 });
  await waitFor(() => page.$eval('[data-gtask="p1_rollen"]', (el) => el.classList.contains('dragging')), 2000, 'Ziehen');
  await page.keyboard.press('Escape');
  await waitFor(() => page.$eval('[data-gtask="p1_rollen"]', (el) => !el.classList.contains('dragging')), 2000, 'Escape');
  await page.mouse.up();
  const chartTop = await page.$eval('.gantt-scroll', (el) => el.getBoundingClientRect().top);
  await page.mouse.move(b.x + 10, b.y);
  await page.mouse.down();
  await page.mouse.move(b.x + 10 + b.week, b.y, { steps: 3 });
  await waitFor(() => page.$eval('[data-gtask="p1_rollen"]', (el) => el.classList.contains('dragging')), 2000, 'Ziehen');
  await page.mouse.move(b.x + 10 + b.week, chartTop - 12, { steps: 3 });  // out of the chart, button still down
  await waitFor(() => page.$eval('[data-gtask="p1_rollen"]', (el) => !el.classList.contains('dragging')), 2000, 'abgebrochen');
  await page.mouse.move(b.x + 10 + b.week, b.y, { steps: 2 });
  await page.mouse.up();
  await page.mouse.move(b.x + 10, b.y);
  await page.mouse.down();
  await page.mouse.move(b.x + 10 + 0.4 * b.week, b.y, { steps: 3 });
  await page.mouse.up();
  await waitFor(saved, 5000, 'gespeichert');
  assert.equal(JSON.stringify(await tasks()), before);
  assert.equal((await record()).auditLog.length, count);
  const left = await page.$eval('[data-gtask="p1_rollen"]', (el) => el.style.left);
  assert.equal(parseFloat(left), 5, 'the bar is back at week 2 of 40');
  assert.equal(await page.$eval('body', (el) => el.classList.contains('gantt-dragging')), false);
  if (shots) await page.screenshot({ path: join(shots, 'plan-gantt.png'), fullPage: false });
});

// The colour of one pixel of a PNG, read back through the page's own image decoder.
async function pngInfo(bytes, x, y) {
  return page.evaluate(async (b64, px, py) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(px, py, 1, 1).data;
    const hex = `#${[d[0], d[1], d[2]].map((v) => v.toString(16).padStart(2, '0')).join('')}`;
    return { w: img.naturalWidth, h: img.naturalHeight, hex };
  }, Buffer.from(bytes).toString('base64'), x, y);
}

test('SVG and PNG exports open in real readers; calendar weeks cross the year end', async () => {
  await page.$eval('[data-ganttstart]', (el) => {
    el.value = '2026-12-30';
    el.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await waitFor(async () => (await record()).settings?.planStart === '2026-12-28', 5000, 'Projektstart');
  const ticks = await page.$$eval('.gantt-tick', (els) => els.map((el) => el.textContent));
  assert.deepEqual(ticks.slice(0, 2), ['KW 53/2026', 'KW 04/2027']);
  // Phase 1 done: its bar is filled in both exports.
  for (const key of ['p1_stamm', 'p1_scope', 'p1_rollen', 'p1_leitlinie', 'p1_geltung']) {
    await page.click(`[data-planstep="${key}"] [data-stepstatus="done"]`);
  }
  await waitFor(async () => (await page.$$('[data-planstep].done')).length === 5, 5000, 'erledigt');

  await page.click('[data-ganttexport="svg"]');
  const svgFile = join(dir, 'Projektplan-Gantt.svg');
  await waitFor(() => { try { return readFileSync(svgFile).length > 0; } catch { return false; } }, 10000, 'SVG');
  const svg = readFileSync(svgFile, 'utf8');
  assert.match(svg, />KW 53\/2026</);
  const rendered = execFileSync('rsvg-convert', ['-f', 'png', svgFile]);
  const r = await pngInfo(rendered, 300, 77);
  assert.deepEqual([r.w, r.h], [1318, 2306]);
  assert.equal(r.hex, '#2563eb');

  await page.click('[data-ganttexport="png"]');
  const pngFile = join(dir, 'Projektplan-Gantt.png');
  await waitFor(() => { try { return readFileSync(pngFile).length > 1000; } catch { return false; } }, 10000, 'PNG');
  const png = readFileSync(pngFile);
  assert.equal(png.subarray(0, 8).toString('hex'), '89504e470d0a1a0a');
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [2636, 4612]);
  const p = await pngInfo(png, 600, 154);
  assert.equal(p.hex, '#2563eb');
  const corner = await pngInfo(png, 2630, 4600);
  assert.equal(corner.hex, '#ffffff', 'white background');
  if (shots) {
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: join(shots, 'plan-page.png'), fullPage: true });
  }
});

test('an owner selector gets its roles as it takes the focus and stores what the keyboard or the mouse chose', async () => {
  const sel = '[data-gowner="p1_scope"]';
  const options = () => page.$$eval(`${sel} option`, (os) => os.map((o) => [o.value, o.textContent, o.selected]));
  const closed = await options();
  assert.equal(closed.length, 1, 'closed, only the chosen option');
  const width = await page.$eval(sel, (el) => el.getBoundingClientRect().width);
  // By keyboard: Tab from the step button into the selector, then the next option.
  await page.focus('[data-gtaskrow="p1_scope"] [data-stepgo]');
  await page.keyboard.press('Tab');
  const all = await options();
  assert.ok(all.length > 3, `all roles (${all.length})`);
  assert.deepEqual(all.filter((o) => o[2]), [closed[0]], 'the shown option stays chosen');
  assert.equal(await page.$eval(sel, (el) => el.getBoundingClientRect().width), width, 'the selector keeps its width');
  const next = all[all.findIndex((o) => o[2]) + 1];
  await page.keyboard.press('ArrowDown');
  await waitFor(async () => (await tasks()).p1_scope?.owner === next[0], 5000, 'Tastatur gespeichert');
  assert.deepEqual(await options(), [[next[0], next[1], true]], 'drawn again with the stored owner');

  // By mouse: the press focuses the selector, so the list it opens holds every role.
  const other = '[data-gowner="p1_stamm"]';
  await page.click(other);
  assert.equal(await page.$$eval(`${other} option`, (os) => os.length), all.length);
  await page.keyboard.press('Escape');
  await page.select(other, all[1][0]);
  await waitFor(async () => (await tasks()).p1_stamm?.owner === all[1][0], 5000, 'Maus gespeichert');
  assert.equal(await page.$eval(other, (el) => el.value), all[1][0]);
});

test('printing the plan page shows the page and the whole chart without controls', async () => {
  await page.emulateMediaType('print');
  try {
    const shown = await page.evaluate(() => Object.fromEntries(['#view-start', '#appHeader', '.tabs', '.gantt-export', '.gantt-hint',
      '.gantt-caret', '.gantt-handle', '.gantt-axis'].map((s) => [s, getComputedStyle(document.querySelector(s)).display !== 'none'])));
    assert.deepEqual(shown, { '#view-start': true, '#appHeader': false, '.tabs': false, '.gantt-export': false, '.gantt-hint': false,
      '.gantt-caret': false, '.gantt-handle': false, '.gantt-axis': true });
    const chart = await page.$eval('.gantt-scroll', (el) => [getComputedStyle(el).overflowX,
      el.querySelector('.gantt-grid').offsetWidth <= el.clientWidth + 1]);
    assert.deepEqual(chart, ['visible', true], 'nothing of the chart is scrolled away');
    assert.equal(await page.$eval('[data-gowner]', (el) => getComputedStyle(el).borderTopStyle), 'none');
  } finally {
    await page.emulateMediaType('screen');
  }
});
