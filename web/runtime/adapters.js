// Port adapters: what the core may ask of the page. No application logic here.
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

export function createRuntime(getCore) {
  const timers = new Map();
  const tracked = new Map();  // CSS variable → ResizeObserver
  return {
    setHtml(id, html) {
      const el = document.getElementById(id);
      if (el) el.innerHTML = html;
    },
    setTitle(title) { document.title = title; },
    setInnerHtml(sel, html) { for (const el of all(sel)) el.innerHTML = html; },
    setText(sel, text) { for (const el of all(sel)) el.textContent = text; },
    setAttr(sel, name, value) { for (const el of all(sel)) el.setAttribute(name, value); },
    removeAttr(sel, name) { for (const el of all(sel)) el.removeAttribute(name); },
    setClass(sel, cls, on) { for (const el of all(sel)) el.classList.toggle(cls, !!on); },
    setValue(sel, value) { for (const el of all(sel)) if (el.value !== value) el.value = value; },
    setStyle(sel, prop, value) {
      const targets = sel === ':root' ? [document.documentElement] : all(sel);
      for (const el of targets) el.style.setProperty(prop, value);
    },
    focus(sel) {
      const el = all(sel)[0];
      if (el) el.focus();
    },
    scrollIntoView(sel, block, highlight) {
      const el = all(sel)[0];
      if (!el) return;
      el.scrollIntoView({ block: block || 'center', behavior: 'smooth' });
      if (highlight) {
        el.classList.remove('flash');
        void el.offsetWidth;
        el.classList.add('flash');
      }
    },
    scrollToTop() { window.scrollTo(0, 0); },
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
          () => answer(false, ''),
        );
      });
      input.addEventListener('cancel', () => answer(false, ''));
      input.click();
    },
    storageGet(key) {
      try {
        return window.localStorage.getItem(key);
      } catch {
        return null;
      }
    },
    storageSet(key, value) {
      try {
        window.localStorage.setItem(key, value);
        return true;
      } catch {
        return false;
      }
    },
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
    prompt(message, def) {
      const v = window.prompt(message, def);
      return v === null ? null : v;
    },
    cryptoAvailable() { return !!(window.crypto && window.crypto.subtle); },
    hostPresent() {
      return typeof window.meridalHost === 'object' && window.meridalHost !== null;
    },
    hostInvoke(callId, op, argsJson) {
      let args;
      try {
        args = JSON.parse(argsJson || '{}');
      } catch {
        getCore().hostReply(callId, false, 'Ungültige Argumente');
        return;
      }
      const host = window.meridalHost;
      if (!host) {
        getCore().hostReply(callId, false, 'Kein Desktop-Programm');
        return;
      }
      host.invoke(op, args).then(
        (v) => getCore().hostReply(callId, true, JSON.stringify(v === undefined ? null : v)),
        (e) => getCore().hostReply(callId, false, String((e && e.message) || e)),
      );
    },
    setTimer(id, ms) {
      timers.set(id, setTimeout(() => {
        timers.delete(id);
        getCore().timerFired(id);
      }, ms));
    },
    clearTimer(id) {
      clearTimeout(timers.get(id));
      timers.delete(id);
    },
    now() { return Date.now(); },
    utcOffsetMinutes(ms) { return -new Date(ms).getTimezoneOffset(); },
  };
}
