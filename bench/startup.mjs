// Cold start of the desktop host until the core's first paint, next to a bare Qt WebEngine
// window painting an empty page, measured alternately in one run. Needs an X display
// (run under xvfb-run). Prints medians in ms and their ratio.
//   xvfb-run -a node bench/startup.mjs [runs]
import { spawn } from 'node:child_process';
import { resolve } from 'node:path';
import { launchHost, root, sleep, waitFor } from '../tests/e2e/harness.mjs';

const runs = Number(process.argv[2] || 5);
const emptyBinary = resolve(root, process.env.MERIDAL_BENCH_EMPTY || 'build/native/bench/meridal_bench_empty_page');

async function hostRun() {
  const host = await launchHost();
  try {
    const painted = await waitFor(() => host.page.evaluate(() => window.meridalFirstPaint || 0), 30000, 'Aufbau');
    return painted - host.started;
  } finally {
    await host.close();
  }
}

async function emptyRun() {
  const started = Date.now();
  const proc = spawn(emptyBinary, [], {
    env: { ...process.env, QTWEBENGINE_DISABLE_SANDBOX: '1', QTWEBENGINE_CHROMIUM_FLAGS: '--disable-gpu' },
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  let out = '';
  proc.stdout.on('data', (d) => { out += d; });
  await new Promise((r) => proc.on('exit', r));
  const painted = Number(out.trim().split('\n').pop());
  if (!painted) throw new Error('Referenzprogramm lieferte keinen Zeitpunkt');
  return painted - started;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const host = [];
const empty = [];
await emptyRun(); // warm the disk cache for both programs alike
await hostRun();
for (let i = 0; i < runs; i++) {
  empty.push(await emptyRun());
  host.push(await hostRun());
  await sleep(200);
}
const h = median(host);
const e = median(empty);
console.log(`meridal bis erster Aufbau:   ${h.toFixed(0)} ms (Median aus ${runs}; ${host.map((x) => x.toFixed(0)).join(', ')})`);
console.log(`Qt WebEngine, leere Seite:   ${e.toFixed(0)} ms (Median aus ${runs}; ${empty.map((x) => x.toFixed(0)).join(', ')})`);
console.log(`Verhältnis:                  ${(h / e).toFixed(2)}`);
