import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launchHost, sleep, tempDir, waitFor } from './harness.mjs';

const ready = (host) => waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
const DS = '06_Richtlinie zur Datensicherung.md';

async function clickCard(page, key, act) {
  await page.evaluate((k, a) => document.querySelector(`[data-doccard="${k}"] [data-docact="${a}"]`).click(), key, act);
}

test('a document printed through the host becomes a PDF with its text and a margin on every page', async () => {
  const out = tempDir('meridal-print-');
  const host = await launchHost({ MERIDAL_TEST_PRINT_DIR: out });
  try {
    await ready(host);
    await host.page.click('[data-tab="dokumente"]');
    // Long enough for several pages.
    await clickCard(host.page, DS, 'edit');
    await host.page.waitForSelector('#docEditArea');
    await host.page.evaluate(() => {
      const area = document.getElementById('docEditArea');
      area.insertAdjacentHTML('beforeend', '<p>Zeile für Zeile gedruckt.</p>'.repeat(300));
      area.dispatchEvent(new InputEvent('input', { bubbles: true }));
    });
    await host.page.click('[data-docmodal="pdf"]');
    const pdf = join(out, 'VdS10100_richtlinie_zur_datensicherung.pdf');
    await waitFor(() => existsSync(pdf) && readFileSync(pdf).length > 1000, 20000, 'PDF');
    await sleep(500);
    const text = execFileSync('pdftotext', [pdf, '-'], { encoding: 'utf8' });
    assert.match(text, /Richtlinie zur Datensicherung/);
    assert.match(text, /Zeile für Zeile gedruckt/);
    assert.doesNotMatch(text, /Dokumente & Vorlagen|Mandant:/, 'only the print root is printed');
    // The application title is back after printing.
    await waitFor(() => host.page.evaluate(() => document.title.startsWith('Meridal')), 3000, 'Titel');
    // Page 2: the first line starts at least 14 mm (39.7 pt) below the top edge.
    const bbox = execFileSync('pdftotext', ['-bbox', '-f', '2', '-l', '2', pdf, '-'], { encoding: 'utf8' });
    const tops = [...bbox.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)"/g)].map((m) => [Number(m[1]), Number(m[2])]);
    assert.ok(tops.length > 0, 'page 2 has text');
    assert.ok(Math.min(...tops.map((t) => t[1])) >= 39, `top margin ${Math.min(...tops.map((t) => t[1]))} pt`);
    assert.ok(Math.min(...tops.map((t) => t[0])) >= 39, 'left margin');
  } finally {
    await host.close();
  }
});

test('the Word export goes through the host with the browser\'s bytes', async () => {
  const out = tempDir('meridal-word-');
  const host = await launchHost({ MERIDAL_TEST_SAVE_DIR: out });
  try {
    await ready(host);
    await host.page.click('[data-tab="dokumente"]');
    await clickCard(host.page, DS, 'word');
    const file = join(out, 'VdS10100_richtlinie_zur_datensicherung.doc');
    await waitFor(() => existsSync(file), 10000, 'Word-Datei');
    const bytes = readFileSync(file);
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    assert.match(bytes.toString('utf8'), /<w:View>Print<\/w:View>/);
    await waitFor(() => host.page.$eval('#toast', (el) => el.textContent === 'Gespeichert: VdS10100_richtlinie_zur_datensicherung.doc'), 5000, 'Meldung');
    assert.deepEqual(readdirSync(out), ['VdS10100_richtlinie_zur_datensicherung.doc']);
  } finally {
    await host.close();
  }
});

// The real save dialog, driven like a user: type a path, press Enter.
test('the Word export through the real save dialog lands where the user chose', { skip: !hasXdotool() }, async () => {
  const out = tempDir('meridal-word-dlg-');
  const host = await launchHost();
  try {
    await ready(host);
    await host.page.click('[data-tab="dokumente"]');
    await clickCard(host.page, DS, 'word');
    const win = await findWindow('^Speichern unter$');
    const target = join(out, 'Datensicherung.doc');
    execFileSync('xdotool', ['windowfocus', '--sync', win]);
    await sleep(300);
    execFileSync('xdotool', ['key', '--clearmodifiers', 'ctrl+a']);
    execFileSync('xdotool', ['type', '--delay', '5', target]);
    execFileSync('xdotool', ['key', '--clearmodifiers', 'Return']);
    await waitFor(() => existsSync(target), 10000, 'Word-Datei');
    const bytes = readFileSync(target);
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    assert.match(bytes.toString('utf8'), /<title>Richtlinie zur Datensicherung<\/title>/);
    await waitFor(() => host.page.$eval('#toast', (el) => el.textContent === 'Gespeichert: VdS10100_richtlinie_zur_datensicherung.doc'), 5000, 'Meldung');
  } finally {
    await host.close();
  }
});

async function findWindow(name) {
  return waitFor(() => {
    try {
      return execFileSync('xdotool', ['search', '--name', name], { encoding: 'utf8' }).trim().split('\n')[0];
    } catch {
      return '';
    }
  }, 10000, `Fenster ${name}`);
}

test('the real print dialog opens on a print and closes with Escape', { skip: !hasXdotool() }, async () => {
  const host = await launchHost();
  try {
    await ready(host);
    await host.page.click('[data-tab="dokumente"]');
    await clickCard(host.page, DS, 'pdf');
    const env = { ...process.env };
    const win = await waitFor(() => {
      try {
        return execFileSync('xdotool', ['search', '--name', '^Drucken$'], { encoding: 'utf8', env }).trim().split('\n')[0];
      } catch {
        return '';
      }
    }, 10000, 'Druckdialog');
    execFileSync('xdotool', ['windowfocus', '--sync', win], { env });
    execFileSync('xdotool', ['key', '--clearmodifiers', 'Escape'], { env });
    await waitFor(() => {
      try {
        execFileSync('xdotool', ['search', '--name', '^Drucken$'], { env, stdio: 'ignore' });
        return false;
      } catch {
        return true;
      }
    }, 5000, 'Dialog geschlossen');
    // The window still answers.
    assert.equal(await host.page.evaluate(() => 1 + 1), 2);
  } finally {
    await host.close();
  }
});

function hasXdotool() {
  try {
    execFileSync('xdotool', ['--version'], { stdio: 'ignore' });
    return !!process.env.DISPLAY;
  } catch {
    return false;
  }
}
