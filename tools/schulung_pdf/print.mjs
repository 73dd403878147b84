// Prints an HTML file to PDF with headless Chromium: node print.mjs <in.html> <out.pdf>
import { mkdtempSync, renameSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [input, output] = process.argv.slice(2).map((p) => resolve(p));
if (!input || !output) {
  console.error('usage: node print.mjs <in.html> <out.pdf>');
  process.exit(2);
}
const userDataDir = mkdtempSync(join(tmpdir(), 'meridal-pdf-'));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  // The build may run as root (CI), where Chromium's sandbox cannot start.
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  userDataDir,
});
try {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(input).href, { waitUntil: 'load' });
  // Written beside the target and renamed, so an interrupted build never leaves half a PDF.
  const tmp = `${output}.tmp`;
  await page.pdf({ path: tmp, printBackground: true, preferCSSPageSize: true, displayHeaderFooter: false });
  renameSync(tmp, output);
} finally {
  await browser.close();
  rmSync(userDataDir, { recursive: true, force: true });
}
