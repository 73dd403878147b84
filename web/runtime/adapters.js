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

export function createRuntime(getCore) {
  const timers = new Map();
  const frames = new Map();
  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
  const slots = new Map();  // texts waiting for the core: 0 = storage value, else a host call id
  let held = null;          // the decoded shared text (the record) while the core hands it on
  const storeText = (key, value) => {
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
    scrollIntoView(sel, highlight) {
      const el = all(sel)[0];
      if (!el) return;
      el.scrollIntoView({ block: 'center', behavior: 'smooth' });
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
    encodeSlot(slot, from, view) {
      const text = slots.get(slot) || '';
      const { read, written } = encoder.encodeInto(from ? text.substring(from) : text, view);
      return [read, written];
    },
    dropSlot(slot) { slots.delete(slot); },
    storageSlot(text) { slots.set(0, text); },  // the benchmark's record, read like a storage value
    holdText(view) { held = decoder.decode(view); },
    releaseText() { held = null; },
    storageSetBytes(key, view) { return storeText(key, decoder.decode(view)); },
    storageSetHeld(key) { return held !== null && storeText(key, held); },
    storageRemove(key) {
      try {
        window.localStorage.removeItem(key);
      } catch { /* storage unavailable */ }
    },
    download(name, content, mime) {
      try {
        const url = URL.createObjectURL(new Blob([content], { type: mime }));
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
    utcOffsetMinutes(ms) { return -new Date(ms).getTimezoneOffset(); },
  };
}
