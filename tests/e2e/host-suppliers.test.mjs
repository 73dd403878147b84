import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launchHost, sleep, tempDir, waitFor } from './harness.mjs';

const KEY = 'systemhaus ostalb gmbh';
const ready = (host) => waitFor(() => host.page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');

test('in the desktop window the mail draft opens with the questionnaire attached and the audit report prints', async () => {
  const out = tempDir('meridal-print-lf-');
  const tmp = tempDir('meridal-tmp-lf-');
  const host = await launchHost({ MERIDAL_TEST_PRINT_DIR: out, TMPDIR: tmp });
  const opened = () => (existsSync(host.openLog) ? readFileSync(host.openLog, 'utf8').split('\n').filter(Boolean) : []);
  try {
    const { page } = host;
    await ready(host);
    await page.click('[data-tab="lieferanten"]');
    await page.waitForSelector(`[data-lfopen="${KEY}"]`);
    await page.click(`[data-lfopen="${KEY}"]`);
    await page.waitForSelector(`[data-lfemail="${KEY}"]`);
    await page.type(`[data-lfemail="${KEY}"]`, ' it-sicherheit@ostalb.example ');
    await page.keyboard.press('Tab');
    await page.click(`[data-lfmail="${KEY}"]`);
    await waitFor(() => opened().some((l) => l.endsWith('.eml')), 20000, 'Mailentwurf');
    assert.equal(await page.$eval('#lfMsg', (el) => el.textContent), 'Mailentwurf mit Anhang geöffnet');
    const eml = opened().find((l) => l.endsWith('.eml'));
    assert.equal(eml, join(tmp, 'VdS10100-Lieferanten-Anfrage_systemhaus-ostalb-gmbh.eml'));

    // A mail program's reading: headers, the HTML body and the PDF attachment.
    const pdf = join(tmp, 'attachment.pdf');
    const parsed = JSON.parse(execFileSync('/usr/bin/python3', ['-c', `
import email, json, sys
from email import policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.default)
parts = list(m.iter_parts())
att = parts[1]
open(sys.argv[2], 'wb').write(att.get_payload(decode=True))
print(json.dumps({"to": m["To"], "subject": str(m["Subject"]), "unsent": m["X-Unsent"],
  "types": [p.get_content_type() for p in parts], "file": att.get_filename(),
  "html": parts[0].get_content(), "defects": len(m.defects) + sum(len(p.defects) for p in parts)}))
`, eml, pdf], { encoding: 'utf8' }));
    assert.equal(parsed.to, 'it-sicherheit@ostalb.example');
    assert.equal(parsed.subject, 'NIS-2 Lieferanten-Selbstauskunft – Bitte um Mitwirkung');
    assert.equal(parsed.unsent, '1');
    assert.deepEqual(parsed.types, ['text/html', 'application/pdf']);
    assert.equal(parsed.file, 'VdS10100-Lieferanten-Fragebogen_systemhaus-ostalb-gmbh.pdf');
    assert.match(parsed.html, /Sehr geehrte\/r Elena Vogt/);
    assert.equal(parsed.defects, 0);
    const raw = readFileSync(eml, 'latin1');
    const block = raw.split('Content-Disposition: attachment; filename="VdS10100-Lieferanten-Fragebogen_systemhaus-ostalb-gmbh.pdf"\r\n\r\n')[1].split('--=_VdS10100_')[0];
    assert.deepEqual(readFileSync(pdf), Buffer.from(block.replace(/\r\n/g, ''), 'base64'), 'the attachment is the PDF byte for byte');
    execFileSync('qpdf', ['--check', pdf]);
    const fields = execFileSync('pdftk', [pdf, 'dump_data_fields_utf8'], { encoding: 'utf8' });
    assert.match(fields, /FieldName: meta_supplier\nFieldFlags: 1\nFieldValue: Systemhaus Ostalb GmbH/);
    assert.match(fields, /FieldName: q_lf_j4_value/);

    // An assessment, then its audit report through the host's print path.
    await page.click(`[data-lfstart="${KEY}"]`);
    await page.waitForSelector('[data-lffinish]');
    await page.click('input[data-lfans="lf_a1"][value="ja"]');
    await page.click('[data-lffinish]');
    await page.waitForSelector(`[data-lfreport="${KEY}"]`);
    await page.click(`.lf-result [data-lfreport="${KEY}"]`);
    const file = () => readdirSync(out).find((f) => f.endsWith('.pdf'));
    await waitFor(() => file() && readFileSync(join(out, file())).length > 1000, 20000, 'Audit-PDF');
    await sleep(500);
    assert.match(file(), /^VdS10100_Lieferant_systemhaus-ostalb-gmbh_\d{4}-\d\d-\d\d\.pdf$/);
    const text = execFileSync('pdftotext', [join(out, file()), '-'], { encoding: 'utf8' });
    assert.match(text, /Lieferanten-Sicherheitsbewertung \(NIS-2\)/);
    assert.match(text, /Lieferant:\s+Systemhaus Ostalb GmbH/);
    assert.match(text, /Antworten im Detail/);
    assert.doesNotMatch(text, /Bewertungsübersicht|Mandant:/, 'only the print root is printed');
    if (process.env.MERIDAL_SHOTS) execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', join(out, file()), join(process.env.MERIDAL_SHOTS, 'lieferanten-audit')]);
  } finally {
    await host.close();
    rmSync(out, { recursive: true, force: true });
    rmSync(tmp, { recursive: true, force: true });
  }
});
