import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { launchBrowser, pageFile, waitFor } from './harness.mjs';

let chrome;
before(async () => { chrome = await launchBrowser(); });
after(async () => chrome && chrome.close());

test('index.html from file:// runs the core in browser mode without network', async () => {
  const page = await chrome.browser.newPage();
  const requests = [];
  const problems = [];
  page.on('request', (r) => { if (!r.url().startsWith('file:') && !r.url().startsWith('data:')) requests.push(r.url()); });
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'erster Aufbau');
  const info = await page.evaluate(() => ({
    title: document.title,
    mode: document.getElementById('hdrStoreMode').textContent,
    host: typeof window.meridalHost,
  }));
  assert.deepEqual(info, { title: 'Meridal - NIS-2 & VdS 10100 Umsetzungsmanager', mode: '· Speicher: Browser', host: 'undefined' });
  assert.deepEqual(requests, []);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the page policy keeps injected markup inert', async () => {
  const page = await chrome.browser.newPage();
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'erster Aufbau');
  await page.evaluate(() => {
    document.getElementById('app').insertAdjacentHTML('beforeend',
      '<img src=x onerror="window.pwned=1"><a id="j" href="#" onclick="window.pwned=2">x</a>');
    document.getElementById('j').click();
    const s = document.createElement('script');
    s.textContent = 'window.pwned = 3';
    document.body.appendChild(s);
  });
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  await page.close();
});
