// Cold start of the desktop host until the overview is painted (after the data file was read
// and drawn), next to a bare Qt WebEngine window painting an empty page. Both programs are
// started alike, with the same debugging client attached, alternately in one run. Needs an X
// display. Prints medians in ms and their ratio.
//   xvfb-run -a node bench/startup.mjs [runs]
import { resolve } from 'node:path';
import { launchHost, root, sleep, waitFor } from '../tests/e2e/harness.mjs';

const runs = Number(process.argv[2] || 7);
const emptyBinary = resolve(root, process.env.MERIDAL_BENCH_EMPTY || 'build/native/bench/meridal_bench_empty_page');

async function run(binary) {
  const p = await launchHost({}, binary ? { binary } : {});
  try {
    const painted = await waitFor(() => p.page.evaluate(() => window.meridalFirstPaint || 0).catch(() => 0), 30000, 'Aufbau');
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
