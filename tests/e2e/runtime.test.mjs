// The runtime's ports and event wiring in Chromium, against a recording stand-in for the core:
// what only a real engine shows (zoom, drags, editing, files, downloads, focus).
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { build } from 'esbuild';
import { launchBrowser, root, sleep, tempDir, waitFor } from './harness.mjs';

let chrome;
let dir;
let pageUrl;

const ENTRY = `
import { applyPatch, base64Bytes, createRuntime } from './web/runtime/adapters.js';
window.applyPatch = applyPatch;
window.base64Bytes = base64Bytes;
import { installEventListeners } from './web/runtime/events.js';
window.__events = [];
window.__replies = [];
window.__prevent = () => false;
const core = {
  dispatchEvent: (json) => { const e = JSON.parse(json); window.__events.push(e); return !!window.__prevent(e); },
  asyncReply: (id, ok, payload) => window.__replies.push({ id, ok, payload }),
  hostReply() {}, timerFired() {}, flush() {},
};
window.rt = createRuntime(() => core);
installEventListeners(() => core);
`;

const BODY = `
<header id="hdr" style="position:sticky;top:0;background:#ddd"><p style="margin:0;padding:10px">Kopf</p></header>
<div id="bar" data-drag="bar" data-task="p3" style="margin:40px;width:200px;height:30px;background:#48c">Balken</div>
<div id="ed" contenteditable="true" data-editor="doc"><p>Text</p></div>
<input id="plain" data-field="x" value="eins">
<div id="dlg" role="dialog" aria-modal="true" hidden><button id="b1">Abbrechen</button><button id="b2">OK</button></div>
`;

before(async () => {
  dir = tempDir('meridal-runtime-');
  const js = await build({ stdin: { contents: ENTRY, resolveDir: root, loader: 'js' }, bundle: true, format: 'iife', write: false });
  const file = join(dir, 'runtime.html');
  writeFileSync(file, `<!DOCTYPE html><html lang="de"><head><meta charset="utf-8"></head><body>${BODY}<script>${js.outputFiles[0].text}</script></body></html>`);
  pageUrl = pathToFileURL(file).href;
  chrome = await launchBrowser();
});
after(async () => {
  if (chrome) await chrome.close();
  rmSync(dir, { recursive: true, force: true });
});

async function openPage() {
  const page = await chrome.browser.newPage();
  await page.setViewport({ width: 900, height: 700 });
  await page.goto(pageUrl);
  return page;
}

const events = (page, type) => page.evaluate((t) => window.__events.filter((e) => e.type === t), type);

async function windowListeners(page) {
  const cdp = await page.createCDPSession();
  const { result } = await cdp.send('Runtime.evaluate', { expression: 'window' });
  const { listeners } = await cdp.send('DOMDebugger.getEventListeners', { objectId: result.objectId });
  await cdp.detach();
  return listeners.map((l) => l.type);
}

test('a mouse drag reports start, frame-coalesced moves and end, with listeners only while it runs', async () => {
  const page = await openPage();
  await page.evaluate(() => { document.body.style.zoom = '2'; });
  assert.ok(!(await windowListeners(page)).includes('mousemove'), 'no move listener before a drag');
  const box = await (await page.$('#bar')).boundingBox();
  const x0 = box.x + 10;
  const y0 = box.y + 10;
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  assert.ok((await windowListeners(page)).includes('mousemove'), 'move listener during the drag');
  // Twenty moves inside one task arrive as at most a few frame-sized moves, the last position kept.
  await page.evaluate((x, y) => {
    for (let i = 1; i <= 20; i++) window.dispatchEvent(new MouseEvent('mousemove', { clientX: x + i * 4, clientY: y, bubbles: true }));
  }, x0, y0);
  await sleep(100);
  await page.mouse.up();
  const [start] = await events(page, 'ptrstart');
  const moves = await events(page, 'ptrmove');
  const [end] = await events(page, 'ptrend');
  assert.equal(start.chain[0].data.task, 'p3');
  assert.ok(Math.abs(start.x - x0 / 2) < 0.01, `start in the element's CSS px: ${start.x}`);
  assert.ok(moves.length >= 1 && moves.length <= 2, `${moves.length} moves`);
  assert.ok(Math.abs(moves[moves.length - 1].x - (x0 + 80) / 2) < 0.01);
  assert.equal(end.chain[0].data.drag, 'bar');
  assert.ok(!end.canceled);
  assert.ok(!(await windowListeners(page)).includes('mousemove'), 'move listener gone after the drag');
  await page.close();
});

test('a touch drag takes its position from the first touch and keeps the page from scrolling', async () => {
  const page = await openPage();
  const box = await (await page.$('#bar')).boundingBox();
  await page.touchscreen.touchStart(box.x + 5, box.y + 5);
  const listeners = await windowListeners(page);
  assert.ok(listeners.includes('touchmove') && !listeners.includes('mousemove'));
  const prevented = await page.evaluate(() => {
    const t = new Touch({ identifier: 1, target: document.getElementById('bar'), clientX: 150, clientY: 90 });
    const e = new TouchEvent('touchmove', { touches: [t], changedTouches: [t], bubbles: true, cancelable: true });
    document.getElementById('bar').dispatchEvent(e);
    return e.defaultPrevented;
  });
  assert.ok(prevented, 'touchmove listener is not passive');
  await sleep(100);
  await page.touchscreen.touchEnd();
  const moves = await events(page, 'ptrmove');
  assert.deepEqual([moves[0].x, moves[0].y], [150, 90]);
  assert.equal((await events(page, 'ptrend')).length, 1);
  await page.close();
});

test('an editable area reports its HTML, and rich-text commands act on it only while it has the focus', async () => {
  const page = await openPage();
  await page.evaluate(() => window.rt.richText('bold', ''));
  assert.equal(await page.$eval('#ed', (el) => el.innerHTML), '<p>Text</p>', 'no focus, no command');
  await page.click('#ed p');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Home');
  await page.keyboard.up('Shift');
  await page.evaluate(() => window.rt.richText('bold', ''));
  await page.keyboard.press('End');
  await page.keyboard.type('!');
  const input = (await events(page, 'input')).pop();
  assert.equal(input.value, '<p><b>Text!</b></p>');
  assert.equal(input.chain[0].data.editor, 'doc');
  assert.ok(input.editable);
  assert.ok(!(await events(page, 'keydown')).some((e) => 'value' in e), 'keys do not serialise the document');
  await page.evaluate(() => window.rt.richText('formatBlock', 'h2'));
  assert.match(await page.$eval('#ed', (el) => el.innerHTML), /^<h2>/);
  await page.evaluate(() => window.rt.richText('undo', ''));
  assert.equal(await page.$eval('#ed', (el) => el.innerHTML), '<p><b>Text!</b></p>');
  await page.close();
});

test('the file chooser answers name and bytes unchanged, a download writes bytes unchanged', async () => {
  const page = await openPage();
  const bytes = Buffer.from([0xef, 0xbb, 0xbf, 0x4e, 0x61, 0x6d, 0x65, 0x3b, 0xe4, 0x0d, 0x0a, 0x00, 0xff]);
  const src = join(dir, 'Register_Lieferanten.csv');
  writeFileSync(src, bytes);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.evaluate(() => window.rt.pickFile(7, '.csv'))]);
  assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BODY');
  await chooser.accept([src]);
  const reply = await waitFor(() => page.evaluate(() => window.__replies.find((r) => r.id === 7)), 5000, 'Antwort');
  assert.equal(reply.ok, true);
  const picked = JSON.parse(reply.payload);
  assert.equal(picked.name, 'Register_Lieferanten.csv');
  assert.deepEqual(Buffer.from(picked.b64, 'base64'), bytes);

  const out = tempDir('meridal-runtime-dl-');
  const cdp = await chrome.browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: out });
  const all = [...Array(256).keys()];
  assert.equal(await page.evaluate((b) => window.rt.download('Projektplan-Gantt.png', new Uint8Array(b), 'image/png'), all), true);
  const name = await waitFor(() => readdirSync(out).find((f) => f === 'Projektplan-Gantt.png'), 10000, 'Download');
  assert.deepEqual([...readFileSync(join(out, name))], all);
  await cdp.detach();
  rmSync(out, { recursive: true, force: true });
  await page.close();
});

test('tracked heights are CSS px of the zoomed page and follow every change', async () => {
  const page = await openPage();
  await page.evaluate(() => {
    document.body.style.zoom = '1.3';
    window.rt.trackHeight('#hdr', '--hdr-h');
  });
  const value = () => page.evaluate(() => document.documentElement.style.getPropertyValue('--hdr-h'));
  const offset = () => page.$eval('#hdr', (el) => el.offsetHeight);
  await waitFor(async () => (await value()) !== '', 3000, 'Variable');
  const close = async () => Math.abs(parseFloat(await value()) - (await offset())) < 0.5;
  assert.ok(await close(), `${await value()} against ${await offset()}`);
  await page.evaluate(() => document.getElementById('hdr').insertAdjacentHTML('beforeend', '<p style="margin:0;height:40px">Zeit</p>'));
  await waitFor(async () => (await offset()) > 70 && close(), 3000, 'neue Höhe');
  await page.close();
});

test('keys and Tab stay inside an open dialog, and copying answers', async () => {
  const page = await openPage();
  // A key typed into a field behind the dialog stays out of it and brings the focus in.
  await page.focus('#plain');
  await page.evaluate(() => { document.getElementById('dlg').hidden = false; });
  await page.keyboard.type('x');
  assert.equal(await page.$eval('#plain', (el) => el.value), 'eins');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'b1');
  const seen = [];
  for (const shift of [false, false, true, true]) {
    if (shift) await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    if (shift) await page.keyboard.up('Shift');
    seen.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(seen, ['b2', 'b1', 'b2', 'b1']);
  await page.evaluate(() => window.rt.copyText(9, 'ISB: Jonas Brandt'));
  const reply = await waitFor(() => page.evaluate(() => window.__replies.find((r) => r.id === 9)), 5000, 'Antwort');
  assert.equal(reply.ok, true);
  await page.close();
});

test('lookups by data attribute follow every change of the document between patches', async () => {
  const page = await openPage();
  try {
    const seen = await page.evaluate(() => {
      const op = (code, ...fields) => code + fields.map((f) => `${f.length}:${f}`).join('');
      const text = (sel, t) => window.applyPatch(op('X', sel, t));
      const host = document.createElement('div');
      host.innerHTML = '<p data-k="a" id="p1">-</p><p data-k="b" id="p2">-</p><div data-k="c" id="c1"><i class="lbl">-</i></div>';
      document.body.appendChild(host);
      const ids = () => [...host.querySelectorAll('p, i')].map((e) => `${e.id || e.className}=${e.textContent}`).join(' ');
      const out = [];
      const step = (what, change, sel, t) => {
        change();
        text(sel, t);
        out.push(`${what}: ${ids()}`);
      };
      step('first', () => {}, '[data-k="a"]', '1');
      text('[data-k="b"]', '-');
      text('[data-k="c"] .lbl', '-');
      step('added', () => host.insertAdjacentHTML('beforeend', '<p data-k="a" id="p3">-</p>'), '[data-k="a"]', '2');
      step('nested', () => host.insertAdjacentHTML('beforeend', '<section><p data-k="a" id="p4">-</p></section>'), '[data-k="a"]', '3');
      step('renamed', () => { document.getElementById('p1').dataset.k = 'b'; }, '[data-k="b"]', '4');
      step('old value', () => {}, '[data-k="a"]', '5');
      step('removed', () => document.getElementById('p3').remove(), '[data-k="a"]', '6');
      step('inside', () => { document.getElementById('c1').innerHTML = '<i class="lbl" id="l2">-</i>'; }, '[data-k="c"] .lbl', '7');
      return out;
    });
    assert.deepEqual(seen, [
      'first: p1=1 p2=- lbl=-',
      'added: p1=2 p2=- lbl=- p3=2',
      'nested: p1=3 p2=- lbl=- p3=3 p4=3',
      'renamed: p1=4 p2=4 lbl=- p3=3 p4=3',
      'old value: p1=4 p2=4 lbl=- p3=5 p4=5',
      'removed: p1=4 p2=4 lbl=- p4=6',
      'inside: p1=4 p2=4 l2=7 p4=6',
    ]);
  } finally {
    await page.close();
  }
});

test('Base64 of the module decodes to the same bytes with and without a decoder of the engine', async () => {
  const page = await openPage();
  try {
    const cases = [];
    for (let n = 0; n <= 9; n++) cases.push(Buffer.from(Array.from({ length: n }, (_, i) => (i * 97 + 255 - n) & 255)));
    cases.push(Buffer.from(Array.from({ length: 70000 }, (_, i) => (i * 31) & 255)));
    const texts = cases.flatMap((b) => [b.toString('base64'), b.toString('base64').replace(/=+$/, '')]);
    const decoded = await page.evaluate((texts) => {
      const run = () => texts.map((t) => Array.from(window.base64Bytes(t)).join(','));
      const own = run();
      const native = Uint8Array.fromBase64;
      delete Uint8Array.fromBase64;
      try {
        return { own, table: run() };
      } finally {
        if (native) Uint8Array.fromBase64 = native;
      }
    }, texts);
    const want = texts.map((t) => Array.from(Buffer.from(t, 'base64')).join(','));
    assert.deepEqual(decoded.table, want);
    assert.deepEqual(decoded.own, want);
  } finally {
    await page.close();
  }
});
