#pragma once
// Page-side half of the bridge, injected before the document's own scripts run.
// window.meridalHost.invoke(op, args) → Promise; plus the link rule that hands
// new-window and Ctrl/Shift clicks on web, mail and phone links to the system.
inline constexpr const char* kBridgeScript = R"JS(
(function () {
  'use strict';
  if (window.meridalHost) return;
  var pending = new Map();
  var nextId = 1;
  var ready = null;
  function onReply(id, ok, valueJson, error) {
    var p = pending.get(id);
    if (!p) return;
    pending.delete(id);
    if (ok) p.resolve(JSON.parse(valueJson));
    else p.reject(new Error(error || 'Fehler'));
  }
  function channel() {
    if (ready) return ready;
    ready = new Promise(function (resolve, reject) {
      var tries = 0;
      (function attempt() {
        if (window.qt && window.qt.webChannelTransport && typeof QWebChannel === 'function') {
          new QWebChannel(window.qt.webChannelTransport, function (ch) {
            var b = ch.objects.meridal;
            b.reply.connect(onReply);
            resolve(b);
          });
        } else if (++tries > 500) {
          reject(new Error('Verbindung zum Programm nicht verfügbar'));
        } else {
          setTimeout(attempt, 10);
        }
      })();
    });
    return ready;
  }
  var host = Object.freeze({
    invoke: function (op, args) {
      return channel().then(function (b) {
        return new Promise(function (resolve, reject) {
          var id = nextId++;
          pending.set(id, { resolve: resolve, reject: reject });
          b.invoke(id, String(op), args && typeof args === 'object' ? args : {});
        });
      });
    }
  });
  Object.defineProperty(window, 'meridalHost', { value: host, writable: false, configurable: false });
  // Connect while the page is still loading its core, so the first command does not wait.
  channel().catch(function () {});
  var external = /^(https?|mailto|tel):/i;
  document.addEventListener('click', function (e) {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    var a = e.target && e.target.closest ? e.target.closest('a[href]') : null;
    if (!a) return;
    var newWindow = (a.getAttribute('target') || '').toLowerCase() === '_blank';
    if (!newWindow && !e.ctrlKey && !e.shiftKey) return;
    var href = a.href;
    if (!external.test(href)) return;
    e.preventDefault();
    host.invoke('open_url', { url: href }).catch(function () {});
  }, true);
})();
)JS";
