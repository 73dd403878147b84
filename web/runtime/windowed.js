// Windowed lists: the page keeps the markup of every row and puts into the document only the
// rows near the viewport, each at its place in a body of the full height, so the scroll bar is
// true. A row that holds the focus stays in the document while it scrolls away, so an edited
// field keeps its caret. Rows have one fixed height (CSS px) per list; a filter shows a subset.
// A list of heavy rows (many form controls) may keep fewer: the host's `data-wl-overscan` sets the
// number of rows on each side beyond the visible part, which then also ends at the edges of the
// list's own scroll box.
const lists = new Map();
const OVERSCAN = 8;
let scheduled = false;

// Rows a filter lets through, in order; `place` maps a row to its position among them.
function setPlaces(list) {
  list.place = new Map();
  list.shown.forEach((row, pos) => list.place.set(row, pos));
  list.body.style.height = `${list.shown.length * list.height}px`;
}

function mountRow(list, i) {
  const el = document.createElement('div');
  el.className = 'wl-row';
  el.dataset.row = String(i);
  el.style.top = `${list.place.get(i) * list.height}px`;
  el.style.height = `${list.height}px`;
  el.innerHTML = list.rows[i];
  list.body.appendChild(el);
  list.mounted.set(i, el);
}

function update(list) {
  if (!list.body.isConnected) {
    if (appear) appear.unobserve(list.body);
    if (lists.get(list.id) === list) lists.delete(list.id);
    return;
  }
  const rect = list.body.getBoundingClientRect();
  // The page may be zoomed: rectangles are in zoomed pixels, row offsets in CSS pixels.
  const zoom = list.body.offsetHeight ? rect.height / list.body.offsetHeight : 1;
  const h = list.height * (zoom || 1);
  let top = 0;
  let bottom = window.innerHeight;
  if (list.clip) {
    const box = list.clip.getBoundingClientRect();
    top = Math.max(top, box.top);
    bottom = Math.min(bottom, box.bottom);
  }
  const first = Math.max(0, Math.floor((top - rect.top) / h) - list.overscan);
  const last = Math.min(list.shown.length - 1, Math.ceil((bottom - rect.top) / h) + list.overscan);
  const active = document.activeElement;
  for (const [i, el] of list.mounted) {
    const pos = list.place.get(i);
    if ((pos === undefined || pos < first || pos > last) && !(active && el.contains(active))) {
      el.remove();
      list.mounted.delete(i);
    }
  }
  for (let pos = first; pos <= last; pos++) {
    const i = list.shown[pos];
    if (!list.mounted.has(i)) mountRow(list, i);
  }
}

function schedule() {
  if (scheduled) return;
  scheduled = true;
  requestAnimationFrame(() => {
    scheduled = false;
    for (const list of lists.values()) update(list);
  });
}

window.addEventListener('scroll', schedule, { passive: true, capture: true });
window.addEventListener('resize', schedule);
// A list drawn while its view was hidden, or whose view is shown again, updates as it appears.
const appear = typeof IntersectionObserver === 'function' ? new IntersectionObserver(schedule) : null;

// All rows anew (a filter, a sort): the list starts over, the body keeps the scroll position.
export function setRows(id, height, rows) {
  const host = document.getElementById(id);
  if (!host) return;
  host.innerHTML = '';
  const body = document.createElement('div');
  body.className = 'wl-body';
  host.appendChild(body);
  const own = Number.parseInt(host.dataset.wlOverscan, 10);
  const overscan = own >= 0 ? own : OVERSCAN;
  let clip = null;
  for (let el = host.parentElement; own >= 0 && el && el !== document.body && !clip; el = el.parentElement)
    if (/auto|scroll/.test(getComputedStyle(el).overflowY)) clip = el;
  const list = { id, height, rows, body, overscan, clip, mounted: new Map(), shown: rows.map((_, i) => i) };
  setPlaces(list);
  lists.set(id, list);
  if (appear) appear.observe(body);
  update(list);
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
    if (pos === undefined) {
      el.remove();
      list.mounted.delete(i);
    } else {
      el.style.top = `${pos * list.height}px`;
    }
  }
  update(list);
}

// One row as the user changed it in place: kept for when the row is mounted next. The mounted
// row already shows the change, and replacing it could take the focus from the field the user
// moves to; changes made by the program redraw the list with setRows.
export function setRow(id, index, html) {
  const list = lists.get(id);
  if (list && index < list.rows.length) list.rows[index] = html;
}
