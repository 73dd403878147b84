import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { openAppPage, tempDir, waitFor } from './harness.mjs';

let page;
let closePage;
const dir = tempDir('meridal-suppliers-');
const shots = process.env.MERIDAL_SHOTS;
const KEY = 'systemhaus ostalb gmbh';
const recordText = () => page.evaluate(() => localStorage.getItem('vds10100_standalone_v1') || '');
const record = async () => JSON.parse((await recordText()) || '{}');
const saved = () => page.evaluate(() => !window.meridalUnsaved());
const message = () => page.$eval('#lfMsg', (el) => el.textContent);
const history = async (key = KEY) => (((await record()).lieferantenAssessments || {})[key] || {}).assessments || [];

before(async () => {
  ({ page, close: closePage } = await openAppPage({ downloadPath: dir }));
  await page.click('[data-tab="lieferanten"]');
  await page.waitForSelector(`[data-lfopen="${KEY}"]`);
  await page.click(`[data-lfopen="${KEY}"]`);
  await page.waitForSelector(`[data-lfpdf="${KEY}"]`);
});
after(async () => {
  await closePage();
  rmSync(dir, { recursive: true, force: true });
});

// The questionnaire as the user downloads it.
let blank;
async function generate() {
  for (const f of readdirSync(dir)) if (f.endsWith('.pdf')) rmSync(join(dir, f));
  await page.click(`[data-lfpdf="${KEY}"]`);
  const file = () => readdirSync(dir).find((f) => f.endsWith('.pdf') && !f.endsWith('.crdownload'));
  await waitFor(file, 20000, 'Fragebogen-PDF');
  await waitFor(() => readFileSync(join(dir, file())).subarray(-6).toString().includes('%%EOF'), 5000, 'vollständig');
  const out = join(dir, `blank-${Date.now()}.pdf`);
  copyFileSync(join(dir, file()), out);
  return out;
}

async function importFile(file, selector = `[data-lfimport="Systemhaus Ostalb GmbH"]`) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click(selector)]);
  await chooser.accept([file]);
}

const fields = (pdf) => {
  const out = {};
  let cur = null;
  for (const line of execFileSync('pdftk', [pdf, 'dump_data_fields_utf8'], { encoding: 'utf8' }).split('\n')) {
    if (line === '---') cur = null;
    const [k, ...rest] = line.split(': ');
    const v = rest.join(': ');
    if (k === 'FieldName') out[v] = cur = { options: [] };
    else if (cur && k === 'FieldStateOption') cur.options.push(v);
    else if (cur && k === 'FieldValue') cur.value = v;
    else if (cur && k === 'FieldType') cur.type = v;
    else if (cur && k === 'FieldFlags') cur.flags = Number(v);
  }
  return out;
};

const xfdf = (values) => `<?xml version="1.0" encoding="UTF-8"?>
<xfdf xmlns="http://ns.adobe.com/xfdf/"><fields>${Object.entries(values).map(([k, v]) =>
  `<field name="${k}"><value>${v.replace(/&/g, '&amp;').replace(/</g, '&lt;')}</value></field>`).join('')}</fields></xfdf>`;

function pdftkFill(src, values) {
  const data = join(dir, `fill-${Date.now()}.xfdf`);
  writeFileSync(data, xfdf(values));
  const out = join(dir, `filled-${Date.now()}.pdf`);
  execFileSync('pdftk', [src, 'fill_form', data, 'output', out]);
  return out;
}

test('the questionnaire PDF carries every field, and a pdftk-filled copy imports as the same answers', async () => {
  blank = await generate();
  const f = fields(blank);
  assert.equal(Object.keys(f).filter((n) => /^q_lf_.*_value$/.test(n)).length, 37);
  assert.equal(Object.keys(f).filter((n) => /_comment$/.test(n)).length, 37);
  assert.deepEqual(f.q_lf_a1_value.options.filter((o) => o !== 'Off'), ['yes', 'no', 'n_a']);
  assert.deepEqual(f.q_lf_j1_value.options, ['Ja, flächendeckend', 'Ja, teilweise', 'Nein', 'Nicht zutreffend']);
  assert.equal(f.meta_app.value, 'VDS10100-LF');
  assert.equal(f.meta_supplier.value, 'Systemhaus Ostalb GmbH');
  assert.equal(f.meta_mode.value, 'voll');
  assert.ok(f.meta_qset.value.startsWith('lf_a1,lf_a2,'));
  assert.ok(f.meta_qset.flags & 1, 'read-only');
  assert.ok(f.q_lf_b1_value.flags & 4096, 'multi-line');
  if (shots) execFileSync('pdftoppm', ['-png', '-r', '70', '-f', '1', '-l', '2', blank, join(shots, 'lieferanten-fragebogen')]);

  const filled = pdftkFill(blank, {
    q_lf_a1_value: 'yes', q_lf_a2_value: 'no', q_lf_a3_value: 'n_a', q_lf_b2_value: 'yes',
    q_lf_a4_value: '4', q_lf_j1_value: 'Ja, teilweise', q_lf_e3_value: 'Nicht zutreffend (keine Eigenentwicklung)',
    q_lf_b1_value: 'Störungsmeldung über die Hotline\nund per E-Mail binnen 24 Stunden',
    q_lf_a1_comment: 'Zertifikat nach ISO/IEC 27001 liegt bei – gültig bis 2027',
  });
  await importFile(filled);
  await waitFor(async () => (await history()).length === 1, 10000, 'Import');
  const [snap] = await history();
  assert.equal(snap.quelle, 'pdf-import');
  assert.equal(snap.mode, 'voll');
  assert.deepEqual(snap.antworten, {
    lf_a1: 'ja', lf_a2: 'nein', lf_a3: 'n_a', lf_b2: 'ja', lf_a4: '4', lf_j1: 'Ja, teilweise',
    lf_e3: 'Nicht zutreffend (keine Eigenentwicklung)', lf_b1: 'Störungsmeldung über die Hotline\nund per E-Mail binnen 24 Stunden',
  });
  assert.deepEqual(snap.kommentare, { lf_a1: 'Zertifikat nach ISO/IEC 27001 liegt bei – gültig bis 2027' });
  assert.match(await message(), new RegExp(`^Import übernommen: Systemhaus Ostalb GmbH — Score ${snap.score}/100 \\(Rot\\), 8 von 37 Fragen beantwortet\\.$`));
  assert.match((await record()).register.reg_27[0][9], new RegExp(`^Score ${snap.score}/100 \\(Rot, \\d\\d\\.\\d\\d\\.\\d{4}\\)$`));

  // The same answers in the program: the questionnaire starts with them (labels select their
  // options) and scores the same.
  await page.click(`[data-lfstart="${KEY}"]`);
  await page.waitForSelector('[data-lffinish]');
  assert.equal(await page.$eval('select[data-lfans="lf_j1"]', (el) => el.value), '0.5');
  assert.equal(await page.$eval('select[data-lfans="lf_e3"]', (el) => el.value), 'n_a');
  assert.equal(await page.$eval('input[data-lfans="lf_a4"][value="4"]', (el) => el.checked), true);
  await page.select('select[data-lfans="lf_j1"]', '0.5');
  await page.click('[data-lffinish]');
  await waitFor(async () => (await history()).length === 2, 5000, 'Assessment');
  const [imported, inProgram] = await history();
  assert.equal(inProgram.score, imported.score);
  assert.equal(inProgram.quelle, undefined);
  await waitFor(saved, 5000, 'gespeichert');
  if (shots) await page.screenshot({ path: join(shots, 'lieferanten-detail.png'), fullPage: true });
});

test('a PDF filled with pypdf imports its radios, lists, umlauts and line breaks', async () => {
  const out = join(dir, 'pypdf.pdf');
  // Debian's pypdf (the system python, not one a user's PATH may put first).
  execFileSync('/usr/bin/python3', [join(import.meta.dirname, 'pypdf-fill.py'), blank, out]);
  const before = (await history()).length;
  await importFile(out);
  await waitFor(async () => (await history()).length === before + 1, 10000, 'Import');
  const snap = (await history()).at(-1);
  assert.equal(snap.antworten.lf_g1, 'ja');
  assert.equal(snap.antworten.lf_h1, 'nein');
  assert.equal(snap.antworten.lf_c1, '5');
  assert.equal(snap.antworten.lf_j1, 'Ja, flächendeckend');
  assert.equal(snap.antworten.lf_b1, 'Zeile eins\nZeile zwei – Ärger vermeiden');
  assert.deepEqual(snap.kommentare, { lf_h1: 'Verschlüsselung nur intern' });
});

test('encrypted, truncated, foreign and older-version PDFs are refused and change nothing', async () => {
  const encrypted = join(dir, 'enc.pdf');
  execFileSync('qpdf', ['--encrypt', '', 'eigner', '256', '--', pdftkFill(blank, { q_lf_a1_value: 'yes' }), encrypted]);
  const truncated = join(dir, 'cut.pdf');
  const full = readFileSync(pdftkFill(blank, { q_lf_a1_value: 'yes' }));
  writeFileSync(truncated, full.subarray(0, Math.floor(full.length * 0.4)));
  const foreign = join(dir, 'foreign.pdf');
  execFileSync('qpdf', ['--empty', foreign]);
  const older = pdftkFill(blank, { q_lf_a1_value: 'yes', meta_qset: 'lf_a1,lf_a2,lf_a3' });
  const text = join(dir, 'notes.pdf');
  writeFileSync(text, 'Kein PDF, nur Text.');
  await waitFor(saved, 5000, 'gespeichert');
  for (const [file, says] of [[encrypted, /verschlüsselt/], [truncated, /kein lesbares PDF oder beschädigt|kein von Meridal/],
    [foreign, /kein von Meridal erzeugter Lieferanten-Fragebogen/], [older, /anderen Fassung des Fragebogens/],
    [text, /kein lesbares PDF oder beschädigt/]]) {
    const before = await recordText();
    await page.evaluate(() => { document.getElementById('lfMsg').textContent = ''; });
    await importFile(file);
    await waitFor(async () => (await message()) !== '', 10000, 'Meldung');
    assert.match(await message(), says, file);
    assert.match(await message(), /Es wurde nichts übernommen\.$/);
    assert.equal(await recordText(), before, `${file}: the record is byte-identical`);
  }
});
