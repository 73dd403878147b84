// Cold start of the desktop host until the overview is painted (after the data file was read
// and drawn), next to a bare Qt WebEngine window painting an empty page. Both programs are
// started alike, with the same debugging client attached, alternately in one run. Needs an X
// display. Prints medians in ms and their ratio.
//   xvfb-run -a node bench/startup.mjs [runs]
import { resolve } from 'node:path';
import { launchHost, root, sleep, waitFor } from '../tests/e2e/harness.mjs';

const runs = Number(process.argv[2] || 7);
const emptyBinary = resolve(root, process.env.MERIDAL_BENCH_EMPTY || 'build/native/bench/meridal_bench_empty_page');

const phases = [];
async function run(binary) {
  const p = await launchHost({}, binary ? { binary } : {});
  try {
    const painted = await waitFor(() => p.page.evaluate(() => window.meridalFirstPaint || 0).catch(() => 0), 30000, 'Aufbau');
    if (!binary) {
      // Where the program's time goes, from the page's own marks (ms after the process start).
      phases.push(await p.page.evaluate((started) => {
        const at = (name) => {
          const m = performance.getEntriesByName(name)[0];
          return m ? performance.timeOrigin + m.startTime - started : NaN;
        };
        return {
          Seite: performance.timeOrigin - started, Skript: at('meridal-script'), 'Wasm-Bytes': at('meridal-wasm-bytes'),
          'Kern übersetzt': at('meridal-core-compiled'), 'Kern gestartet': at('meridal-started'),
          'Übersicht gezeichnet': at('meridal-drawn'), gemalt: window.meridalFirstPaint - started,
        };
      }, p.started));
    }
    return painted - p.started;
  } finally {
    await p.close();
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const host = [];
const empty = [];
await run(emptyBinary); // warm the disk cache for both programs alike
await run();
for (let i = 0; i < runs; i++) {
  empty.push(await run(emptyBinary));
  host.push(await run());
  await sleep(200);
}
const h = median(host);
const e = median(empty);
console.log(`meridal bis gemalte Übersicht: ${h.toFixed(0)} ms (Median aus ${runs}; ${host.map((x) => x.toFixed(0)).join(', ')})`);
console.log(`Qt WebEngine, leere Seite:     ${e.toFixed(0)} ms (Median aus ${runs}; ${empty.map((x) => x.toFixed(0)).join(', ')})`);
console.log(`Verhältnis:                    ${(h / e).toFixed(2)}`);
console.log('meridal, Zeitpunkte nach Prozessstart (Median):');
for (const key of Object.keys(phases[0] || {})) {
  console.log(`  ${key.padEnd(22)} ${median(phases.map((p) => p[key])).toFixed(0).padStart(6)} ms`);
}
