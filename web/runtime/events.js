// One delegated listener per event type; each event reaches the core as compact JSON:
// the target chain (ids and data attributes, innermost first) plus value, keys and position.
// The core answers whether the browser's default action is to be prevented.
const BUBBLING = ['click', 'dblclick', 'input', 'change', 'focusin', 'keydown', 'paste', 'mousedown',
  'dragstart', 'dragend', 'dragenter', 'dragover', 'dragleave', 'drop', 'submit'];
const CAPTURING = ['blur', 'toggle'];
// Events that carry the HTML of an editable area: what an editor needs to keep its text,
// without serialising a large document on every key or click.
const EDITOR_HTML = new Set(['input', 'blur', 'focusin']);

function describe(el) {
  const d = { tag: el.tagName.toLowerCase() };
  if (el.id) d.id = el.id;
  const ds = el.dataset;
  if (ds && Object.keys(ds).length) d.data = { ...ds };
  return d;
}

function isEditable(el) {
  if (!el || el.nodeType !== 1) return false;
  if (el.isContentEditable) return true;
  const tag = el.tagName;
  if (tag === 'TEXTAREA') return true;
  if (tag !== 'INPUT') return false;
  return !['checkbox', 'radio', 'button', 'submit', 'reset', 'file', 'range', 'color'].includes(el.type);
}

// The outermost element of the editable area the node belongs to.
function editingHost(el) {
  if (!el || el.nodeType !== 1 || !el.isContentEditable) return null;
  while (el.parentElement && el.parentElement.isContentEditable) el = el.parentElement;
  return el;
}

function chainOf(start) {
  const chain = [];
  for (let el = start; el && el.nodeType === 1; el = el.parentElement) {
    if (el.id || (el.dataset && Object.keys(el.dataset).length)) chain.push(describe(el));
  }
  return chain;
}

export function eventRecord(e) {
  const t = e.target || {};
  const ev = { type: e.type, chain: chainOf(e.target) };
  const host = editingHost(t);
  if (host) {
    // A document editor reads its area through the sanitising port when it saves; its markup
    // (often hundreds of KB) does not travel with every keystroke.
    if (EDITOR_HTML.has(e.type) && !('docedit' in host.dataset)) ev.value = host.innerHTML;
  } else if ('value' in t && typeof t.value === 'string') {
    ev.value = t.value;
  }
  if ('checked' in t && typeof t.checked === 'boolean') ev.checked = t.checked;
  if (e.key !== undefined) ev.key = e.key;
  if (e.ctrlKey) ev.ctrl = true;
  if (e.shiftKey) ev.shift = true;
  if (e.altKey) ev.alt = true;
  if (e.metaKey) ev.meta = true;
  if (isEditable(t)) ev.editable = true;
  // Something earlier (the desktop host's link rule) already took the default action.
  if (e.defaultPrevented) ev.prevented = true;
  if (e.clientX !== undefined) { ev.x = e.clientX; ev.y = e.clientY; }
  return ev;
}

import { readImageFiles } from './adapters.js';

function acceptingChain(el) {
  for (; el && el.nodeType === 1; el = el.parentElement) if (el.dataset && el.dataset.acceptImages) return true;
  return false;
}

// Pasted or dropped images reach the core as one "images" event once they are read.
function forwardImages(e, files, getCore) {
  const images = files.filter((f) => f && /^image\//.test(f.type));
  if (!images.length) return;
  e.preventDefault();
  const base = eventRecord(e);
  readImageFiles(images).then((read) => {
    const core = getCore();
    if (!core || !read.length) return;
    core.dispatchEvent(JSON.stringify({ type: 'images', chain: base.chain, files: read.map((r) => r.dataUrl),
      names: read.map((r) => r.name) }));
  });
}

// The effective page zoom of an element (CSS zoom multiplies down the tree).
function zoomOf(el) {
  if (el && typeof el.currentCSSZoom === 'number') return el.currentCSSZoom || 1;
  let z = 1;
  for (; el && el.nodeType === 1; el = el.parentElement) {
    const v = parseFloat(getComputedStyle(el).zoom);
    if (v > 0) z *= v;
  }
  return z;
}

// Pointer drags: a press (mouse button or one finger) on an element with data-drag sends
// "ptrstart", then "ptrmove" at most once per animation frame, then "ptrend" ("canceled"
// when the window lost the pointer). Every record carries the chain of the pressed element
// and the position in the element's own CSS px (client position divided by the page zoom);
// "ptrstart" also the width of the closest data-dragtrack element. Leaving the closest
// data-dragarea element cancels the drag. The move and release listeners exist only while a
// drag runs.
function installDrags(getCore) {
  let drag = null;
  const send = (type, x, y, extra) => {
    const core = getCore();
    if (!core || !drag) return false;
    return core.dispatchEvent(JSON.stringify({ type, chain: drag.chain, x: x / drag.zoom, y: y / drag.zoom, ...extra }));
  };
  const flush = () => {
    if (!drag || !drag.pending) return;
    const p = drag.pending;
    drag.pending = null;
    send('ptrmove', p.x, p.y);
  };
  const move = (x, y) => {
    drag.pending = { x, y };
    if (!drag.raf) {
      drag.raf = requestAnimationFrame(() => {
        if (!drag) return;
        drag.raf = 0;
        flush();
      });
    }
  };
  // Leaving the element marked data-dragarea (the chart) cancels the drag.
  const outside = (x, y) => {
    const r = drag.area;
    return !!r && (x < r.left || x > r.right || y < r.top || y > r.bottom);
  };
  const onMouseMove = (e) => {
    drag.last = e;
    if (outside(e.clientX, e.clientY)) return finish(e.clientX, e.clientY, true);
    move(e.clientX, e.clientY);
  };
  const onMouseUp = (e) => finish(e.clientX, e.clientY, false);
  const onTouchMove = (e) => {
    const t = e.touches[0];
    if (!t) return;
    e.preventDefault();  // the page must not scroll under the finger
    drag.last = t;
    if (outside(t.clientX, t.clientY)) return finish(t.clientX, t.clientY, true);
    move(t.clientX, t.clientY);
  };
  const onTouchEnd = (e) => {
    const t = (e.changedTouches && e.changedTouches[0]) || drag.last;
    finish(t.clientX, t.clientY, e.type === 'touchcancel');
  };
  const onBlur = () => finish(drag.last.clientX, drag.last.clientY, true);
  const listeners = [
    ['mousemove', onMouseMove, true], ['mouseup', onMouseUp, true],
    ['touchmove', onTouchMove, { capture: true, passive: false }], ['touchend', onTouchEnd, true],
    ['touchcancel', onTouchEnd, true], ['blur', onBlur, false],
  ];
  let touchEnded = -Infinity;
  function finish(x, y, canceled) {
    if (!drag) return;
    if (drag.touch) touchEnded = performance.now();
    flush();
    if (drag.raf) cancelAnimationFrame(drag.raf);
    send('ptrend', x, y, canceled ? { canceled: true } : {});
    for (const [type, fn, opt] of listeners) window.removeEventListener(type, fn, opt);
    drag = null;
  }
  function begin(e, el, x, y, touch) {
    if (drag) finish(drag.last.clientX, drag.last.clientY, true);
    // `last` is the latest position, for a release that reports none.
    const areaEl = el.closest('[data-dragarea]');
    const trackEl = el.closest('[data-dragtrack]');
    drag = { chain: chainOf(el), zoom: zoomOf(el), pending: null, raf: 0, touch, last: { clientX: x, clientY: y },
      area: areaEl ? areaEl.getBoundingClientRect() : null };
    for (const [type, fn, opt] of listeners) {
      if (touch ? type.startsWith('mouse') : type.startsWith('touch')) continue;
      window.addEventListener(type, fn, opt);
    }
    // The track's width in the same px as the positions: what one week of a bar measures.
    const extra = trackEl ? { trackW: trackEl.getBoundingClientRect().width / drag.zoom } : {};
    if (send('ptrstart', x, y, extra) && !touch) e.preventDefault();
  }
  const source = (t) => (t && t.closest ? t.closest('[data-drag]') : null);
  document.addEventListener('mousedown', (e) => {
    // A tap is followed by emulated mouse events; they must not start a second drag.
    const el = e.button === 0 && performance.now() - touchEnded > 800 ? source(e.target) : null;
    if (el) begin(e, el, e.clientX, e.clientY, false);
  }, true);
  document.addEventListener('touchstart', (e) => {
    const el = e.touches.length === 1 ? source(e.target) : null;
    if (el) begin(e, el, e.touches[0].clientX, e.touches[0].clientY, true);
  }, { capture: true, passive: true });
}

// The topmost open modal dialog (confirmation, image view): keyboard focus stays inside it.
function openModal() {
  const shown = [...document.querySelectorAll('[aria-modal="true"]')].filter((el) => el.getClientRects().length);
  return shown.length ? shown[shown.length - 1] : null;
}

// Keys belong to the open dialog: a key pressed while the focus is still behind it (a field the
// user was typing in) does nothing there and brings the focus into the dialog; Escape still
// reaches the core, which closes the dialog. Tab cycles through the dialog's controls.
function guardModal(e) {
  const dlg = openModal();
  if (!dlg) return;
  const items = [...dlg.querySelectorAll('button, [href], input, select, textarea, [tabindex]:not([tabindex="-1"])')]
    .filter((el) => !el.disabled && el.getClientRects().length);
  if (!dlg.contains(document.activeElement)) {
    if (e.key === 'Escape') return;
    e.preventDefault();
    if (items.length) items[0].focus();
    return;
  }
  if (e.key !== 'Tab') return;
  e.preventDefault();
  if (!items.length) return;
  const i = items.indexOf(document.activeElement);
  const next = e.shiftKey ? (i <= 0 ? items.length - 1 : i - 1) : (i < 0 || i === items.length - 1 ? 0 : i + 1);
  items[next].focus();
}

export function installEventListeners(getCore) {
  document.addEventListener('paste', (e) => {
    // An open dialog that takes images from anywhere (the feedback form) gets every paste.
    const anywhere = document.querySelector('[data-accept-images="anywhere"]');
    const target = anywhere || (acceptingChain(e.target) ? e.target
      : (acceptingChain(document.activeElement) ? document.activeElement : null));
    if (!target || !e.clipboardData) return;
    const files = [...e.clipboardData.items].filter((i) => i.kind === 'file').map((i) => i.getAsFile());
    if (target !== e.target) Object.defineProperty(e, 'target', { value: target });
    forwardImages(e, files, getCore);
  }, true);
  document.addEventListener('dragover', (e) => {
    if (e.target.closest && e.target.closest('[data-dropzone]')) e.preventDefault();
  }, true);
  document.addEventListener('drop', (e) => {
    if (!(e.target.closest && e.target.closest('[data-dropzone]'))) return;
    e.preventDefault();
    forwardImages(e, [...((e.dataTransfer && e.dataTransfer.files) || [])], getCore);
  }, true);
  document.addEventListener('keydown', guardModal, true);
  // Toolbar buttons of an editor keep the editor's focus and selection.
  document.addEventListener('mousedown', (e) => {
    if (e.target.closest && e.target.closest('[data-keepfocus]')) e.preventDefault();
  }, true);
  installDrags(getCore);
  const handle = (e) => {
    const core = getCore();
    if (!core) return;
    const ev = eventRecord(e);
    // Keys always matter (shortcuts); other events only when something identifiable is involved.
    if (!ev.chain.length && e.type !== 'keydown') return;
    if (e.type === 'submit') e.preventDefault();
    if (core.dispatchEvent(JSON.stringify(ev))) e.preventDefault();
  };
  window.addEventListener('resize', () => {
    const core = getCore();
    if (core) core.dispatchEvent(JSON.stringify({ type: 'resize', chain: [] }));
  });
  for (const type of BUBBLING) document.addEventListener(type, handle, false);
  for (const type of CAPTURING) document.addEventListener(type, handle, true);
}
