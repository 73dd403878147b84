// Boot: decode the inlined WebAssembly, start the core, wire events and the close flush.
import { createRuntime } from './adapters.js';
import { installEventListeners } from './events.js';

let core = null;
const getCore = () => core;

function wasmBytes() {
  const text = document.getElementById('meridal-wasm').textContent.trim();
  const bin = atob(text);
  const out = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
  return out;
}

function fail(err) {
  const app = document.getElementById('app');
  const p = document.createElement('p');
  p.className = 'boot-error';
  p.textContent = 'Meridal konnte nicht gestartet werden: ' + ((err && err.message) || err);
  app.replaceChildren(p);
}

async function boot() {
  try {
    const runtime = createRuntime(getCore);
    /* global createMeridalCore */
    core = await createMeridalCore({
      wasmBinary: wasmBytes(),
      meridalRuntime: runtime,
      printErr: (t) => console.error(t),
      onAbort: (what) => fail(what),
    });
    installEventListeners(getCore);
    // The host calls this while the window closes; true = a save is on its way.
    window.meridalFlush = () => (core ? core.flush() : false);
    window.addEventListener('pagehide', () => core && core.flush());
    core.start();
    requestAnimationFrame(() => {
      window.meridalFirstPaint = performance.timeOrigin + performance.now();
      document.documentElement.dataset.ready = '1';
    });
  } catch (e) {
    fail(e);
  }
}

boot();
