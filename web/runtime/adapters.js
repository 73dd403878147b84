// Port adapters: what the core may ask of the page. No application logic here.
const all = (sel) => {
  try {
    return document.querySelectorAll(sel);
  } catch {
    return [];
  }
};

export function createRuntime(getCore) {
  const timers = new Map();
  return {
    setHtml(id, html) {
      const el = document.getElementById(id);
      if (el) el.innerHTML = html;
    },
    setTitle(title) { document.title = title; },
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
