// Port adapters: what the core may ask of the page. No application logic here.
import { sanitizeDocHtml } from './sanitize.js';
import { mountMatching, setRow, setRows, setShown, setVaryingRows } from './windowed.js';
import { pdfPort } from './pdf.js';
import { httpPort } from './http.js';

const all = (sel) => {
  try {
    return document.querySelectorAll(sel);
  } catch {
    return [];
  }
};

// Image files as data URLs; files that cannot be read are left out.
export async function readImageFiles(files) {
  const read = (f) => new Promise((resolve) => {
    const r = new FileReader();
    r.onload = () => resolve({ name: f.name || 'Bild', dataUrl: String(r.result) });
    r.onerror = () => resolve(null);
    r.readAsDataURL(f);
  });
  const out = await Promise.all(files.filter((f) => f && /^image\//.test(f.type)).map(read));
  return out.filter(Boolean);
}

// Base64 in slices, so a large file never becomes one huge argument list.
export function bytesToBase64(bytes) {
  let bin = '';
  for (let i = 0; i < bytes.length; i += 32768) bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
  return btoa(bin);
}

// Base64 (padded or not) to bytes.
const B64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
export function base64Bytes(s) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(s);
  const t = new Uint8Array(128);
  for (let i = 0; i < 64; i++) t[B64.charCodeAt(i)] = i;
  let n = s.length;
  while (n > 0 && s.charCodeAt(n - 1) === 61) n--;  // '='
  const whole = n - (n % 4);
  const out = new Uint8Array(Math.floor((n * 3) / 4));
  let o = 0;
  for (let i = 0; i < whole; i += 4) {
    const v = (t[s.charCodeAt(i)] << 18) | (t[s.charCodeAt(i + 1)] << 12) | (t[s.charCodeAt(i + 2)] << 6) | t[s.charCodeAt(i + 3)];
    out[o++] = v >> 16;
    out[o++] = (v >> 8) & 255;
    out[o++] = v & 255;
  }
  // Two or three characters left carry one or two bytes.
  if (n - whole >= 2) {
    const v = (t[s.charCodeAt(whole)] << 18) | (t[s.charCodeAt(whole + 1)] << 12) | (n - whole > 2 ? t[s.charCodeAt(whole + 2)] << 6 : 0);
    out[o++] = v >> 16;
    if (n - whole > 2) out[o++] = (v >> 8) & 255;
  }
  return out;
}

const httpAborts = new Map();  // running requests by call id

// Copies through a hidden text area where the asynchronous clipboard is refused.
function copyByCommand(text) {
  const prev = document.activeElement;
  const ta = document.createElement('textarea');
  ta.value = text;
  ta.setAttribute('readonly', '');
  ta.style.cssText = 'position:fixed;top:0;left:0;opacity:0;pointer-events:none';
  document.body.appendChild(ta);
  let ok = false;
  try {
    ta.select();
    ok = document.execCommand('copy');
  } catch {
    ok = false;
  }
  ta.remove();
  if (prev && prev.focus) prev.focus();
  return ok;
}


// Elements found by one data attribute (`[data-card="…"]`) are kept from patch to patch: a lookup
// by attribute walks the whole document. A mutation observer reports every change, also those
// made outside the patches: an added element or a changed id or data attribute drops the kept
// lookups it could answer, and a kept element no longer in the document drops its lookup when
// used. Such an element with one class below it is looked up inside the element.
const kept = new Map();  // selector → { name, els }
let watcher = null;
function structureChanged(records) {
  if (!kept.size) return;
  const names = new Set();
  for (const k of kept.values()) names.add(k.name);
  // Drops the lookups that `el` or an element below it would now answer differently.
  const drop = (el, deep) => {
    for (const name of names) {
      const v = el.getAttribute(name);
      if (v !== null) kept.delete(`[${name}="${v}"]`);
      if (deep && el.firstElementChild) for (const d of el.querySelectorAll(`[${name}]`)) kept.delete(`[${name}="${d.getAttribute(name)}"]`);
    }
  };
  for (const r of records) {
    if (r.type === 'childList') {
      for (const n of r.addedNodes) if (n.nodeType === 1) drop(n, true);
    } else if (r.attributeName === 'id' || r.attributeName.startsWith('data-')) {
      // Whatever matched before: the old value's lookup holds the element.
      if (names.has(r.attributeName) && r.oldValue !== null) kept.delete(`[${r.attributeName}="${r.oldValue}"]`);
      drop(r.target, false);
    }
    if (!kept.size) return;
  }
}
function keptUsable() {
  if (!watcher) {
    if (typeof MutationObserver !== 'function') return false;
    watcher = new MutationObserver(structureChanged);
    watcher.observe(document, { childList: true, subtree: true, attributes: true, attributeOldValue: true });
  }
  structureChanged(watcher.takeRecords());
  return true;
}
const ONE_ATTR = /^\[(data-[\w-]+)="[^"\\\]]*"\]$/;
const ATTR_CLASS = /^(\[(data-[\w-]+)="[^"\\\]]*"\]) (\.[\w-]+)$/;
const KEEP_AT_MOST = 256;
function byAttr(sel, name) {
  let k = kept.get(sel);
  if (!k || !k.els.every((el) => el.isConnected)) {
    kept.delete(sel);
    if (kept.size >= KEEP_AT_MOST) kept.delete(kept.keys().next().value);
    k = { name, els: [...all(sel)] };
    kept.set(sel, k);
  }
  return k.els;
}

// Elements by selector, looked up once per patch: "#id" by id, everything else by query.
function finder() {
  const cache = new Map();
  const find = (sel) => {
    let els = cache.get(sel);
    if (els) return els;
    let m;
    if (/^#[\w-]+$/.test(sel)) {
      const el = document.getElementById(sel.slice(1));
      els = el ? [el] : [];
    } else if ((m = ONE_ATTR.exec(sel)) && keptUsable()) {
      els = byAttr(sel, m[1]);
    } else if ((m = ATTR_CLASS.exec(sel)) && keptUsable()) {
      const roots = byAttr(m[1], m[2]);
      els = roots.length === 1 ? roots[0].querySelectorAll(m[3]) : roots.length ? all(sel) : [];
    } else {
      els = sel === ':root' ? [document.documentElement] : all(sel);
    }
    cache.set(sel, els);
    return els;
  };
  find.reset = () => cache.clear();
  return find;
}

// Tooltip texts by key (data-tip), set on first pointing so that long lists stay lean.
const tips = new Map();
function showTip(e) {
  const el = e.target && e.target.closest ? e.target.closest('[data-tip]') : null;
  if (el && !el.title) el.title = tips.get(el.dataset.tip) || '';
}
document.addEventListener('mouseover', showTip, true);
document.addEventListener('focusin', showTip, true);

// The first complete view: its paint time for the start-up benchmark and the tests.
function markReady() {
  performance.mark('meridal-drawn');
  requestAnimationFrame(() => setTimeout(() => {
    window.meridalFirstPaint = performance.timeOrigin + performance.now();
    document.documentElement.dataset.ready = '1';
  }, 0));
}

function scrollTo(el, block, highlight) {
  el.scrollIntoView({ block: block || 'center', behavior: 'smooth' });
  if (highlight) {
    el.classList.remove('flash');
    void el.offsetWidth;
    el.classList.add('flash');
  }
}

// Applies one patch of the core: ops of a code letter and length-prefixed fields.
export function applyPatch(text) {
  const find = finder();
  let i = 0;
  const field = () => {
    const colon = text.indexOf(':', i);
    const n = Number(text.slice(i, colon));
    const v = text.slice(colon + 1, colon + 1 + n);
    i = colon + 1 + n;
    return v;
  };
  while (i < text.length) {
    const code = text[i++];
    switch (code) {
      case 'H': {
        const el = document.getElementById(field());
        const html = field();
        if (el) el.innerHTML = html;
        find.reset();
        break;
      }
      case 'I': {
        const els = find(field());
        const html = field();
        for (const el of els) el.innerHTML = html;
        find.reset();
        break;
      }
      case 'T': document.title = field(); break;
      case 'X': { const els = find(field()); const t = field(); for (const el of els) el.textContent = t; break; }
      case 'A': {
        const els = find(field()); const n = field(); const v = field();
        for (const el of els) el.setAttribute(n, v);
        break;
      }
      case 'R': { const els = find(field()); const n = field(); for (const el of els) el.removeAttribute(n); break; }
      case 'C': {
        const els = find(field()); const c = field(); const on = field() === '1';
        for (const el of els) el.classList.toggle(c, on);
        break;
      }
      case 'V': { const els = find(field()); const v = field(); for (const el of els) if (el.value !== v) el.value = v; break; }
      case 'S': {
        const els = find(field()); const p = field(); const v = field();
        for (const el of els) el.style.setProperty(p, v);
        break;
      }
      case 'F': { const el = find(field())[0]; if (el) el.focus(); break; }
      case 'Y': {
        const sel = field(); const block = field(); const hl = field() === '1';
        // A row of a windowed list far from the view is mounted first.
        const el = find(sel)[0] || mountMatching(sel);
        if (el) scrollTo(el, block, hl);
        find.reset();
        break;
      }
      case '0': window.scrollTo(0, 0); break;
      case 'K': {
        const root = find(field())[0]; const attr = field(); const cls = field();
        const on = new Set(field().split('\n')); const off = new Set(field().split('\n'));
        if (!root) break;
        const key = attr.replace(/-([a-z])/g, (_, c) => c.toUpperCase());
        for (const el of root.querySelectorAll(`[data-${attr}]`)) {
          const k = el.dataset[key];
          if (on.has(k)) el.classList.add(cls);
          else if (off.has(k)) el.classList.remove(cls);
        }
        break;
      }
      case 'P': { const k = field(); tips.set(k, field()); break; }
      case 'L': {
        const id = field(); const h = Number(field()); const n = Number(field());
        const rows = new Array(n);
        for (let r = 0; r < n; r++) rows[r] = field();
        setRows(id, h, rows);
        find.reset();
        break;
      }
      case 'W': {
        const id = field(); const h = Number(field()); const n = Number(field());
        const rows = new Array(n);
        for (let r = 0; r < n; r++) rows[r] = field();
        setVaryingRows(id, h, rows);
        find.reset();
        break;
      }
      case 'l': { const id = field(); const r = Number(field()); setRow(id, r, field()); find.reset(); break; }
      case 'M': { const id = field(); setShown(id, field()); find.reset(); break; }
      case '!': markReady(); break;
      default: throw new Error(`Unbekannte DOM-Operation ${code}`);
    }
  }
}

export function createRuntime(getCore) {
  const timers = new Map();
  const tracked = new Map();  // CSS variable → ResizeObserver
  const frames = new Map();
  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
  const streamDecoder = new TextDecoder('utf-8', { ignoreBOM: true });
  // A large text (the record) is decoded in pieces joined by the engine: one decode of many
  // megabytes takes several times longer than the same bytes in 64 KB pieces plus the join.
  const decodeLarge = (view) => {
    const piece = 65536;
    if (view.length <= piece * 4) return decoder.decode(view);
    let out = '';
    for (let at = 0; at < view.length; at += piece) {
      out += streamDecoder.decode(view.subarray(at, Math.min(view.length, at + piece)), { stream: true });
    }
    return out + streamDecoder.decode();
  };
  const slots = new Map();  // texts waiting for the core: 0 = storage value, else a host call id
  let held = null;          // the decoded shared text (the record) while the core hands it on
  const cryptoKeys = new Map();     // handle → non-exportable CryptoKey
  const cryptoResults = new Map();  // call id → bytes waiting for the core
  let nextKey = 1;
  let fsaDir = null;                // the connected folder's handle
  // One request on the remembered-handle store of "vds10100_fsa".
  const fsaDb = (mode, run) => new Promise((resolve, reject) => {
    const open = indexedDB.open('vds10100_fsa', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('h');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const req = run(db.transaction('h', mode).objectStore('h'));
      req.onsuccess = () => { db.close(); resolve(req.result); };
      req.onerror = () => { db.close(); reject(req.error); };
    };
  });
  let benchNoWrite = false;  // benchmark page only: the text is made and decoded, not stored
  const storeText = (key, value) => {
    // The benchmark's unwritten text is still made flat, as any write would make it first.
    if (benchNoWrite) return value.length === 0 || value.charCodeAt(value.length - 1) >= 0;
    try {
      window.localStorage.setItem(key, value);
      return true;
    } catch {
      return false;
    }
  };
  const callHost = (op, argsJson, extra, done) => {
    let args;
    try {
      args = JSON.parse(argsJson || '{}');
    } catch {
      done(false, 'Ungültige Argumente');
      return;
    }
    if (extra) args[extra[0]] = extra[1];
    const host = window.meridalHost;
    if (!host) {
      done(false, 'Kein Desktop-Programm');
      return;
    }
    host.invoke(op, args).then((v) => done(true, v), (e) => done(false, String((e && e.message) || e)));
  };
  return {
    benchStoresOff(off) { benchNoWrite = !!off; },
    ...pdfPort(getCore),
    ...httpPort(getCore),
    benchWithoutStorage(fn) {
      const before = benchNoWrite;
      benchNoWrite = true;
      try { return fn(); } finally { benchNoWrite = before; }
    },
    applyPatch(view) { applyPatch(decoder.decode(view)); },
    measureHeight(sel) {
      const el = all(sel)[0];
      return el ? el.getBoundingClientRect().height : 0;
    },
    // Border-box height in the element's own CSS px: what a sticky offset inside the zoomed
    // page needs (a bounding rectangle is already scaled by the zoom in current engines).
    trackHeight(sel, cssVar) {
      const old = tracked.get(cssVar);
      if (old) old.disconnect();
      tracked.delete(cssVar);
      const el = all(sel)[0];
      if (!el || typeof ResizeObserver !== 'function') return;
      const root = document.documentElement;
      const ro = new ResizeObserver((entries) => {
        const e = entries[entries.length - 1];
        const box = e.borderBoxSize && (e.borderBoxSize[0] || e.borderBoxSize);
        const h = box && typeof box.blockSize === 'number' ? box.blockSize : el.offsetHeight;
        root.style.setProperty(cssVar, `${Math.round(h * 100) / 100}px`);
      });
      ro.observe(el);
      tracked.set(cssVar, ro);
    },
    copyText(callId, text) {
      const reply = (ok) => getCore().asyncReply(callId, ok, '');
      if (navigator.clipboard && typeof navigator.clipboard.writeText === 'function') {
        navigator.clipboard.writeText(text).then(() => reply(true), () => reply(copyByCommand(text)));
      } else {
        reply(copyByCommand(text));
      }
    },
    httpStartupSuppressed() {
      return window.meridalSkipKiPing === true;
    },
    httpAvailable() {
      return typeof fetch === 'function' && typeof AbortController === 'function' && typeof TextDecoder === 'function';
    },
    // One request, many answers under its id (see httpEvent): the body is decoded with one
    // streaming decoder, so a UTF-8 sequence split between chunks is not broken.
    httpStreamRequest(callId, url, body) {
      const send = (kind, status, text) => { const c = getCore(); if (c && httpAborts.has(callId)) c.httpEvent(callId, kind, status, text); };
      const finish = (kind, status) => { send(kind, status, ''); httpAborts.delete(callId); };
      let ctl;
      try {
        ctl = new AbortController();
        httpAborts.set(callId, ctl);
        const init = body ? { method: 'POST', headers: { 'Content-Type': 'application/json' }, body, signal: ctl.signal }
          : { method: 'GET', signal: ctl.signal };
        fetch(url, init).then(async (res) => {
          send(0, res.status, '');
          if (!res.body || typeof res.body.getReader !== 'function') {
            const t = await res.text();
            if (t) send(1, 0, t);
            return finish(2, 0);
          }
          const reader = res.body.getReader();
          const dec = new TextDecoder('utf-8');
          try {
            for (;;) {
              const { done, value } = await reader.read();
              if (done) break;
              const t = dec.decode(value, { stream: true });  // an "ä" split between chunks stays whole
              if (t) send(1, 0, t);
            }
            const rest = dec.decode();
            if (rest) send(1, 0, rest);
          } catch {
            return finish(3, 2);
          }
          finish(2, 0);
        }, () => finish(3, 1));
      } catch {
        httpAborts.set(callId, ctl || null);
        setTimeout(() => finish(3, 0), 0);
      }
    },
    httpAbort(callId) {
      const ctl = httpAborts.get(callId);
      httpAborts.delete(callId);
      try { if (ctl) ctl.abort(); } catch { /* already finished */ }
    },
    openExternal(url) {
      try {
        window.open(url, '_blank', 'noopener,noreferrer');
      } catch { /* blocked by the browser */ }
    },
    richText(command, value) {
      const a = document.activeElement;
      if (!a || !a.isContentEditable) return;
      try {
        document.execCommand(command, false, value || undefined);
      } catch { /* unknown command */ }
    },
    // Document markup through the one sanitising policy; the result waits in a slot.
    sanitizeToSlot(slot, html) {
      const out = sanitizeDocHtml(html);
      slots.set(slot, out);
      return out.length;
    },
    editorHtmlToSlot(slot, sel) {
      const el = all(sel)[0];
      if (!el) return -1;
      const out = sanitizeDocHtml(el.innerHTML);
      slots.set(slot, out);
      return out.length;
    },
    hasPrintRoot() { return !!document.getElementById('printRoot'); },
    // The engine's print function; the core hears when the page reports printing finished.
    printPage(callId) {
      let done = false;
      const after = () => {
        if (done) return;
        done = true;
        window.removeEventListener('afterprint', after);
        getCore().asyncReply(callId, true, '');
      };
      window.addEventListener('afterprint', after);
      try {
        window.print();
      } catch {
        after();
      }
    },
    confirm(message) { return !!window.confirm(message); },
    // One import file as bytes (Base64); no answer at all would leave the core waiting, so a
    // cancelled chooser answers too where the engine reports it.
    pickFile(callId, accept) {
      const input = document.createElement('input');
      input.type = 'file';
      if (accept) input.accept = accept;
      let answered = false;
      const answer = (ok, payload) => {
        if (answered) return;
        answered = true;
        getCore().asyncReply(callId, ok, payload);
      };
      input.addEventListener('change', () => {
        const f = input.files && input.files[0];
        if (!f) {
          answer(false, '');
          return;
        }
        f.arrayBuffer().then(
          (buf) => answer(true, JSON.stringify({ name: f.name || '', b64: bytesToBase64(new Uint8Array(buf)) })),
          () => answer(false, 'unreadable'),
        );
      });
      input.addEventListener('cancel', () => answer(false, ''));
      input.click();
    },
    // Texts travel as UTF-8 bytes in Wasm memory (see the Wasm adapters): one decoder for
    // views of the core's strings, encodeInto for texts going in. BOMs stay as they are.
    storageFetch(key) {
      try {
        const v = window.localStorage.getItem(key);
        if (v === null) return -1;
        slots.set(0, v);
        return v.length;
      } catch {
        return -1;
      }
    },
    // In pieces of 32 K units (a surrogate pair kept whole): one encodeInto of many megabytes
    // took about one and a half times as long as the pieces together. Stops where the view is
    // full; the core then grows its buffer and asks again from `read`.
    encodeSlot(slot, from, view) {
      const text = slots.get(slot) || '';
      const piece = 32768;
      let read = from;
      let written = 0;
      while (read < text.length) {
        let end = Math.min(text.length, read + piece);
        const last = text.charCodeAt(end - 1);
        if (last >= 0xd800 && last < 0xdc00 && end < text.length) end++;
        const part = read === 0 && end === text.length ? text : text.substring(read, end);
        const r = encoder.encodeInto(part, written ? view.subarray(written) : view);
        read += r.read;
        written += r.written;
        if (r.read < part.length) break;
      }
      return [read - from, written];
    },
    dropSlot(slot) { slots.delete(slot); },
    storageSlot(text) { slots.set(0, text); },  // the benchmark's record, read like a storage value
    holdText(view) { held = decodeLarge(view); },
    releaseText() { held = null; },
    storageSetBytes(key, view) { return storeText(key, decodeLarge(view)); },
    storageSetHeld(key) { return held !== null && storeText(key, held); },
    storageRemove(key) {
      try {
        window.localStorage.removeItem(key);
      } catch { /* storage unavailable */ }
    },
    // `bytes` is a view on the core's memory: copied at once, never decoded as text.
    download(name, bytes, mime) {
      try {
        const data = bytes instanceof Uint8Array ? bytes.slice() : new TextEncoder().encode(String(bytes));
        const url = URL.createObjectURL(new Blob([data], { type: mime }));
        const a = document.createElement('a');
        a.href = url;
        a.download = name;
        a.style.display = 'none';
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(() => URL.revokeObjectURL(url), 10000);
        return true;
      } catch {
        return false;
      }
    },
    pickImages(callId) {
      const input = document.createElement('input');
      input.type = 'file';
      input.accept = 'image/*';
      input.multiple = true;
      input.addEventListener('change', async () => {
        const files = await readImageFiles([...(input.files || [])]);
        getCore().asyncReply(callId, true, JSON.stringify(files));
      });
      input.click();
    },
    compressImage(callId, dataUrl, maxSide, quality) {
      const img = new Image();
      img.onload = () => {
        const w = img.naturalWidth;
        const h = img.naturalHeight;
        if (!w || !h) {
          getCore().asyncReply(callId, true, dataUrl);
          return;
        }
        const scale = Math.min(1, maxSide / Math.max(w, h));
        const cw = Math.max(1, Math.round(w * scale));
        const ch = Math.max(1, Math.round(h * scale));
        try {
          const canvas = document.createElement('canvas');
          canvas.width = cw;
          canvas.height = ch;
          const ctx = canvas.getContext('2d');
          ctx.fillStyle = '#ffffff';
          ctx.fillRect(0, 0, cw, ch);
          ctx.drawImage(img, 0, 0, cw, ch);
          const out = canvas.toDataURL('image/jpeg', quality);
          getCore().asyncReply(callId, true, out.startsWith('data:image/') ? out : dataUrl);
        } catch {
          getCore().asyncReply(callId, true, dataUrl);
        }
      };
      img.onerror = () => getCore().asyncReply(callId, false, '');
      img.src = dataUrl;
    },
    // The SVG drawn at `scale` on white; the reply is the canvas's PNG data URL, or ok = false
    // with "load" when the SVG would not load and "encode" when the canvas would not encode.
    svgToPng(callId, svg, scale) {
      const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml;charset=utf-8' }));
      const img = new Image();
      img.onload = () => {
        URL.revokeObjectURL(url);
        try {
          const w = Math.max(1, Math.round(img.naturalWidth * scale));
          const h = Math.max(1, Math.round(img.naturalHeight * scale));
          const canvas = document.createElement('canvas');
          canvas.width = w;
          canvas.height = h;
          const ctx = canvas.getContext('2d');
          ctx.fillStyle = '#ffffff';
          ctx.fillRect(0, 0, w, h);
          ctx.drawImage(img, 0, 0, w, h);
          getCore().asyncReply(callId, true, canvas.toDataURL('image/png'));
        } catch {
          getCore().asyncReply(callId, false, 'encode');
        }
      };
      img.onerror = () => {
        URL.revokeObjectURL(url);
        getCore().asyncReply(callId, false, 'load');
      };
      img.src = url;
    },
    prompt(message, def) {
      const v = window.prompt(message, def);
      return v === null ? null : v;
    },
    cryptoAvailable() { return !!(window.crypto && window.crypto.subtle); },
    // The derived key stays a non-exportable CryptoKey in this map; the core only has its number.
    cryptoDerive(callId, password, saltView, iterations) {
      const salt = saltView.slice();
      (async () => {
        const base = await crypto.subtle.importKey('raw', new TextEncoder().encode(password), 'PBKDF2', false, ['deriveKey']);
        const key = await crypto.subtle.deriveKey({ name: 'PBKDF2', hash: 'SHA-256', salt, iterations },
          base, { name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
        const id = nextKey++;
        cryptoKeys.set(id, key);
        return id;
      })().then((id) => getCore().asyncReply(callId, true, String(id)), () => getCore().asyncReply(callId, false, ''));
    },
    // subtle copies its inputs when called, so the views into core memory may change afterwards.
    cryptoRun(callId, op, keyId, ivView, dataView) {
      const key = cryptoKeys.get(keyId);
      const done = (buf) => {
        if (buf) cryptoResults.set(callId, new Uint8Array(buf));
        getCore().cryptoReply(callId, buf ? buf.byteLength : -1);
      };
      if (!key) { setTimeout(() => done(null), 0); return; }
      let p;
      try {
        p = crypto.subtle[op]({ name: 'AES-GCM', iv: ivView.slice() }, key, dataView);
      } catch { setTimeout(() => done(null), 0); return; }
      p.then(done, () => done(null));
    },
    cryptoTake(callId, view) {
      const bytes = cryptoResults.get(callId);
      cryptoResults.delete(callId);
      if (bytes) view.set(bytes);
    },
    cryptoDrop(keyId) { cryptoKeys.delete(keyId); },
    // Browser file mode: the folder handle lives here; it is remembered in IndexedDB.
    fsaAvailable() {
      return !(typeof window.meridalHost === 'object' && window.meridalHost !== null) && window.isSecureContext === true &&
        typeof window.showDirectoryPicker === 'function';
    },
    fsaRestore(callId) {
      fsaDb('readonly', (store) => store.get('dir')).then(async (h) => {
        if (!h) return getCore().asyncReply(callId, true, 'none');
        const p = h.queryPermission ? await h.queryPermission({ mode: 'readwrite' }) : 'granted';
        if (p !== 'granted') return getCore().asyncReply(callId, true, 'prompt');
        fsaDir = h;
        getCore().asyncReply(callId, true, 'granted:' + h.name);
      }).catch(() => getCore().asyncReply(callId, true, 'failed'));
    },
    fsaPick(callId) {
      (async () => {
        const h = await window.showDirectoryPicker({ mode: 'readwrite', id: 'vds10100' });
        if (h.requestPermission && (await h.requestPermission({ mode: 'readwrite' })) !== 'granted') return null;
        fsaDir = h;
        try { await fsaDb('readwrite', (store) => store.put(h, 'dir')); } catch { /* remembered next time, perhaps */ }
        return h;
      })().then((h) => getCore().asyncReply(callId, true, h ? 'chosen:' + h.name : 'cancel'),
        () => getCore().asyncReply(callId, true, 'cancel'));
    },
    fsaRead(callId) {
      (async () => {
        let fh;
        try { fh = await fsaDir.getFileHandle('vds10100-data.json'); } catch (e) {
          if (e && e.name === 'NotFoundError') return null;
          throw e;
        }
        return (await fh.getFile()).text();
      })().then((text) => {
        if (text === null) return getCore().hostReplyText(callId, true, -1, '');
        slots.set(callId, text);
        getCore().hostReplyText(callId, true, text.length, '');
      }, (e) => getCore().hostReplyText(callId, false, -1, String((e && e.message) || e)));
    },
    fsaWrite(callId) {
      const text = held;
      (async () => {
        const fh = await fsaDir.getFileHandle('vds10100-data.json', { create: true });
        const w = await fh.createWritable();
        await w.write(text);
        await w.close();
      })().then(() => getCore().asyncReply(callId, true, ''),
        (e) => getCore().asyncReply(callId, false, (e && e.name === 'NotAllowedError') ? 'Zugriff auf den Ordner verweigert' : 'Schreibfehler im Ordner'));
    },
    encOfferSuppressed() { return window.meridalSkipEncOffer === true; },
    randomFill(view) {
      for (let i = 0; i < view.length; i += 65536) crypto.getRandomValues(view.subarray(i, Math.min(view.length, i + 65536)));
    },
    hostPresent() {
      return typeof window.meridalHost === 'object' && window.meridalHost !== null;
    },
    hostInvoke(callId, op, argsJson) {
      callHost(op, argsJson, null, (ok, v) => getCore().hostReply(callId, ok, ok ? JSON.stringify(v === undefined ? null : v) : v));
    },
    // The held text goes into the arguments as `key`, never through a JSON text of ours.
    hostInvokeHeld(callId, op, argsJson, key) {
      callHost(op, argsJson, [key, held], (ok, v) => getCore().hostReply(callId, ok, ok ? JSON.stringify(v === undefined ? null : v) : v));
    },
    // A reply that is one text stays a string: the core reads it from its slot.
    hostInvokeText(callId, op, argsJson) {
      callHost(op, argsJson, null, (ok, v) => {
        if (!ok) return getCore().hostReplyText(callId, false, -1, v);
        if (typeof v !== 'string') return getCore().hostReplyText(callId, true, -1, '');
        slots.set(callId, v);
        getCore().hostReplyText(callId, true, v.length, '');
      });
    },
    setTimer(id, ms) {
      timers.set(id, setTimeout(() => {
        timers.delete(id);
        getCore().timerFired(id);
      }, ms));
    },
    // After the next painted frame: an animation frame, then a task. A hidden page paints no
    // frames, so a timeout stands in for it.
    setFrameTimer(id) {
      const f = { raf: 0, to: 0, done: false };
      const fire = () => {
        if (f.done) return;
        f.done = true;
        cancelAnimationFrame(f.raf);
        clearTimeout(f.to);
        f.to = setTimeout(() => {
          frames.delete(id);
          getCore().timerFired(id);
        }, 0);
      };
      f.raf = requestAnimationFrame(fire);
      f.to = setTimeout(fire, 250);
      frames.set(id, f);
    },
    clearTimer(id) {
      clearTimeout(timers.get(id));
      timers.delete(id);
      const f = frames.get(id);
      if (f) {
        cancelAnimationFrame(f.raf);
        clearTimeout(f.to);
        frames.delete(id);
      }
    },
    now() { return Date.now(); },
    random32() { return crypto.getRandomValues(new Uint32Array(1))[0]; },
    utcOffsetMinutes(ms) { return -new Date(ms).getTimezoneOffset(); },
  };
}
