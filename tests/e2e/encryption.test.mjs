// Encryption at rest in Chromium: enabling writes an envelope that Node's own crypto opens, the
// unlock dialog holds the start until the right password, and an envelope written by Node
// (another iteration count) unlocks in the page.
import assert from 'node:assert/strict';
import { createCipheriv, createDecipheriv, pbkdf2Sync, randomBytes } from 'node:crypto';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { openAppPage, pageFile, waitFor } from './harness.mjs';

const KEY = 'vds10100_standalone_v1';
const REQ = 'VdS10100-4.2-01';
const shots = process.env.MERIDAL_SHOTS || tmpdir();

function nodeDecrypt(envelopeText, password) {
  const e = JSON.parse(envelopeText);
  const key = pbkdf2Sync(Buffer.from(password, 'utf8'), Buffer.from(e.salt, 'base64'), e.iter, 32, 'sha256');
  const data = Buffer.from(e.ct, 'base64');
  const d = createDecipheriv('aes-256-gcm', key, Buffer.from(e.iv, 'base64'));
  d.setAuthTag(data.subarray(data.length - 16));
  return Buffer.concat([d.update(data.subarray(0, data.length - 16)), d.final()]).toString('utf8');
}

function nodeEncrypt(plain, password, iter) {
  const salt = randomBytes(16);
  const iv = randomBytes(12);
  const key = pbkdf2Sync(Buffer.from(password, 'utf8'), salt, iter, 32, 'sha256');
  const c = createCipheriv('aes-256-gcm', key, iv);
  const ct = Buffer.concat([c.update(Buffer.from(plain, 'utf8')), c.final(), c.getAuthTag()]);
  return JSON.stringify({ enc: 'vds-aes-gcm-1', kdf: 'PBKDF2-SHA256', iter, salt: salt.toString('base64'), iv: iv.toString('base64'), ct: ct.toString('base64') });
}

// A new page whose storage copy starts as `stored` (seeded once: a reload keeps what the page wrote).
async function openSeeded(context, stored) {
  const page = await context.newPage();
  await page.setViewport({ width: 1320, height: 880 });
  await page.evaluateOnNewDocument((key, value) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.clear();
    if (value !== null) localStorage.setItem(key, value);
  }, KEY, stored);
  await page.goto(pathToFileURL(pageFile).href);
  return page;
}

const stored = (page) => page.evaluate((k) => localStorage.getItem(k), KEY);
const ready = (page) => waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
const unlockShown = (page) => page.waitForFunction(() => document.querySelector('#encRoot').textContent.includes('Daten entsperren'), { timeout: 20000 });

test('enable, reload, unlock; envelopes interoperate with Node crypto both ways', async () => {
  const app = await openAppPage();
  await app.page.close();
  try {
    const record = { assessments: { [REQ]: { status: 'Erfüllt', kommentar: 'streng vertraulich äöü' } },
      settings: { kunde: { organisation: 'Verschlüsselt GmbH' } } };
    let page = await openSeeded(app.context, JSON.stringify(record));
    await ready(page);
    await page.click('#menuBtn');
    await page.click('[data-menu="datenverwaltung"]');
    await page.click('[data-dmact="enc"]');
    await page.waitForSelector('#encPw1');
    await page.type('#encPw0', 'korrekt-pferd');
    await page.type('#encPw1', 'korrekt-pferX');
    await page.click('[data-encact="enable"]');
    await page.waitForFunction(() => document.querySelector('#encMsg').textContent === 'Die Passwörter stimmen nicht überein.');
    await page.screenshot({ path: join(shots, 'meridal-enc-manage.png') });
    await page.$eval('#encPw1', (el) => { el.value = ''; });
    await page.type('#encPw1', 'korrekt-pferd');
    // The input event carries the whole value, so the cleared field starts afresh.
    await page.click('[data-encact="enable"]');
    await page.waitForFunction(() => document.querySelector('#toast').textContent.startsWith('Verschlüsselung aktiviert'));
    assert.match(await page.$eval('#hdrStoreMode', (el) => el.textContent), /🔒 verschlüsselt/);
    await waitFor(async () => (await stored(page)).startsWith('{"enc"'), 5000, 'Umschlag gespeichert');
    const envelope = await stored(page);
    assert.ok(envelope.startsWith('{"enc":"vds-aes-gcm-1","kdf":"PBKDF2-SHA256","iter":210000,"salt":"'), envelope.slice(0, 80));
    assert.ok(!envelope.includes(REQ) && !envelope.includes('vertraulich'));
    const plain = JSON.parse(nodeDecrypt(envelope, 'korrekt-pferd'));
    assert.equal(plain.assessments[REQ].kommentar, 'streng vertraulich äöü');

    await page.reload();
    await unlockShown(page);
    // The unload may still have written a newer envelope of the same record.
    const locked = await stored(page);
    assert.equal(JSON.parse(nodeDecrypt(locked, 'korrekt-pferd')).assessments[REQ].kommentar, 'streng vertraulich äöü');
    await page.screenshot({ path: join(shots, 'meridal-enc-unlock.png') });
    await page.type('#encPw0', 'falsches-pferd');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.querySelector('#encUnlockError').classList.contains('is-hidden'));
    await page.waitForFunction(() => document.querySelector('#encUnlockBtn').textContent === 'Entsperren');
    assert.equal(await page.$eval('#encPw0', (el) => el.value), '');
    assert.equal(await stored(page), locked, 'nothing written after a wrong password');
    await page.screenshot({ path: join(shots, 'meridal-enc-wrong.png') });
    await page.type('#encPw0', 'korrekt-pferd');
    await page.click('[data-encact="unlock"]');
    await ready(page);
    assert.equal(await page.$eval('#hdrOrg', (el) => el.textContent), 'Mandant: Verschlüsselt GmbH');
    assert.ok((await stored(page)).startsWith('{"enc"'));

    // Written by Node with another iteration count: unlocks in the page.
    const fromNode = nodeEncrypt(JSON.stringify({ settings: { kunde: { organisation: 'Aus Node AG' } } }), 'node-pass-1', 100000);
    await page.close();
    page = await openSeeded(app.context, fromNode);
    await unlockShown(page);
    await page.type('#encPw0', 'node-pass-1');
    await page.keyboard.press('Enter');
    await ready(page);
    assert.equal(await page.$eval('#hdrOrg', (el) => el.textContent), 'Mandant: Aus Node AG');
    // Its next save keeps the envelope's count and salt, with a fresh IV.
    await page.click('#menuBtn');
    await page.click('[data-menu="audit"]');
    await page.waitForSelector('#auditCurrentUser');
    await page.type('#auditCurrentUser', 'Node');
    await waitFor(async () => (await stored(page)) !== fromNode, 5000, 'neu gespeichert');
    const next = JSON.parse(await stored(page));
    assert.equal(next.iter, 100000);
    assert.equal(next.salt, JSON.parse(fromNode).salt);
    assert.notEqual(next.iv, JSON.parse(fromNode).iv);
    assert.equal(JSON.parse(nodeDecrypt(JSON.stringify(next), 'node-pass-1')).settings.kunde.organisation, 'Aus Node AG');
  } finally {
    await app.close();
  }
});

test('the first-run offer appears once per record', async () => {
  const app = await openAppPage();
  await app.page.close();
  try {
    const page = await app.context.newPage();
    await page.evaluateOnNewDocument(() => {
      window.meridalSkipEncOffer = false;
      if (!sessionStorage.getItem('seeded')) { sessionStorage.setItem('seeded', '1'); localStorage.clear(); }
    });
    await page.goto(pathToFileURL(pageFile).href);
    await page.waitForFunction(() => document.querySelector('#encRoot').textContent.includes('Daten lokal verschlüsseln?'));
    await page.screenshot({ path: join(shots, 'meridal-enc-offer.png') });
    await page.click('[data-encact="skip"]');
    await waitFor(async () => ((await stored(page)) || '').includes('"encOffered":true'), 5000, 'encOffered');
    // The next start gets the record as the page wrote it. A reload right after a write may
    // start from the browser's older copy, so the record is handed over, not reloaded.
    const record = await stored(page);
    await page.close();
    const again = await app.context.newPage();
    await again.evaluateOnNewDocument((key, value) => {
      window.meridalSkipEncOffer = false;
      localStorage.clear();
      localStorage.setItem(key, value);
    }, KEY, record);
    await again.goto(pathToFileURL(pageFile).href);
    await ready(again);
    assert.equal(await again.$eval('#encRoot', (el) => el.textContent), '');
  } finally {
    await app.close();
  }
});
