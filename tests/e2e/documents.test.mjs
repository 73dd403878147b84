import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { openAppPage, root, sleep, tempDir, waitFor } from './harness.mjs';

let page;
let closePage;
const dir = tempDir('meridal-docs-');
const ready = () => waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
const DS = '06_Richtlinie zur Datensicherung.md';
const card = (key) => `[data-doccard="${key}"]`;

// The library fragments as the document builder generated them (C string literals).
function libraryFragments() {
  const src = readFileSync(join(root, 'build/native/generated/library_docs.cpp'), 'utf8');
  const body = src.slice(src.indexOf('LIBRARY_DOCS[] = {'), src.indexOf('};'));
  const records = body.split(/\n  \{\d+, /).slice(1);
  return records.map((r) => {
    const fields = [];
    let cur = null;
    const re = /"((?:[^"\\]|\\.)*)"|(,)/g;
    for (let m; (m = re.exec(r));) {
      if (m[2]) {
        if (cur !== null) fields.push(cur);
        cur = null;
      } else {
        cur = (cur || '') + JSON.parse(`"${m[1]}"`);
      }
    }
    if (cur !== null) fields.push(cur);
    return { file: fields[0], title: fields[1], leer: fields[4], beispiel: fields[5] };
  });
}

before(async () => {
  ({ page, close: closePage } = await openAppPage({ downloadPath: dir }));
  await page.click('[data-tab="dokumente"]');
});
after(async () => {
  await closePage();
  rmSync(dir, { recursive: true, force: true });
});

async function openEditor(key) {
  await page.evaluate((sel) => document.querySelector(sel).scrollIntoView(), `${card(key)}`);
  await page.evaluate((sel) => document.querySelector(`${sel} [data-docact="edit"]`).click(), card(key));
  await page.waitForSelector('#docEditArea');
}

test('typing and closing within the auto-save keeps the text, silently, also across a reload', async () => {
  await page.evaluate((sel) => document.querySelector(sel).closest('.doc-group').querySelector('[data-docgrp]').click(), card(DS));
  await openEditor(DS);
  await page.click('#docEditArea h1');
  await page.keyboard.press('End');
  await page.keyboard.type(' – geändert');
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#docModal', (el) => el.hidden), true);
  await sleep(900);
  assert.notEqual(await page.$eval('#toast', (el) => el.textContent), 'Dokument gespeichert');
  await page.reload();
  await ready();
  await page.click('[data-tab="dokumente"]');
  await page.evaluate((sel) => document.querySelector(sel).closest('.doc-group').querySelector('[data-docgrp]').click(), card(DS));
  await openEditor(DS);
  assert.match(await page.$eval('#docEditArea h1', (el) => el.textContent), / – geändert$/);
  // Page unload with the 600 ms timer still pending keeps the last keystrokes too.
  await page.keyboard.type('X');
  await page.click('#docEditArea h1');
  await page.keyboard.press('End');
  await page.keyboard.type('Z');
  await page.reload();
  await ready();
  await page.click('[data-tab="dokumente"]');
  await page.evaluate((sel) => document.querySelector(sel).closest('.doc-group').querySelector('[data-docgrp]').click(), card(DS));
  await openEditor(DS);
  assert.match(await page.$eval('#docEditArea h1', (el) => el.textContent), /Z$/);
  await page.keyboard.press('Escape');
});

test('the sanitiser leaves all 170 library fragments unchanged', async () => {
  const frags = libraryFragments();
  assert.equal(frags.length, 85);
  // Through the viewer, the path every fragment takes to the page.
  const changed = await page.evaluate((list) => {
    const out = [];
    for (const f of list)
      for (const v of ['leer', 'beispiel']) {
        document.querySelector(`[data-doccard="${f.file}"] [data-docact="${v}"]`).click();
        const shown = document.getElementById('docViewBody').innerHTML;
        const probe = document.createElement('div');
        probe.innerHTML = f[v];
        if (shown !== probe.innerHTML) out.push(`${f.file} ${v}`);
        if (probe.innerHTML !== f[v]) out.push(`${f.file} ${v}: not in the browser's own form`);
      }
    return out;
  }, frags);
  await page.keyboard.press('Escape');
  assert.deepEqual(changed, []);
});

const XSS = '<h1>Titel</h1><p><img src="x" onerror="window.__pwned=1">Bild</p>'
  + '<p><a href="javascript:window.__pwned=2">js-Link</a> <a href="https://example.org/a">gut</a></p>'
  + '<p><button data-menu="instantnis2">Menü</button><span id="undoBtn" data-undo="1">falscher Knopf</span></p>'
  + '<div style="position:fixed;inset:0;background:red" class="overlay">Overlay</div><script>window.__pwned=3</script>'
  + '<table class="doctbl"><tr><td colspan="2" onclick="window.__pwned=4">Zelle</td></tr></table>';

test('imported markup stays inert in the editor, the stored copy and the print root', async () => {
  // An imported record whose own document carries hostile markup, in place before the page
  // starts (the unload of the page before would write its own record over it).
  const plant = await page.evaluateOnNewDocument((html) => {
    if (sessionStorage.getItem('planted')) return;
    sessionStorage.setItem('planted', '1');
    const rec = JSON.parse(localStorage.getItem('vds10100_standalone_v1'));
    rec.customDocs = [{ key: 'custom-1-xssxx.html', title: 'Import', updated: '2025-01-01T00:00:00.000Z' }];
    rec.docs['custom-1-xssxx.html'] = { html, updated: '2025-01-01T00:00:00.000Z' };
    localStorage.setItem('vds10100_standalone_v1', JSON.stringify(rec));
  }, XSS);
  await page.reload();
  await page.removeScriptToEvaluateOnNewDocument(plant.identifier);
  await ready();
  await page.click('[data-tab="dokumente"]');
  const inert = async (sel) => page.$eval(sel, (el) => ({
    ids: [...el.querySelectorAll('[id]')].length,
    data: [...el.querySelectorAll('*')].filter((e) => Object.keys(e.dataset).length).length,
    style: [...el.querySelectorAll('[style]')].length,
    handlers: [...el.querySelectorAll('*')].filter((e) => [...e.attributes].some((a) => a.name.startsWith('on'))).length,
    imgs: el.querySelectorAll('img, script, button').length,
    js: [...el.querySelectorAll('a')].filter((a) => /^javascript:/i.test(a.getAttribute('href') || '')).length,
    blank: [...el.querySelectorAll('a[href]')].every((a) => a.target === '_blank'),
    text: el.textContent,
  }));
  const check = (r, where) => {
    assert.deepEqual({ ...r, text: undefined }, { ids: 0, data: 0, style: 0, handlers: 0, imgs: 0, js: 0, blank: true, text: undefined }, where);
    assert.match(r.text, /Zelle/, where);
  };
  await openEditor('custom-1-xssxx.html');
  check(await inert('#docEditArea'), 'Editor');
  // Clicking the planted button text does nothing.
  await page.evaluate(() => [...document.querySelectorAll('#docEditArea span')].forEach((s) => s.click()));
  await page.keyboard.press('Escape');
  await page.evaluate(() => { window.print = () => {}; });
  await page.evaluate((sel) => document.querySelector(`${sel} [data-docact="pdf"]`).click(), card('custom-1-xssxx.html'));
  await waitFor(() => page.$eval('#printRoot', (el) => el.innerHTML.includes('Zelle')), 3000, 'Druckbereich');
  check(await inert('#printRoot .doc-print-body'), 'Druckbereich');
  // The stored copy lost the markup too once the editor saved it.
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('vds10100_standalone_v1')).docs['custom-1-xssxx.html'].html);
  assert.doesNotMatch(stored, /onerror|javascript:|data-menu|undoBtn|style=|<script/);
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  assert.equal(await page.$eval('#undoBtn', (el) => el.closest('header') !== null), true);
});

test('viewer shows the sanitised template, adoption answers with the example on "Abbrechen"', async () => {
  const key = 'Playbook_DDoS.md';
  await page.evaluate((sel) => document.querySelector(sel).closest('.doc-group').querySelector('[data-docgrp]').click(), card(key));
  await page.evaluate((sel) => document.querySelector(`${sel} [data-docact="beispiel"]`).click(), card(key));
  await page.waitForSelector('#docViewBody h1');
  assert.match(await page.$eval('.doc-dialog-sub', (el) => el.textContent), /Ausgefülltes Beispiel/);
  page.once('dialog', (d) => d.dismiss());
  await page.click('[data-docmodal="adopt"]');
  await page.waitForSelector('#docEditArea');
  assert.match(await page.$eval('#docEditArea', (el) => el.textContent), /Musterfirma/);
  await page.screenshot({ path: join(process.env.MERIDAL_SHOTS || dir, 'doc-editor.png') });
  await page.keyboard.press('Escape');
});

test('Word export opens in LibreOffice with title, cells and umlauts and no markup', { skip: !hasSoffice() }, async () => {
  await page.evaluate((sel) => document.querySelector(`${sel} [data-docact="word"]`).click(), card(DS));
  const file = join(dir, 'VdS10100_richtlinie_zur_datensicherung.doc');
  await waitFor(() => readdirSync(dir).includes('VdS10100_richtlinie_zur_datensicherung.doc'), 5000, 'Word-Datei');
  const bytes = readFileSync(file);
  assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
  const out = tempDir('meridal-soffice-');
  execFileSync('soffice', ['--headless', `-env:UserInstallation=file://${out}/profile`, '--infilter=HTML (StarWriter)',
    '--convert-to', 'pdf:writer_pdf_Export', '--outdir', out, file], { timeout: 120000, stdio: 'ignore' });
  const text = execFileSync('pdftotext', ['-layout', join(out, 'VdS10100_richtlinie_zur_datensicherung.pdf'), '-'], { encoding: 'utf8' });
  rmSync(out, { recursive: true, force: true });
  assert.match(text, /Richtlinie zur Datensicherung – geändert/);
  assert.match(text, /Dokument-ID/);
  assert.match(text, /Prüfung|Überprüfung/);
  assert.doesNotMatch(text, /<\/?(p|td|table|h1)|&amp;|&lt;/);
});

function hasSoffice() {
  try {
    execFileSync('soffice', ['--version'], { stdio: 'ignore', timeout: 60000 });
    return true;
  } catch {
    return false;
  }
}
