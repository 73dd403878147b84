// The overview and the Risiko tab in headless Chromium: drawn with the delivered registers
// (40 risks) and with 2,000 R9 plus 2,000 R10 rows (most matched by id, some by description,
// some without treatment row), each to the next painted frame and as a multiple of an empty
// event round trip measured in the same page; then a card opened and closed, a category filter
// set and reset, and the raw-data block opened.
//   node bench/risk.mjs [risks]
import { launchBrowser } from '../tests/e2e/harness.mjs';
import { benchPage } from './page.mjs';

const count = Number(process.argv[2] || 2000);
const levels = ['niedrig', 'mittel', 'hoch'];
const id = (i) => `R-${String(i + 1).padStart(4, '0')}`;
const r9 = Array.from({ length: count }, (_, i) => [
  id(i), `Anlage ${i % 60}`, `Bedrohung Nummer ${i} mit längerer Beschreibung des Szenarios`, 'Schwachstelle',
  levels[i % 3], levels[(i >> 1) % 3], '', 'Sabine Kessler', 'reduzieren', 'Maßnahmenpaket', i % 5 ? 'offen' : 'in Umsetzung',
  'niedrig', '', '01.01.2026', '01.01.2027']);
// Every tenth treatment row is found by its description only, every twentieth risk has none.
const r10 = [];
for (let i = 0; i < count; i++) {
  if (i % 20 === 19) continue;
  const byDesc = i % 10 === 3;
  r10.push([byDesc ? '' : id(i), byDesc ? id(i) : `Behandlung ${i}`, 'Maßnahme', 'CISO', '31.03.2026', 'offen', '', 'niedrig', '', '', '', '']);
}
while (r10.length < count) r10.push([`X-${r10.length}`, 'ohne Risiko', '', '', '', '', '', '', '', '', '', '']);
const big = JSON.stringify({ register: { reg_9: r9, reg_10: r10 }, settings: { datasetVersion: 3 } });

const chrome = await launchBrowser();
try {
  const page = await benchPage(chrome);
  const measure = () => page.evaluate(async () => {
    const { frame, timed } = window.benchTiming;
    const tab = (key) => document.querySelector(`[data-tab="${key}"]`).click();
    const best = async (key) => {
      const runs = [];
      for (let i = 0; i < 5; i++) {
        tab('anforderungen');
        await frame();
        runs.push(await timed(() => tab(key)));
      }
      runs.sort((a, b) => a[1] - b[1]);
      return runs[2];
    };
    const roundTrip = window.benchTiming.roundTrip();
    const overview = await best('uebersicht');
    const risiko = await best('risiko');
    const nodes = document.querySelector('#view-risiko').getElementsByTagName('*').length;
    // The first card opened (its body is built) and closed again; a filter to one category and back.
    const toggle = () => document.querySelector('.rk-list [data-rk] [data-rktoggle]').click();
    const open = await timed(toggle);
    const close = await timed(toggle);
    const choose = (value) => {
      const sel = document.querySelector('[data-rkfilter="kategorie"]');
      sel.value = value;
      sel.dispatchEvent(new Event('change', { bubbles: true }));
    };
    const filter = await timed(() => choose(document.querySelector('[data-rkfilter="kategorie"]').options[1].value));
    const unfilter = await timed(() => choose('alle'));
    // The raw-data block: R9 and R10 as windowed tables and the implementation table.
    const raw = await timed(() => document.querySelector('[data-riskraw]').click());
    return { roundTrip, overview, risiko, open, close, filter, unfilter, raw, nodes };
  });

  const small = await measure();
  await page.evaluate((t) => window.meridalBench.load(t), big);
  const large = await measure();
  const f = (v) => v.toFixed(1).padStart(8);
  const line = (name, r, [work, paint]) =>
    console.log(`${name.padEnd(34)} ${f(work)} ms ${(work / r.roundTrip).toFixed(0).padStart(6)} ×  ${f(paint)} ms ${(paint / r.roundTrip).toFixed(0).padStart(6)} ×`);
  console.log(`leerer Ereignis-Umlauf ${small.roundTrip.toFixed(3)} ms / ${large.roundTrip.toFixed(3)} ms (Mittel aus 500; Median aus 5 Aufbauten)`);
  console.log(`${''.padEnd(34)}   Arbeit (× Umlauf)     bis Frame (× Umlauf)`);
  line('Übersicht, 40 Risiken', small, small.overview);
  line(`Übersicht, ${count} Risiken`, large, large.overview);
  line('Risiko-Tab, 40 Risiken', small, small.risiko);
  line(`Risiko-Tab, ${count} Risiken`, large, large.risiko);
  line('Karte öffnen, 40 Risiken', small, small.open);
  line(`Karte öffnen, ${count} Risiken`, large, large.open);
  line('Karte schließen, 40 Risiken', small, small.close);
  line(`Karte schließen, ${count} Risiken`, large, large.close);
  line('Filter Kategorie, 40 Risiken', small, small.filter);
  line(`Filter Kategorie, ${count} Risiken`, large, large.filter);
  line('Filter zurück, 40 Risiken', small, small.unfilter);
  line(`Filter zurück, ${count} Risiken`, large, large.unfilter);
  line('Rohdaten öffnen, 40 Risiken', small, small.raw);
  line(`Rohdaten öffnen, ${count} Risiken`, large, large.raw);
  console.log(`Elemente im Risiko-Tab: ${small.nodes} (40) / ${large.nodes} (${count})`);
  console.log(`Verhältnis ${count} zu 40 Risiken (bis Frame): Übersicht ${(large.overview[1] / small.overview[1]).toFixed(1)} ×, ` +
    `Risiko-Tab ${(large.risiko[1] / small.risiko[1]).toFixed(1)} ×`);
} finally {
  await chrome.close();
}
