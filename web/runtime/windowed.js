// Windowed lists: the page keeps the markup of every row and puts into the document only the
// rows near the viewport, each at its place in a body of the full height, so the scroll bar is
// true. A row that holds the focus stays in the document while it scrolls away, so an edited
// field keeps its caret. Rows have one fixed height (CSS px) per list.
const lists = new Map();
const OVERSCAN = 8;
let scheduled = false;

function mountRow(list, i) {
  const el = document.createElement('div');
  el.className = 'wl-row';
  el.dataset.row = String(i);
  el.style.top = `${i * list.height}px`;
  el.style.height = `${list.height}px`;
  el.innerHTML = list.rows[i];
  list.body.appendChild(el);
  list.mounted.set(i, el);
}

function update(list) {
  if (!list.body.isConnected) {
    lists.delete(list.id);
    return;
  }
  const rect = list.body.getBoundingClientRect();
  // The page may be zoomed: rectangles are in zoomed pixels, row offsets in CSS pixels.
  const zoom = list.body.offsetHeight ? rect.height / list.body.offsetHeight : 1;
  const h = list.height * (zoom || 1);
  const first = Math.max(0, Math.floor(-rect.top / h) - OVERSCAN);
  const last = Math.min(list.rows.length - 1, Math.ceil((window.innerHeight - rect.top) / h) + OVERSCAN);
  const active = document.activeElement;
  for (const [i, el] of list.mounted) {
    if ((i < first || i > last) && !(active && el.contains(active))) {
      el.remove();
      list.mounted.delete(i);
    }
  }
  for (let i = first; i <= last; i++) if (!list.mounted.has(i)) mountRow(list, i);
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

// All rows anew (a filter, a sort): the list starts over, the body keeps the scroll position.
export function setRows(id, height, rows) {
  const host = document.getElementById(id);
  if (!host) return;
  host.innerHTML = '';
  const body = document.createElement('div');
  body.className = 'wl-body';
  body.style.height = `${rows.length * height}px`;
  host.appendChild(body);
  const list = { id, height, rows, body, mounted: new Map() };
  lists.set(id, list);
  update(list);
}

// One row changed: replaced where it is in the document, kept for later where it is not.
export function setRow(id, index, html) {
  const list = lists.get(id);
  if (!list || index >= list.rows.length) return;
  list.rows[index] = html;
  const el = list.mounted.get(index);
  if (el) el.innerHTML = html;
}
