// Builds the self-contained index.html: CSS, the bundled runtime, the core's glue and the
// base64 WebAssembly inlined into one file that works from file:// without any network.
//   node tools/build_page.mjs [--wasm build/wasm] [--out build/page/index.html]
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const arg = (name, def) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : def;
};
const wasmDir = resolve(root, arg('--wasm', 'build/wasm'));
const out = resolve(root, arg('--out', 'build/page/index.html'));

const bundle = await build({
  entryPoints: [join(root, 'web/runtime/main.js')],
  bundle: true,
  format: 'iife',
  minify: true,
  target: ['chrome100'],
  write: false,
  legalComments: 'none',
});
const runtimeJs = bundle.outputFiles[0].text;
// The PDF library travels as inert text and is evaluated on first use (web/runtime/pdf.js):
// start-up never parses it. Its hash joins the script policy.
const pdfBundle = await build({
  stdin: { contents: "import * as L from 'pdf-lib'; window.meridalPdfLib = L;", resolveDir: root },
  bundle: true,
  format: 'iife',
  minify: true,
  target: ['chrome100'],
  write: false,
  legalComments: 'none',
  charset: 'ascii',
});
const pdfLibJs = pdfBundle.outputFiles[0].text;
if (/<\/script|<!--/i.test(pdfLibJs)) throw new Error('pdf-lib enthält ein schließendes Tag');
const glue = readFileSync(join(wasmDir, 'meridal_web.js'), 'utf8');
const wasm = readFileSync(join(wasmDir, 'meridal_web.wasm'));
const css = readdirSync(join(root, 'web/styles'))
  .filter((f) => f.endsWith('.css'))
  .sort()
  .map((f) => readFileSync(join(root, 'web/styles', f), 'utf8'))
  .join('\n');

const script = `${glue}\n${runtimeJs}`;
for (const [what, text] of [['script', script], ['style', css]]) {
  if (/<\/(script|style)/i.test(text)) throw new Error(`${what} enthält ein schließendes Tag`);
}
// The maker's two services, as the core was built with them (the Emscripten build's cache).
function cachedHost(name, def) {
  try {
    const m = readFileSync(join(wasmDir, 'CMakeCache.txt'), 'utf8').match(new RegExp(`^${name}:[A-Z]+=(.*)$`, 'm'));
    if (m && /^[a-z0-9.-]+(:[0-9]+)?$/i.test(m[1].trim())) return m[1].trim();
  } catch { /* no cache: the defaults */ }
  return def;
}
const updateHost = arg('--update-host', cachedHost('MERIDAL_UPDATE_HOST', 'www.meridal.example'));
const feedbackHost = arg('--feedback-host', cachedHost('MERIDAL_FEEDBACK_HOST', 'feedback.meridal.example'));
const sha = (s) => `'sha256-${createHash('sha256').update(s, 'utf8').digest('base64')}'`;
// The page's own policy: scripts only by hash (no inline handlers, nothing foreign), the
// module itself needs wasm compilation; the network peers are the local model server and the
// maker's update and feedback services.
const csp = [
  "default-src 'none'",
  `script-src ${sha(script)} ${sha(pdfLibJs)} 'wasm-unsafe-eval'`,
  "style-src 'unsafe-inline'",
  'img-src data: blob:',
  'font-src data:',
  `connect-src http://localhost:* http://127.0.0.1:* https://${updateHost} https://${feedbackHost}`,
  "base-uri 'none'",
  "form-action 'none'",
  "object-src 'none'",
].join('; ');

const template = readFileSync(join(root, 'web/index.html'), 'utf8');
const html = template
  .replace('__CSP__', () => csp)
  .replace('__STYLE__', () => css)
  .replace('__WASM__', () => wasm.toString('base64'))
  .replace('__PDFLIB__', () => pdfLibJs)
  .replace('__SCRIPT__', () => script);
mkdirSync(dirname(out), { recursive: true });
writeFileSync(out, html);
// The desktop host hands the module to the page itself (one injected script instead of a
// megabyte more through its scheme handler, which delivers in small chunks): its page carries
// the same document without the inlined module, and the module beside it.
const hostOut = out.replace(/\.html$/, '.host.html');
writeFileSync(hostOut, template
  .replace('__CSP__', () => csp)
  .replace('__STYLE__', () => css)
  .replace('__WASM__', () => '')
  .replace('__PDFLIB__', () => pdfLibJs)
  .replace('__SCRIPT__', () => script));
writeFileSync(join(dirname(out), 'meridal_web.wasm'), wasm);
console.log(`index.html: ${(html.length / 1024).toFixed(0)} KiB (Wasm ${(wasm.length / 1024).toFixed(0)} KiB) → ${out}`);
