// HTTP for the core in the browser: no cache, no cookies, no referrer; the time-out covers the
// body too, and a body is read only up to the cap (a larger one is a failure, never cut).
const MAX_BODY = 256 * 1024;

async function readCapped(response) {
  if (!response.body || !response.body.getReader) {
    const text = await response.text();
    if (new TextEncoder().encode(text).length > MAX_BODY) throw new Error('Antwort zu groß');
    return text;
  }
  const reader = response.body.getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > MAX_BODY) {
      reader.cancel().catch(() => {});
      throw new Error('Antwort zu groß');
    }
    parts.push(value);
  }
  const all = new Uint8Array(size);
  let at = 0;
  for (const p of parts) {
    all.set(p, at);
    at += p.length;
  }
  return new TextDecoder().decode(all);
}

export function httpPort(getCore) {
  const reply = (id, ok, payload) => getCore().asyncReply(id, ok, payload);
  return {
    userAgent() { return String(navigator.userAgent || ''); },
    pageUrl() { return String(location.href || ''); },
    httpRequest(id, method, url, headersJson, body, timeoutMs) {
      const ctl = new AbortController();
      const timer = setTimeout(() => ctl.abort(), timeoutMs > 0 ? timeoutMs : 8000);
      let headers = {};
      try { headers = JSON.parse(headersJson || '{}') || {}; } catch { headers = {}; }
      const init = { method, headers, cache: 'no-store', credentials: 'omit', referrerPolicy: 'no-referrer', signal: ctl.signal };
      if (method === 'POST') init.body = body;
      fetch(url, init)
        .then(async (r) => ({ status: r.status, body: await readCapped(r) }))
        .then((res) => { clearTimeout(timer); reply(id, true, JSON.stringify(res)); },
          (e) => { clearTimeout(timer); reply(id, false, String((e && e.message) || e || 'Netzwerkfehler')); });
    },
  };
}
