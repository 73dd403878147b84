// The requirements tab as the user waits for it, in headless Chromium at 1320 × 880: each
// action timed from the event to the next painted frame (requestAnimationFrame, then a task),
// with an empty record and with realistic ones (2 MB with evidence images; 23 MB). The
// baseline is an empty painted frame in the same page, averaged over many frames so that the
// ratio stays stable; the synchronous work before the frame is printed beside it. Each record
// runs in a fresh browser.
//   node bench/requirements.mjs [repeats]
import { pathToFileURL } from 'node:url';
import { launchBrowser, pageFile, waitFor } from '../tests/e2e/harness.mjs';
import { benchPage } from './page.mjs';

const repeats = Number(process.argv[2] || 15);

// A record in the stored format: filled assessments, evidence images as data URLs.
function record(ids, imagesMb, textKb) {
  const pad = (s, n) => s.repeat(Math.ceil(n / s.length)).slice(0, n);
  const img = 'data:image/jpeg;base64,' + pad('/9j/4AAQSkZJRgABAQAAAQABAAD', 1024 * 1024);
  const assessments = {};
  ids.forEach((id, i) => {
    assessments[id] = {
      status: ['Offen', 'In Arbeit', 'Erfüllt', 'Teilweise'][i % 4],
      kommentar: pad('Umsetzung mit IT-Leitung abgestimmt; Nachweis im DMS. ', textKb * 4),
      evidenz: pad('Richtlinie ISMS-RL-06 v1.0, Restore-Test 03/2026. ', textKb * 6),
      evAttach: i < imagesMb ? [{ type: 'img', data: img, name: `screenshot-${i}.jpg` }] : [],
      evLinks: [{ url: 'https://intranet.example/isms', label: 'ISMS-Portal' }],
    };
  });
  return JSON.stringify({ assessments, settings: {} });
}

let chrome = await launchBrowser();
const rows = [];
try {
  const probe = await chrome.browser.newPage();
  await probe.goto(pathToFileURL(pageFile).href);
  await waitFor(() => probe.evaluate(() => document.documentElement.dataset.ready === '1'), 30000, 'Aufbau');
  const ids = await probe.evaluate(() => {
    document.querySelector('[data-tab="anforderungen"]').click();
    document.querySelector('[data-reqcollapse="none"]').click();
    return [...document.querySelectorAll('[data-card]')].map((c) => c.dataset.card);
  });
  await probe.close();
  for (const [label, text] of [['leerer Datensatz', null], ['2 MB mit Bildern', record(ids, 2, 1)], ['23 MB mit Bildern', record(ids, 20, 6)]]) {
    // Each record in a browser of its own: a page after another one in the same browser was
    // measured up to twice as slow, whatever its record.
    await chrome.close();
    chrome = await launchBrowser();
    const page = await benchPage(chrome, text);
    const r = await page.evaluate(async (repeats) => {
      // Work before the frame (the handler) and the time until the frame is painted.
      const { frame, timed: act } = window.benchTiming;
      const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
      const series = async (n, fn) => {
        const work = [], paint = [];
        for (let i = 0; i < n; i++) {
          const [w, p] = await act(() => fn(i));
          work.push(w);
          paint.push(p);
        }
        return { work: median(work), paint: median(paint) };
      };
      const q = (s) => document.querySelector(s);
      // Baseline: an empty painted frame, averaged over 120 frames.
      await frame();
      const b0 = performance.now();
      for (let i = 0; i < 120; i++) await frame();
      const base = (performance.now() - b0) / 120;
      const out = { base };
      out.tabFirst = (await series(1, () => q('[data-tab="anforderungen"]').click()));
      q('[data-reqcollapse="all"]').click();
      await frame();
      out.expandAll = await series(Math.max(3, repeats / 3), (i) => {
        q(i % 2 ? '[data-reqcollapse="all"]' : '[data-reqcollapse="none"]').click();
      });
      q('[data-reqcollapse="none"]').click();
      await frame();
      window.scrollTo(0, 0);
      const visible = [...document.querySelectorAll('.req-card')].find((c) => {
        const r = c.getBoundingClientRect();
        return r.top > 150 && r.bottom < innerHeight;
      });
      out.status = await series(repeats, () => visible.querySelector('[data-cycle]').click());
      out.group = await series(repeats, () => q('[data-grptoggle="1"]').click());
      const radio = (v) => q(`input[data-reqfilter="filterVerb"][value="${v}"]`);
      out.filter = await series(repeats, (i) => {
        const el = radio(i % 2 ? 'alle' : 'Pflicht');
        el.checked = true;
        el.dispatchEvent(new Event('change', { bubbles: true }));
      });
      // The first letter of a search: the list follows after the 220 ms pause. A chain of
      // animation frames runs meanwhile, each asked for before the core's timer can ask for the
      // save after the frame; the first frame after the list changed ends the measurement with a
      // task that comes before the save's.
      const search = q('#reqSearch');
      const list = q('#reqList');
      const letters = [];
      for (let i = 0; i < Math.max(3, repeats / 3); i++) {
        search.value = i % 2 ? '' : 'k';
        let patched = false;
        const seen = new MutationObserver(() => { patched = true; });
        seen.observe(list, { attributes: true, subtree: true, childList: true });
        const t0 = performance.now();
        search.dispatchEvent(new Event('input', { bubbles: true }));
        const t1 = await new Promise((res) => {
          const tick = () => {
            if (patched) setTimeout(() => res(performance.now()), 0);
            else requestAnimationFrame(tick);
          };
          requestAnimationFrame(tick);
        });
        seen.disconnect();
        letters.push(t1 - t0 - 220);
        await frame();
      }
      out.search = { work: NaN, paint: median(letters) };
      q('[data-tab="uebersicht"]').click();
      await frame();
      out.tab = await series(repeats, (i) => q(i % 2 ? '[data-tab="uebersicht"]' : '[data-tab="anforderungen"]').click());
      out.cards = document.querySelectorAll('.req-card').length;
      out.nodes = document.getElementsByTagName('*').length;
      out.html = document.getElementById('reqList').innerHTML.length;
      return out;
    }, repeats);
    rows.push([label, r]);
    await page.close();
  }
} finally {
  await chrome.close();
}

const f = (x) => (Number.isFinite(x) ? x.toFixed(1).padStart(6) : '     –');
for (const [label, r] of rows) {
  console.log(`\n${label}: leerer gemalter Frame ${r.base.toFixed(2)} ms (Basis); ${r.cards} Karten, ${r.nodes} Elemente, Liste ${(r.html / 1024).toFixed(0)} KiB`);
  console.log('                                   Arbeit   bis Frame   × Basis');
  const line = (name, v) => console.log(`  ${name.padEnd(32)} ${f(v.work)} ms ${f(v.paint)} ms  ${(v.paint / r.base).toFixed(1).padStart(6)}`);
  line('erster Wechsel zu Anforderungen', r.tabFirst);
  line('Statusklick auf sichtbare Karte', r.status);
  line('eine Gruppe auf/zu', r.group);
  line('alle auf/zu (351 Karten)', r.expandAll);
  line('Filter Verbindlichkeit', r.filter);
  line('erster Suchbuchstabe (nach Pause)', r.search);
  line('Tabwechsel zu Anforderungen', r.tab);
}
