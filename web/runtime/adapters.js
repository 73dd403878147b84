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
