// The one policy for document markup: wherever a document body reaches the page (viewer,
// editor, print root) and before editor markup goes back to the core.
import createDOMPurify from 'dompurify';

let purifier = null;

const CONFIG = {
  ALLOWED_TAGS: ['h1', 'h2', 'h3', 'p', 'strong', 'em', 'ul', 'ol', 'li', 'table', 'thead', 'tbody', 'tr', 'th', 'td',
    'hr', 'blockquote', 'br', 'code', 'u', 'a', 'b', 'i', 'div', 'span'],
  ALLOWED_ATTR: ['class', 'colspan', 'rowspan', 'href'],
  // The core routes clicks by id and data attributes: stored markup must never carry either.
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false,
  ALLOWED_URI_REGEXP: /^(?:https?:|mailto:|tel:)/i,
  KEEP_CONTENT: true,
};

function instance() {
  if (purifier) return purifier;
  purifier = createDOMPurify(window);
  // Links open outside the application (the desktop host's link rule takes new-window links).
  purifier.addHook('afterSanitizeAttributes', (node) => {
    if (node.nodeName === 'A') {
      if (node.hasAttribute('href')) {
        node.setAttribute('target', '_blank');
        node.setAttribute('rel', 'noopener noreferrer');
      } else {
        node.removeAttribute('target');
      }
    }
  });
  return purifier;
}

export function sanitizeDocHtml(html) {
  return instance().sanitize(String(html || ''), CONFIG);
}

// Pasting into a document editor inserts sanitised markup (or the plain text).
export function installDocPaste() {
  document.addEventListener('paste', (e) => {
    const t = e.target && e.target.nodeType === 1 ? e.target : e.target && e.target.parentElement;
    const area = t && t.closest && t.closest('[data-docedit]');
    if (!area || !e.clipboardData) return;
    const html = e.clipboardData.getData('text/html');
    const text = e.clipboardData.getData('text/plain');
    if (!html && !text) return;
    e.preventDefault();
    if (html) document.execCommand('insertHTML', false, sanitizeDocHtml(html));
    else document.execCommand('insertText', false, text);
  }, true);
}
