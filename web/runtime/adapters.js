// Port adapters: what the core may ask of the page. No application logic here.
export function createRuntime(getCore) {
  const timers = new Map();
  return {
    setHtml(id, html) {
      const el = document.getElementById(id);
      if (el) el.innerHTML = html;
    },
    setTitle(title) {
      document.title = title;
    },
    hostPresent() {
      return typeof window.meridalHost === 'object' && window.meridalHost !== null;
    },
    hostInvoke(callId, op, argsJson) {
      let args;
      try {
        args = JSON.parse(argsJson || '{}');
      } catch (e) {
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
    now() {
      return Date.now();
    },
    utcOffsetMinutes(ms) {
      return -new Date(ms).getTimezoneOffset();
    },
  };
}
