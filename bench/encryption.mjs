// Encryption at rest for the large record of the state benchmark (23 MB): unlocking (key
// derivation + decryption + load) next to the plain load, and one encrypted save after a
// change next to the plain save, in the same page run. Goal: an encrypted save costs at most
// 1.5 × a plain one. The record is over the storage quota, so both saves are timed up to the
// text that would be stored.
//   node bench/encryption.mjs [repeats]
import { pathToFileURL } from 'node:url';
import { launchBrowser, pageFile, waitFor } from '../tests/e2e/harness.mjs';
import { makeRecord, RECORDS } from './state.mjs';

const repeats = Number(process.argv[2] || 5);

const chrome = await launchBrowser();
try {
  const page = await chrome.browser.newPage();
  await page.goto(`${pathToFileURL(pageFile).href}?bench=1`);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
  const spec = RECORDS.find((r) => r.name === 'groß').spec;
  const r = await page.evaluate(async (makeSrc, spec, repeats) => {
    const makeRecord = new Function(`return (${makeSrc})`)();
    const text = JSON.stringify(makeRecord(spec));
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const b = window.meridalBench;
    const password = 'Bench-Passwort-2026';

    // An envelope of the record as the program writes it (PBKDF2-SHA256 210000, AES-256-GCM).
    const salt = crypto.getRandomValues(new Uint8Array(16));
    const iv = crypto.getRandomValues(new Uint8Array(12));
    const base = await crypto.subtle.importKey('raw', new TextEncoder().encode(password), 'PBKDF2', false, ['deriveKey']);
    const key = await crypto.subtle.deriveKey({ name: 'PBKDF2', hash: 'SHA-256', salt, iterations: 210000 }, base,
      { name: 'AES-GCM', length: 256 }, false, ['encrypt']);
    const ct = new Uint8Array(await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, new TextEncoder().encode(text)));
    const b64 = (u8) => { let s = ''; for (let i = 0; i < u8.length; i += 0x8000) s += String.fromCharCode(...u8.subarray(i, i + 0x8000)); return btoa(s); };
    const envelope = JSON.stringify({ enc: 'vds-aes-gcm-1', kdf: 'PBKDF2-SHA256', iter: 210000, salt: b64(salt), iv: b64(iv), ct: b64(ct) });

    const load = [], unlock = [], save = [], encSave = [];
    for (let i = 0; i < repeats; i++) {
      let t = performance.now();
      b.load(text);
      load.push(performance.now() - t);
      t = performance.now();
      await b.unlock(envelope, password);
      unlock.push(performance.now() - t);
    }
    b.storesOff(true);
    b.load(text);
    b.saveUnstored();  // the first save after a load makes every text
    for (let i = 0; i < repeats; i++) {
      const t = performance.now();
      b.saveUnstored();
      save.push(performance.now() - t);
    }
    await b.encrypt(password);
    await b.encryptedSave();
    const encBusy = [];
    for (let i = 0; i < repeats; i++) {
      const t = performance.now();
      encBusy.push(await b.encryptedSave());
      encSave.push(performance.now() - t);
    }
    // AES-GCM alone over the same number of bytes, for scale.
    const aesKey = await crypto.subtle.generateKey({ name: 'AES-GCM', length: 256 }, false, ['encrypt']);
    const bytes = new TextEncoder().encode(text);
    const aes = [];
    for (let i = 0; i < repeats; i++) {
      const t = performance.now();
      await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, aesKey, bytes);
      aes.push(performance.now() - t);
    }
    b.storesOff(false);
    return { mb: text.length / 1e6, envMb: envelope.length / 1e6, load: median(load), unlock: median(unlock), save: median(save), encSave: median(encSave),
      encBusy: median(encBusy), aes: median(aes) };
  }, makeRecord.toString(), spec, repeats);
  console.log(`Verschlüsselung, Datensatz groß: ${r.mb.toFixed(1)} MB JSON, Umschlag ${r.envMb.toFixed(1)} MB`);
  console.log(`  Entsperren (Schlüsselableitung + Entschlüsseln + Laden): ${r.unlock.toFixed(1)} ms | Laden im Klartext ${r.load.toFixed(1)} ms | Verhältnis ${(r.unlock / r.load).toFixed(2)}`);
  const verdict = (x) => (x <= 1.5 ? 'Ziel ≤ 1,5 erreicht' : 'Ziel ≤ 1,5 verfehlt');
  console.log(`  Speichern nach einer Änderung verschlüsselt, bis zum fertigen Umschlag: ${r.encSave.toFixed(1)} ms | im Klartext ${r.save.toFixed(1)} ms | Verhältnis ${(r.encSave / r.save).toFixed(2)} (${verdict(r.encSave / r.save)})`);
  console.log(`    davon belegt die Seite selbst: ${r.encBusy.toFixed(1)} ms | Verhältnis ${(r.encBusy / r.save).toFixed(2)} (${verdict(r.encBusy / r.save)}); AES-GCM allein über ${r.mb.toFixed(1)} MB: ${r.aes.toFixed(1)} ms (läuft neben der Seite)`);
} finally {
  await chrome.close();
}
