// Windowed lists: the page keeps the markup of every row and puts into the document only the
// rows near the viewport, each at its place in a body of the full height, so the scroll bar is
// true. A row that holds the focus stays in the document while it scrolls away, so an edited
// field keeps its caret. Rows have one fixed height (CSS px) per list, or, with setVaryingRows,
// each its own (cards that open to their detail): a row is measured in the frame after it was
// mounted and whenever it changes size, a row never mounted counts with the height most rows have, and when
// rows above the view change height the view keeps its place. A filter shows a subset.
// A list of heavy rows (many form controls) may keep fewer: the host's `data-wl-overscan` sets the
// number of rows on each side beyond the visible part, which then also ends at the edges of the
// list's own scroll box.
const lists = new Map();
const OVERSCAN = 8;
// A short list of varying rows is mounted whole: it costs little, and the page's find sees it all.
const WHOLE = 60;
let scheduled = false;

// Measured heights of varying lists by list id and row markup, kept across setVaryingRows: a
// list drawn anew (a sort, an edit elsewhere) starts with the heights it had.
const kept = new Map();
// Mounted rows of varying lists → their list, for the resize observer.
const owner = new WeakMap();
let inResize = false;
let toWatch = [];

function zoomOf(list, rect) {
  // The page may be zoomed: rectangles are in zoomed pixels, row offsets in CSS pixels.
  const h = list.body.offsetHeight;
  return (h && rect.height / h) || 1;
}

const topOf = (list, pos) => (list.off ? list.off[pos] : pos * list.height);
const sizeOf = (list, i) => list.sizes[i] ?? list.memo.typical;

// Offsets of the shown rows of a varying list and the body's height.
function offsets(list) {
  const n = list.shown.length;
  const off = new Float64Array(n + 1);
  for (let pos = 0; pos < n; pos++) off[pos + 1] = off[pos] + sizeOf(list, list.shown[pos]);
  list.off = off;
  list.body.style.height = `${off[n]}px`;
}

// The first shown position whose row reaches below y (CSS px from the body's top).
function posAt(list, y) {
  if (!list.off) return Math.floor(y / list.height);
  let lo = 0;
  let hi = Math.max(0, list.shown.length - 1);
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (list.off[mid + 1] <= y) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// Rows a filter lets through, in order; `place` maps a row to its position among them.
function setPlaces(list) {
  list.place = new Map();
  list.shown.forEach((row, pos) => list.place.set(row, pos));
  if (list.vary) offsets(list);
  else list.body.style.height = `${list.shown.length * list.height}px`;
}

function watch(el) {
  if (!resized) return;
  if (inResize) toWatch.push(el);
  else resized.observe(el);
}

// A row element now in the body becomes the list's mounted row `i`.
function adopt(list, i, el) {
  list.mounted.set(i, el);
  if (list.vary) {
    owner.set(el, list);
    watch(el);
  }
}

function mountRow(list, i) {
  const el = document.createElement('div');
  el.className = 'wl-row';
  el.dataset.row = String(i);
  el.style.top = `${topOf(list, list.place.get(i))}px`;
  if (!list.vary) el.style.height = `${list.height}px`;
  el.innerHTML = list.rows[i];
  list.body.appendChild(el);
  adopt(list, i, el);
}

// Several rows at once: one parse for all of them (a short list mounted whole, a first screenful).
// Row markup comes from the core's HTML builder; should a row not close what it opens, the rows
// are mounted one by one instead.
function mountRows(list, indexes) {
  if (indexes.length < 2) {
    for (const i of indexes) mountRow(list, i);
    return;
  }
  const fixed = list.vary ? '' : `height:${list.height}px;`;
  let html = '';
  for (const i of indexes) {
    html += `<div class="wl-row" data-row="${i}" style="top:${topOf(list, list.place.get(i))}px;${fixed}">${list.rows[i]}</div>`;
  }
  const last = list.body.lastElementChild;
  list.body.insertAdjacentHTML('beforeend', html);
  const added = [];
  for (let el = last ? last.nextElementSibling : list.body.firstElementChild; el; el = el.nextElementSibling) added.push(el);
  if (added.length !== indexes.length || added.some((el, k) => el.dataset.row !== String(indexes[k]))) {
    for (const el of added) el.remove();
    for (const i of indexes) mountRow(list, i);
    return;
  }
  indexes.forEach((i, k) => adopt(list, i, added[k]));
}

function unmount(list, i, el) {
  el.remove();
  list.mounted.delete(i);
  if (list.fresh) list.fresh.delete(i);
  if (list.vary && resized) resized.unobserve(el);
}

// Keeps a measured height; false when the row already had it. A row of a list that is not laid
// out (its view hidden) measures 0 and keeps what it had.
function record(list, i, el, zoom) {
  const h = Math.round((el.getBoundingClientRect().height / zoom) * 100) / 100;
  if (!h || list.sizes[i] === h) return false;
  const memo = list.memo;
  const old = list.sizes[i];
  if (old !== undefined) memo.counts.set(old, (memo.counts.get(old) || 1) - 1);
  memo.counts.set(h, (memo.counts.get(h) || 0) + 1);
  list.sizes[i] = h;
  memo.heights.set(list.rows[i], h);
  // Rows not measured yet count with the height most measured rows have.
  let best = memo.typical;
  let most = 0;
  for (const [size, count] of memo.counts) if (count > most) { most = count; best = size; }
  memo.typical = best;
  return true;
}

// New heights: rows move to their new offsets, and the first row reaching into the view keeps
// its place on the screen, so a card opening or a row measured above it does not move the view.
function reflow(list) {
  const rect = list.body.getBoundingClientRect();
  const zoom = zoomOf(list, rect);
  const viewTop = -rect.top / zoom;
  const anchor = viewTop > 0 && list.shown.length ? Math.min(posAt(list, viewTop), list.shown.length - 1) : -1;
  const before = anchor >= 0 ? list.off[anchor] : 0;
  offsets(list);
  for (const [i, el] of list.mounted) {
    const pos = list.place.get(i);
    if (pos !== undefined) el.style.top = `${list.off[pos]}px`;
  }
  const delta = anchor >= 0 ? list.off[anchor] - before : 0;
  if (Math.abs(delta) >= 0.5) window.scrollBy(0, delta * zoom);
}

// The width and font the heights were measured at; when they change (a narrower window, the
// register zoom), the heights of rows not in view are forgotten and the mounted ones measured anew.
function checkLayout(list) {
  const key = `${list.body.clientWidth}|${getComputedStyle(list.body).fontSize}`;
  if (key === list.layout) return false;
  const first = list.layout === undefined;
  list.layout = key;
  if (first || !list.body.clientWidth) return false;
  list.sizes = new Array(list.rows.length);
  list.memo.heights.clear();
  list.memo.counts.clear();
  const zoom = zoomOf(list, list.body.getBoundingClientRect());
  for (const [i, el] of list.mounted) record(list, i, el, zoom);
  return true;
}

const shown = (list) => typeof list.body.checkVisibility !== 'function' || list.body.checkVisibility();

// Puts the rows near the view into the document. `measure` is false while the page applies a
// patch: varying rows mounted then are measured in the next animation frame, before it is
// painted, so drawing a view lays it out once rather than once per step.
function update(list, measure = true) {
  if (!list.body.isConnected) {
    if (appear) appear.unobserve(list.body);
    if (lists.get(list.id) === list) lists.delete(list.id);
    return;
  }
  // A list in a hidden view waits until it appears: measuring it would lay out the hidden view.
  // A short varying list is mounted whole without a look at the layout, so it needs no check then.
  const whole = list.vary && list.shown.length <= WHOLE;
  if ((measure || !whole) && !shown(list)) return;
  if (list.vary && measure) {
    let changed = checkLayout(list);
    if (list.fresh.size) {
      const zoom = zoomOf(list, list.body.getBoundingClientRect());
      for (const i of list.fresh) {
        const el = list.mounted.get(i);
        if (el) changed = record(list, i, el, zoom) || changed;
      }
      list.fresh.clear();
    }
    if (changed) reflow(list);
  }
  // A varying list measures what it mounted; new heights can bring other rows into the view.
  for (let round = 0; round < 4; round++) {
    let first = 0;
    let last = list.shown.length - 1;
    let zoom = 1;
    if (!whole) {
      const rect = list.body.getBoundingClientRect();
      zoom = zoomOf(list, rect);
      let top = 0;
      let bottom = window.innerHeight;
      if (list.clip) {
        const box = list.clip.getBoundingClientRect();
        top = Math.max(top, box.top);
        bottom = Math.min(bottom, box.bottom);
      }
      first = Math.max(0, posAt(list, (top - rect.top) / zoom) - list.overscan);
      last = Math.min(last, posAt(list, (bottom - rect.top) / zoom) + list.overscan);
    }
    const active = document.activeElement;
    for (const [i, el] of list.mounted) {
      const pos = list.place.get(i);
      if ((pos === undefined || pos < first || pos > last) && i !== list.pinned && !(active && el.contains(active))) {
        unmount(list, i, el);
      }
    }
    const added = [];
    for (let pos = first; pos <= last; pos++) {
      const i = list.shown[pos];
      if (!list.mounted.has(i)) added.push(i);
    }
    mountRows(list, added);
    if (!list.vary || !added.length) return;
    if (!measure) {
      for (const i of added) list.fresh.add(i);
      schedule();
      return;
    }
    if (whole) zoom = zoomOf(list, list.body.getBoundingClientRect());
    let changed = false;
    for (const i of added) changed = record(list, i, list.mounted.get(i), zoom) || changed;
    if (!changed) return;
    reflow(list);
  }
}

function schedule() {
  if (scheduled) return;
  scheduled = true;
  requestAnimationFrame(() => {
    scheduled = false;
    // A list that fails reports it, and the others still follow the scroll.
    for (const list of lists.values()) {
      try {
        update(list);
      } catch (e) {
        setTimeout(() => { throw e; });
      }
    }
  });
}

window.addEventListener('scroll', schedule, { passive: true, capture: true });
window.addEventListener('resize', schedule);
// A list drawn while its view was hidden, or whose view is shown again, updates as it appears.
const appear = typeof IntersectionObserver === 'function' ? new IntersectionObserver(schedule) : null;

// A mounted row of a varying list changed size (a card opened, the width changed): the rows
// after it move. Rows mounted meanwhile are measured at once and watched from the next frame.
const resized = typeof ResizeObserver === 'function' ? new ResizeObserver((entries) => {
  const touched = new Set();
  for (const entry of entries) {
    const el = entry.target;
    const list = owner.get(el);
    if (!list || lists.get(list.id) !== list || !shown(list)) continue;
    const i = Number(el.dataset.row);
    if (list.mounted.get(i) !== el) continue;
    if (checkLayout(list) || record(list, i, el, zoomOf(list, list.body.getBoundingClientRect()))) touched.add(list);
  }
  inResize = true;
  try {
    for (const list of touched) {
      reflow(list);
      update(list);
    }
  } finally {
    inResize = false;
  }
  if (toWatch.length) {
    requestAnimationFrame(() => {
      const els = toWatch;
      toWatch = [];
      for (const el of els) if (el.isConnected) resized.observe(el);
    });
  }
}) : null;

function start(id, height, rows, vary) {
  const host = document.getElementById(id);
  if (!host) return;
  host.innerHTML = '';
  const body = document.createElement('div');
  body.className = vary ? 'wl-body wl-vary' : 'wl-body';
  host.appendChild(body);
  const own = Number.parseInt(host.dataset.wlOverscan, 10);
  const overscan = own >= 0 ? own : OVERSCAN;
  let clip = null;
  for (let el = host.parentElement; own >= 0 && el && el !== document.body && !clip; el = el.parentElement)
    if (/auto|scroll/.test(getComputedStyle(el).overflowY)) clip = el;
  const list = { id, height, rows, body, vary, overscan, clip, mounted: new Map(), shown: rows.map((_, i) => i) };
  if (vary) {
    // Only the heights of rows still there are kept, so the memo never outgrows the list.
    const old = kept.get(id);
    const memo = { heights: new Map(), counts: new Map(), typical: old ? old.typical : height };
    list.sizes = new Array(rows.length);
    list.fresh = new Set();
    rows.forEach((html, i) => {
      const h = old && old.heights.get(html);
      if (h === undefined) return;
      list.sizes[i] = h;
      memo.heights.set(html, h);
      memo.counts.set(h, (memo.counts.get(h) || 0) + 1);
    });
    if (!memo.counts.size && old) memo.counts.set(old.typical, 1);
    kept.set(id, memo);
    list.memo = memo;
  }
  setPlaces(list);
  lists.set(id, list);
  if (appear) appear.observe(body);
  update(list, false);
}

// All rows anew (a filter, a sort): the list starts over, the body keeps the scroll position.
export function setRows(id, height, rows) {
  start(id, height, rows, false);
}

// The same for rows of differing heights; `estimate` is the height of a row before any was measured.
export function setVaryingRows(id, estimate, rows) {
  start(id, estimate, rows, true);
}

// Which rows show ("1"/"0" per row, a filter): the others leave the body and take no space.
export function setShown(id, mask) {
  const list = lists.get(id);
  if (!list) return;
  list.shown = [];
  for (let i = 0; i < list.rows.length; i++) if (mask[i] !== '0') list.shown.push(i);
  setPlaces(list);
  for (const [i, el] of list.mounted) {
    const pos = list.place.get(i);
    if (pos === undefined) unmount(list, i, el);
    else el.style.top = `${topOf(list, pos)}px`;
  }
  update(list, false);
}

// One row as the user changed it in place: kept for when the row is mounted next. The mounted
// row already shows the change, and replacing it could take the focus from the field the user
// moves to; changes made by the program redraw the list with setRows.
export function setRow(id, index, html) {
  const list = lists.get(id);
  if (list && index < list.rows.length) list.rows[index] = html;
}

// The element of a list row that `selector` ("#<list id> <selector within a row>") would find if
// the row were mounted: the row is mounted, the view moved near it, and it stays until the list
// is drawn anew, so a jump can scroll to a row far outside the view. `[data-row="<n>"]` names
// the row by index; otherwise only rows whose markup holds every quoted value are tried.
export function mountMatching(selector) {
  for (const list of lists.values()) {
    const head = `#${list.id} `;
    if (!selector.startsWith(head) || !list.body.isConnected) continue;
    const inner = selector.slice(head.length);
    const byIndex = /^\[data-row="(\d+)"\]$/.exec(inner);
    const index = byIndex ? Number(byIndex[1]) : list.shown.find((i) => rowMatches(list.rows[i], inner));
    const pos = index === undefined ? undefined : list.place.get(index);
    if (pos === undefined) return null;
    list.pinned = index;
    const rect = list.body.getBoundingClientRect();
    const zoom = zoomOf(list, rect);
    window.scrollTo({ top: window.scrollY + rect.top + topOf(list, pos) * zoom - window.innerHeight / 2, behavior: 'instant' });
    update(list);
    if (!list.mounted.has(index)) {
      mountRow(list, index);
      if (list.vary && record(list, index, list.mounted.get(index), zoom)) reflow(list);
    }
    const el = list.mounted.get(index);
    return el ? (byIndex ? el : el.querySelector(inner)) : null;
  }
  return null;
}

function rowMatches(html, inner) {
  const values = [...inner.matchAll(/="([^"]*)"/g)].map((m) => `"${m[1]}"`);
  if (!values.length || !values.every((v) => html.includes(v))) return false;
  const t = document.createElement('template');
  t.innerHTML = html;
  return !!t.content.querySelector(inner);
}
