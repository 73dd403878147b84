// One delegated listener per event type; each event reaches the core as compact JSON:
// the target chain (ids and data attributes, innermost first) plus value, keys and position.
// The core answers whether the browser's default action is to be prevented.
const BUBBLING = ['click', 'dblclick', 'input', 'change', 'focusin', 'keydown', 'paste', 'mousedown',
  'dragenter', 'dragover', 'dragleave', 'drop', 'submit'];
const CAPTURING = ['blur', 'toggle'];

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

export function eventRecord(e) {
  const chain = [];
  for (let el = e.target; el && el.nodeType === 1; el = el.parentElement) {
    if (el.id || (el.dataset && Object.keys(el.dataset).length)) chain.push(describe(el));
  }
  const t = e.target || {};
  const ev = { type: e.type, chain };
  if ('value' in t && typeof t.value === 'string') ev.value = t.isContentEditable ? t.innerHTML : t.value;
  if ('checked' in t && typeof t.checked === 'boolean') ev.checked = t.checked;
  if (e.key !== undefined) ev.key = e.key;
  if (e.ctrlKey) ev.ctrl = true;
  if (e.shiftKey) ev.shift = true;
  if (e.altKey) ev.alt = true;
  if (e.metaKey) ev.meta = true;
  if (isEditable(t)) ev.editable = true;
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

export function installEventListeners(getCore) {
  document.addEventListener('paste', (e) => {
    const target = acceptingChain(e.target) ? e.target : (acceptingChain(document.activeElement) ? document.activeElement : null);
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
