// A tiny stand-in for the local model server on 127.0.0.1 (random port): /api/tags and
// /api/chat, streamed as NDJSON or as one answer, with CORS. `mode` picks a misbehaviour.
import http from 'node:http';

export async function startFakeOllama({ models = ['korvant-nis2', 'llama3:8b'] } = {}) {
  const log = [];  // { method, path, body, closedEarly }
  const srv = {
    mode: 'ok',         // ok | nocors | hang | slow | garbage | splitutf8 | destroy | chatjson404
    tokens: ['Ein ', 'Entwurf ', 'für Sie.'],
    delayMs: 30,
    log,
    port: 0,
    close: () => new Promise((r) => { server.closeAllConnections?.(); server.close(() => r()); }),
  };
  const cors = (res) => {
    if (srv.mode === 'nocors') return;
    res.setHeader('Access-Control-Allow-Origin', '*');
    res.setHeader('Access-Control-Allow-Headers', 'Content-Type');
    res.setHeader('Access-Control-Allow-Methods', 'GET, POST, OPTIONS');
  };
  const server = http.createServer((req, res) => {
    let body = '';
    req.setEncoding('utf8');
    req.on('data', (d) => { body += d; });
    req.on('end', async () => {
      const entry = { method: req.method, path: req.url, body, closedEarly: false };
      if (req.method !== 'OPTIONS') log.push(entry);
      // An abort shows on the response: closed before it was ended.
      res.on('close', () => { if (!res.writableEnded) entry.closedEarly = true; });
      cors(res);
      if (req.method === 'OPTIONS') { res.writeHead(204); return res.end(); }
      if (srv.mode === 'hang') return;
      if (req.url === '/api/tags') {
        res.writeHead(200, { 'Content-Type': 'application/json' });
        return res.end(JSON.stringify({ models: models.map((name) => ({ name })) }));
      }
      if (req.url !== '/api/chat') { res.writeHead(404); return res.end('not found'); }
      let parsed = {};
      try { parsed = JSON.parse(body); } catch { /* answered below */ }
      if (srv.mode === 'chatjson404') {
        res.writeHead(404, { 'Content-Type': 'application/json' });
        return res.end(JSON.stringify({ error: `model "${parsed.model}" not found, try pulling it first` }));
      }
      if (parsed.stream === false) {
        res.writeHead(200, { 'Content-Type': 'application/json' });
        return res.end(JSON.stringify({ message: { role: 'assistant', content: srv.tokens.join('') }, done: true }));
      }
      res.writeHead(200, { 'Content-Type': 'application/x-ndjson' });
      const line = (content, done = false) => `${JSON.stringify({ message: { role: 'assistant', content }, done })}\n`;
      const wait = (ms) => new Promise((r) => setTimeout(r, ms));
      if (srv.mode === 'slow') await wait(1500);
      if (srv.mode === 'garbage') res.write('<html>kaputt</html>\n\n{"message":{"content":42}}\n');
      if (srv.mode === 'splitutf8') {
        const bytes = Buffer.from(line('Größe ä'), 'utf8');
        const cut = bytes.indexOf(Buffer.from('ä', 'utf8')) + 1;  // inside the two bytes of "ä"
        res.write(bytes.subarray(0, cut));
        await wait(srv.delayMs);
        res.write(bytes.subarray(cut));
      }
      for (const [i, t] of srv.tokens.entries()) {
        if (res.destroyed) return;
        res.write(line(t));
        await wait(srv.delayMs);
        if (srv.mode === 'destroy' && i === 0) return res.destroy();
      }
      res.end(`${JSON.stringify({ message: { role: 'assistant', content: '' }, done: true })}`);
    });
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  srv.port = server.address().port;
  srv.base = `http://127.0.0.1:${srv.port}`;
  return srv;
}
