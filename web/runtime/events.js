// One delegated listener per event type; each event reaches the core as compact JSON:
// the target chain (ids and data attributes, innermost first) plus value, keys and position.
const TYPES = ['click', 'dblclick', 'input', 'change', 'keydown', 'submit', 'focusout'];

function describe(el) {
  const d = { tag: el.tagName.toLowerCase() };
  if (el.id) d.id = el.id;
  const ds = el.dataset;
  if (ds && Object.keys(ds).length) d.data = { ...ds };
  return d;
}

export function toEventJson(e) {
  const chain = [];
  for (let el = e.target; el && el.nodeType === 1; el = el.parentElement) {
    if (el.id || (el.dataset && Object.keys(el.dataset).length)) chain.push(describe(el));
  }
  const t = e.target || {};
  const ev = { type: e.type, chain };
  if ('value' in t && typeof t.value === 'string') ev.value = t.value;
  if ('checked' in t && typeof t.checked === 'boolean') ev.checked = t.checked;
  if (e.key !== undefined) ev.key = e.key;
  if (e.ctrlKey) ev.ctrl = true;
  if (e.shiftKey) ev.shift = true;
  if (e.altKey) ev.alt = true;
  if (e.metaKey) ev.meta = true;
  if (e.clientX !== undefined) { ev.x = e.clientX; ev.y = e.clientY; }
  return JSON.stringify(ev);
}

export function installEventListeners(getCore) {
  for (const type of TYPES) {
    document.addEventListener(type, (e) => {
      const core = getCore();
      if (!core) return;
      if (type === 'submit') e.preventDefault();
      core.dispatchEvent(toEventJson(e));
    }, true);
  }
}
