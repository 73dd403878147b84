// The storage copy in a real browser: hostile texts through load and save, byte-exact copies
// (the byte-order mark too) and a save that follows the click's frame.
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';
import { launchBrowser, pageFile, waitFor } from './harness.mjs';

const KEY = 'vds10100_standalone_v1';

// Opens the page with `stored` as the storage copy the page finds at start.
async function openWith(browser, stored) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((key, stored) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.clear();
    localStorage.setItem(key, stored);
  }, KEY, stored);
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
  return page;
}

async function typeUser(page, text) {
  await page.click('#menuBtn');
  await page.click('[data-menu="audit"]');
  await page.waitForSelector('#auditCurrentUser');
  await page.type('#auditCurrentUser', text);
}

const storage = (page) => page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));

test('hostile storage copies: readable ones are read, damaged ones kept byte for byte, every save parses', async () => {
  const chrome = await launchBrowser();
  try {
    const cases = [
      { what: 'BOM', stored: '\uFEFF{"settings":{"group":"nis2"}}', damaged: false, survives: '"group":"nis2"' },
      { what: 'BOM, truncated', stored: '\uFEFF{"assessments":{"VdS10100-4.2-01":', damaged: true },
      { what: 'wrong kind', stored: '{"assessments":[{"status":"Erfüllt"}]}', damaged: true },
      { what: 'non-finite', stored: '{"settings":{"grenze":-1e400}}', damaged: false, survives: '"grenze":null' },
    ];
    for (const c of cases) {
      const page = await openWith(chrome.browser, c.stored);
      const notice = await page.$eval('#confirmRoot', (el) => el.textContent);
      assert.equal(notice.includes('nicht überschrieben'), c.damaged, `${c.what}: ${notice}`);
      if (c.damaged) await page.click('[data-confirm="ok"]');
      await typeUser(page, 'Neu');
      await waitFor(async () => ((await storage(page))[KEY] || '').includes('"currentUser":"Neu"'), 3000, `${c.what}: gespeichert`);
      const items = await storage(page);
      assert.doesNotThrow(() => JSON.parse(items[KEY]), c.what);
      if (c.survives) assert.ok(items[KEY].includes(c.survives), `${c.what}: ${items[KEY].slice(0, 200)}`);
      const kept = Object.entries(items).filter(([k]) => k.startsWith(`${KEY}_unlesbar_`));
      assert.equal(kept.length, c.damaged ? 1 : 0, c.what);
      if (c.damaged) assert.equal(kept[0][1], c.stored, `${c.what}: byte for byte`);
      await page.close();
    }
  } finally {
    await chrome.close();
  }
});

test('a status click paints first and is in the storage copy right after the frame', async () => {
  const chrome = await launchBrowser();
  try {
    const page = await openWith(chrome.browser, '{}');
    await page.click('[data-tab="anforderungen"]');
    await page.click('[data-grptoggle="1"]');
    const r = await page.evaluate(() => new Promise((resolve) => {
      document.querySelector('[data-card="VdS10100-4.2-01"] [data-cycle]').click();
      const atClick = localStorage.getItem('vds10100_standalone_v1').includes('"In Arbeit"');
      const label = document.querySelector('[data-card="VdS10100-4.2-01"] .st-label').textContent;
      requestAnimationFrame(() => setTimeout(() => setTimeout(() => resolve({
        atClick, label, after: localStorage.getItem('vds10100_standalone_v1').includes('"VdS10100-4.2-01":{"status":"In Arbeit"'),
      }), 0), 0));
    }));
    assert.deepEqual(r, { atClick: false, label: 'In Arbeit', after: true });
  } finally {
    await chrome.close();
  }
});

test('a large storage copy keeps every multi-byte character through a save', async () => {
  const chrome = await launchBrowser();
  try {
    // 1-, 3-, 4- and 2-byte characters in turn, so that the page's 64 KB decode pieces end
    // inside characters; an unknown top-level key travels through load and save unchanged.
    const long = 'a€😀ä'.repeat(60000);
    const page = await openWith(chrome.browser, JSON.stringify({ notiz: long, settings: {} }));
    await typeUser(page, 'Neu');
    await waitFor(async () => ((await storage(page))[KEY] || '').includes('"currentUser":"Neu"'), 5000, 'gespeichert');
    const saved = JSON.parse((await storage(page))[KEY]);
    assert.equal(saved.notiz.length, long.length);
    assert.ok(saved.notiz === long, 'Text unverändert');
  } finally {
    await chrome.close();
  }
});
