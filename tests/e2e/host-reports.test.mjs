// Reports through the desktop host's print path: the PDF is named by the print title and holds
// the report; in the emergency plan every playbook after the first starts a page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchHost, tempDir, waitFor } from './harness.mjs';

const out = tempDir('meridal-host-reports-');
let host;
let page;

before(async () => {
  host = await launchHost({ MERIDAL_TEST_PRINT_DIR: out });
  page = host.page;
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
});
after(async () => {
  await host?.close();
  rmSync(out, { recursive: true, force: true });
});

async function printed(key) {
  const before = new Set(readdirSync(out));
  const title = await page.evaluate((k) => {
    document.querySelector('[data-tab="reporting"]').click();
    document.querySelector(`[data-report="${k}"]`).click();
    return document.title;
  }, key);
  const file = `${title}.pdf`;
  await waitFor(() => !before.has(file) && readdirSync(out).includes(file) && readFileSync(join(out, file)).length > 2000, 30000, `PDF ${key}`);
  await new Promise((r) => setTimeout(r, 800));
  return join(out, file);
}

test('the compliance report prints to a PDF named by its print title', async () => {
  const file = await printed('compliance');
  assert.match(file, /VdS10100_Compliance-Report_\d{4}-\d\d-\d\d\.pdf$/);
  const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
  assert.match(text, /VdS 10100 – Compliance-Report/);
  assert.match(text, /Status-Zusammenfassung je Kapitel/);
  assert.match(text, /Klassifizierung: Intern/);
  assert.doesNotMatch(text, /Zentrale Sammelstelle aller Berichte/, 'only the print root is printed');
});

test('the emergency plan with two playbooks: the second begins a new page', async () => {
  // Two playbooks adopted in the documents tab (the first start may have adopted some already).
  // Adopting asks which base to take: OK, the empty template (the page's own question, answered
  // in the page); the editor it opens is closed.
  await page.evaluate(() => { window.confirm = () => true; });
  await page.click('[data-tab="dokumente"]');
  for (const key of ['Playbook_Ransomware.md', 'Playbook_DDoS.md']) {
    const adopt = await page.$(`[data-doccard="${key}"] [data-docact="adopt"]`);
    if (!adopt) continue;
    await page.evaluate((el) => el.click(), adopt);
    await new Promise((r) => setTimeout(r, 300));
    await page.keyboard.press('Escape');
    await new Promise((r) => setTimeout(r, 200));
  }
  const file = await printed('notfallplan');
  assert.match(file, /VdS10100_Notfallplan_\d{4}-\d\d-\d\d\.pdf$/);
  const titles = await page.$$eval('#printRoot .rep-playbook > .rep-soa-chap', (els) => els.map((e) => e.textContent));
  assert.ok(titles.length >= 2, `playbooks: ${titles.length}`);
  const pages = execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' }).split('\f');
  const firstLine = (p) => p.split('\n').map((l) => l.trim()).find(Boolean) || '';
  for (const t of titles.slice(1)) {
    assert.ok(pages.some((p) => firstLine(p) === t.trim()), `"${t}" starts a page`);
  }
  assert.match(pages.join(' '), new RegExp(`\\(${titles.length} Playbooks\\)`));
});
