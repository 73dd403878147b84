// Shared set-up for the end-to-end tests: the built page in Chromium, the real host under X.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const pageFile = resolve(root, process.env.MERIDAL_PAGE || 'build/page/index.html');
export const hostBinary = resolve(root, process.env.MERIDAL_HOST || 'build/native/meridal');
export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

export const CHROMIUM_ARGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function tempDir(prefix) {
  return mkdtempSync(join(tmpdir(), prefix));
}

async function freePort() {
  return new Promise((res, rej) => {
    const srv = createServer();
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => res(port));
    });
    srv.on('error', rej);
  });
}

export async function launchBrowser(extraArgs = []) {
  const userDataDir = tempDir('meridal-chromium-');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    args: [...CHROMIUM_ARGS, ...extraArgs],
    userDataDir,
  });
  skipEncOffer(browser);
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// Pages start without the first-run offer of encryption, which would cover what a test clicks;
// a test of the offer sets `window.meridalSkipEncOffer = false` in its own evaluateOnNewDocument.
// Nor do they ask a local model server at start (a test of the assistant sets
// `window.meridalSkipKiPing = false`).
const noOffer = () => { window.meridalSkipEncOffer = true; window.meridalSkipKiPing = true; };
function skipEncOffer(browser) {
  const patch = (owner) => {
    const newPage = owner.newPage.bind(owner);
    owner.newPage = async (...args) => {
      const page = await newPage(...args);
      await page.evaluateOnNewDocument(noOffer);
      return page;
    };
  };
  patch(browser);
  const createContext = browser.createBrowserContext.bind(browser);
  browser.createBrowserContext = async (...args) => {
    const context = await createContext(...args);
    patch(context);
    return context;
  };
}

// The page in a fresh browser context at 1320 × 880, started. With `downloadPath` the context's
// downloads land there. `close()` ends context and browser.
export async function openAppPage({ downloadPath, args = [] } = {}) {
  const chrome = await launchBrowser(args);
  const context = await chrome.browser.createBrowserContext();
  let cdp = null;
  if (downloadPath) {
    cdp = await chrome.browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath, browserContextId: context.id });
  }
  const page = await context.newPage();
  await page.setViewport({ width: 1320, height: 880 });
  await page.goto(pathToFileURL(pageFile).href);
  await waitFor(() => page.evaluate(() => document.documentElement.dataset.ready === '1'), 20000, 'Aufbau');
  return {
    chrome, context, page,
    async close() {
      await context.close();
      if (cdp) await cdp.detach();
      await chrome.close();
    },
  };
}

// Starts the desktop host with its own data folder and a recorder instead of the system opener.
// `home` reuses the folder of an earlier run (a restart); it is then left in place.
// `binary` starts another Qt WebEngine program the same way (the benchmark's reference).
export async function launchHost(extraEnv = {}, { home: reuse, binary = hostBinary } = {}) {
  const home = reuse || tempDir('meridal-host-');
  const port = await freePort();
  const openLog = join(home, 'opened.log');
  const env = {
    ...process.env,
    QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
    QTWEBENGINE_DISABLE_SANDBOX: '1',
    QTWEBENGINE_CHROMIUM_FLAGS: '--disable-gpu',
    XDG_DATA_HOME: join(home, 'data'),
    HOME: home,
    MERIDAL_OPEN_COMMAND: join(root, 'tests/e2e/record-open.sh'),
    MERIDAL_OPEN_LOG: openLog,
    MERIDAL_TEST_SKIP_ENC_OFFER: '1',
    ...extraEnv,
  };
  const started = Date.now();
  const proc = spawn(binary, [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  proc.stdout.on('data', (d) => { output += d; });
  proc.stderr.on('data', (d) => { output += d; });
  const exited = new Promise((r) => proc.on('exit', (code) => r(code)));

  let browser;
  for (let i = 0; i < 200 && !browser; i++) {
    try {
      browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null });
    } catch {
      await sleep(100);
    }
  }
  if (!browser) {
    proc.kill('SIGKILL');
    throw new Error(`Host nicht erreichbar:\n${output}`);
  }
  let page;
  for (let i = 0; i < 100 && !page; i++) {
    const pages = await browser.pages();
    page = pages.find((p) => p.url().startsWith(binary === hostBinary ? 'app://' : 'data:') || (binary !== hostBinary && p.url() === 'about:blank'));
    if (!page) await sleep(100);
  }
  if (!page) throw new Error('Startdokument nicht geladen');
  return {
    proc, browser, page, home, openLog, started, exited,
    output: () => output,
    async close() {
      try { browser.disconnect(); } catch { /* already gone */ }
      if (proc.exitCode === null) {
        proc.kill('SIGTERM');
        await Promise.race([exited, sleep(3000)]);
        if (proc.exitCode === null) proc.kill('SIGKILL');
      }
      if (!reuse) rmSync(home, { recursive: true, force: true });
    },
  };
}

export async function waitFor(fn, timeoutMs = 10000, what = 'Bedingung') {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`Zeitüberschreitung: ${what}`);
    await sleep(50);
  }
}
