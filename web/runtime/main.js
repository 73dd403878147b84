// Boot: decode the inlined WebAssembly, start the core, wire events and the close flush.
import { base64Bytes, createRuntime } from './adapters.js';
import { installEventListeners } from './events.js';
import { installDocPaste } from './sanitize.js';

let core = null;

// Calls into the core run to completion: an event raised while the core is still busy
// (focus moving when it replaces markup, a synchronous host error) waits until the
// current call has returned. The bindings are not re-entrant.
let depth = 0;
const waiting = [];
function enter(fn) {
  if (depth > 0) {
    waiting.push(fn);
    return undefined;
  }
  depth++;
  try {
    return fn();
  } finally {
    depth--;
    while (depth === 0 && waiting.length) {
      const next = waiting.shift();
      depth++;
      try {
        next();
      } catch (e) {
        console.error(e);
      } finally {
        depth--;
      }
    }
  }
}

const api = {
  dispatchEvent: (json) => enter(() => core.dispatchEvent(json)),
  hostReply: (id, ok, value) => enter(() => core.hostReply(id, ok, value)),
  hostReplyText: (id, ok, units, error) => enter(() => core.hostReplyText(id, ok, units, error)),
  timerFired: (id) => enter(() => core.timerFired(id)),
  asyncReply: (id, ok, payload) => enter(() => core.asyncReply(id, ok, payload)),
  httpEvent: (id, kind, status, text) => enter(() => core.httpEvent(id, kind, status, text)),
  cryptoReply: (id, length) => {
    const t = performance.now();
    enter(() => core.cryptoReply(id, length));
    benchCryptoMs += performance.now() - t;
  },
  flush: () => enter(() => core.flush()),
  start: () => enter(() => core.start()),
};
const getCore = () => (core ? api : null);
let benchCryptoMs = 0;  // the page's own time in crypto answers (the benchmark reads it)

// The module is inlined as Base64 (file:// cannot fetch it); the desktop host injects the same
// text as a script before the document starts instead. The engine's own decoder where it has
// one, else a table over the text's characters: atob and a copy loop took about two and a half
// times as long (the host's engine has no decoder of its own).
function wasmBytes() {
  const el = document.getElementById('meridal-wasm');
  const injected = window.meridalWasmBase64;
  delete window.meridalWasmBase64;
  const bytes = base64Bytes(injected || el.textContent.trim());
  el.remove();
  return bytes;
}

function fail(err) {
  const app = document.getElementById('app');
  const p = document.createElement('p');
  p.className = 'boot-error';
  p.textContent = 'Meridal konnte nicht gestartet werden: ' + ((err && err.message) || err);
  app.replaceChildren(p);
}

async function boot() {
  // Marks for the start-up benchmark's breakdown (performance.getEntriesByType('mark')).
  performance.mark('meridal-script');
  try {
    const runtime = createRuntime(getCore);
    const bytes = wasmBytes();
    performance.mark('meridal-wasm-bytes');
    /* global createMeridalCore */
    core = await createMeridalCore({
      wasmBinary: bytes,
      meridalRuntime: runtime,
      printErr: (t) => console.error(t),
      onAbort: (what) => fail(what),
    });
    performance.mark('meridal-core-compiled');
    installDocPaste();
    installEventListeners(getCore);
    // The host calls this while the window closes; true = a save is on its way.
    window.meridalFlush = () => !!api.flush();
    // True while a change has not reached its file (the host asks before closing);
    // meridalSaveProblem() names why the last write failed ('' when none did).
    window.meridalUnsaved = () => {
      const v = enter(() => core.unsaved());
      return v === undefined ? true : !!v;  // busy: not known to be written
    };
    window.meridalSaveProblem = () => enter(() => core.saveProblem()) || '';
    window.addEventListener('pagehide', () => api.flush());
    api.start();
    performance.mark('meridal-started');
    if (new URLSearchParams(location.search).has('bench')) {
      // Only for the benchmark page: the real load, save and undo paths, timed from outside.
      window.meridalBench = {
        load: (text) => enter(() => {
          runtime.storageSlot(text);
          core.benchLoad(text.length);
        }),
        save: () => enter(() => core.benchSave()),
        // The same save without the final storage write (for a record over the storage quota).
        saveUnstored: () => enter(() => runtime.benchWithoutStorage(() => core.benchSave())),
        // The host's path: resolves once the data file confirmed the write.
        saveToFile: () => new Promise((resolve) => {
          enter(() => core.benchSave());
          const poll = () => (window.meridalUnsaved() ? setTimeout(poll, 0) : resolve());
          poll();
        }),
        undo: (steps) => enter(() => core.benchUndo(steps)),
        // Encryption: the key as enabling derives it; saves then write envelopes (stores off:
        // a record over the storage quota is made, encrypted and encoded, not written).
        encrypt: (password) => new Promise((resolve) => {
          enter(() => core.benchEncrypt(password));
          const poll = () => (enter(() => core.benchEncrypted()) ? resolve() : setTimeout(poll, 0));
          poll();
        }),
        storesOff: (off) => runtime.benchStoresOff(off),
        // Resolves once the encrypted save has reached the (switched-off) store, with the time
        // the page itself was busy (the encryption runs beside it).
        encryptedSave: () => new Promise((resolve) => {
          benchCryptoMs = 0;
          const t = performance.now();
          enter(() => core.benchSave());
          const busy = performance.now() - t;
          const poll = () => (window.meridalUnsaved() ? setTimeout(poll, 0) : resolve(busy + benchCryptoMs));
          poll();
        }),
        unlock: (envelope, password) => new Promise((resolve) => {
          enter(() => {
            runtime.storageSlot(envelope);
            core.benchUnlock(envelope.length, password);
          });
          const poll = () => (enter(() => core.benchUnlocked()) ? resolve() : setTimeout(poll, 0));
          poll();
        }),
      };
    }
  } catch (e) {
    fail(e);
  }
}

boot();
