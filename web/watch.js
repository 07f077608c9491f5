// Replays on the page: the newest round shared as a link (?replay=, the file in base64url) or as
// a file, a replay file dropped on the page, and the controls of a replay being watched (the
// pause, the speed, leaving it). The page (index.html) asks it for the replay its address names
// before the game starts, and starts it with what it needs.
(function () {
  'use strict';

  // A link longer than this is refused by some of the places a link is pasted into.
  var linkLimit = 8192;
  // No round comes near this (the game refuses a larger file unread).
  var fileLimit = 16 * 1024 * 1024;
  var droppedKey = 'rivetfall-dropped-replay';

  function toBase64url(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  // What is not base64url gives no bytes: the game then says the replay cannot be read.
  function fromBase64url(text) {
    try {
      var raw = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
      var bytes = new Uint8Array(raw.length);
      for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
      return bytes;
    } catch (e) {
      return new Uint8Array(0);
    }
  }

  function pageAddress(search) {
    var u = new URL(location.pathname, location.href);
    u.search = search;
    return u.href;
  }
  function watchLink(bytes) { return pageAddress('?replay=' + toBase64url(bytes)); }

  // The replay the address names, as bytes, or null: ?replay=<base64url>, or ?replay=dropped for
  // the file last dropped on a page of this tab.
  function requested(query) {
    var given = query.get('replay');
    if (given === null) return null;
    if (given === 'dropped') {
      var kept = null;
      try { kept = sessionStorage.getItem(droppedKey); } catch (e) { kept = null; }
      return fromBase64url(kept || '');
    }
    return fromBase64url(given);
  }

  // Leaves for another address once the save's last write has reached the browser's storage
  // (at most two seconds), as the page's restart does.
  function leaveFor(address) {
    var until = Date.now() + 2000;
    (function go() {
      var r = window.rivetfall;
      if (r && r.saving && r.saving() && Date.now() < until) { setTimeout(go, 50); return; }
      location.assign(address);
    })();
  }

  // A replay file dropped on the page is watched: in the address when it fits, else kept for
  // this tab.
  function watchBytes(bytes) {
    var link = watchLink(bytes);
    if (link.length <= linkLimit) { leaveFor(link); return; }
    try {
      sessionStorage.setItem(droppedKey, toBase64url(bytes));
    } catch (e) {
      console.warn('rivetfall: the dropped replay is too large to keep for watching:', e);
      return;
    }
    leaveFor(pageAddress('?replay=dropped'));
  }
  function acceptDrops() {
    var hasFiles = function (ev) {
      return ev.dataTransfer && Array.prototype.indexOf.call(ev.dataTransfer.types || [], 'Files') >= 0;
    };
    window.addEventListener('dragover', function (ev) {
      if (!hasFiles(ev)) return;
      ev.preventDefault();
      ev.dataTransfer.dropEffect = 'copy';
    });
    window.addEventListener('drop', function (ev) {
      if (!hasFiles(ev)) return;
      ev.preventDefault();
      var file = ev.dataTransfer.files[0];
      if (!file || file.size > fileLimit) return;
      file.arrayBuffer().then(function (buffer) { watchBytes(new Uint8Array(buffer)); });
    });
  }

  // The menu's Share replay: the newest round as a link (the system's share sheet where there is
  // one, else copied and shown), or as a file when its link would be too long.
  function share(say) {
    var bytes = window.rivetfall.lastReplay();
    if (!bytes) { say('There is no replay yet: play a round first.'); return; }
    var link = watchLink(bytes);
    if (link.length > linkLimit) {
      window.rivetfallScreen.download(bytes, 'rivetfall-replay.rfr');
      say('Too long for a link: saved as rivetfall-replay.rfr (drop it on the page to watch it).');
      return;
    }
    var show = function (words) {
      say(words);
      var message = document.getElementById('menu-message');
      if (!message) return;
      var a = document.createElement('a');
      a.id = 'replay-link';
      a.href = link;
      a.textContent = link;
      a.style.cssText = 'display: block; color: #aac4ff; overflow-wrap: anywhere; max-height: 4.2em; overflow: hidden;';
      message.appendChild(document.createElement('br'));
      message.appendChild(a);
    };
    var copy = function () {
      if (!navigator.clipboard || typeof navigator.clipboard.writeText !== 'function') {
        show('The replay\u2019s link:');
        return;
      }
      navigator.clipboard.writeText(link).then(function () { show('Link copied:'); },
        function () { show('The replay\u2019s link:'); });
    };
    if (typeof navigator.share === 'function') {
      navigator.share({ title: 'Rivetfall replay', url: link }).then(function () { say('Shared.'); }, function (e) {
        if (e && e.name === 'AbortError') say(''); else copy();
      });
    } else {
      copy();
    }
  }

  // The controls over a watched replay: its pause and its speed (as space, a tap and the right
  // arrow are), and the way back to the title. Their taps and keys are their own.
  function watchBar() {
    var bar = document.createElement('div');
    bar.id = 'watch-bar';
    var style = document.createElement('style');
    style.textContent = [
      '#watch-bar { position: fixed; z-index: 12; left: 50%; transform: translateX(-50%);',
      '  bottom: calc(env(safe-area-inset-bottom, 0px) + 8px); display: flex; gap: 6px;',
      '  padding: 4px; border-radius: 8px; background: rgba(0, 0, 0, 0.45); }',
      '#watch-bar button { font: inherit; font-size: 14px; min-width: 3.2em; padding: 0.4em 0.7em;',
      '  border: 0; border-radius: 6px; background: #2c3a78; color: #fff; cursor: pointer;',
      '  touch-action: manipulation; }',
      '#menu-button { display: none !important; }',
    ].join('\n');
    document.head.appendChild(style);
    var call = function (what) {
      var M = window.Module;
      return M && M.calledRun ? M.ccall('rivetfall_watch', 'number', ['number'], [what]) : 0;
    };
    var pause = document.createElement('button'), speed = document.createElement('button'),
      leave = document.createElement('button');
    pause.id = 'watch-pause';
    speed.id = 'watch-speed';
    leave.id = 'watch-leave';
    leave.textContent = 'Leave';
    [pause, speed, leave].forEach(function (b) { b.type = 'button'; bar.appendChild(b); });
    var show = function (state) {
      pause.textContent = state < 0 ? 'Play' : 'Pause';
      speed.textContent = Math.abs(state || 1) + '\u00d7';
    };
    show(1);
    // The keys go back to the game after a press (space would press the button again).
    var back = function () { var c = document.getElementById('canvas'); if (c) c.focus(); };
    pause.addEventListener('click', function () { show(call(1)); back(); });
    speed.addEventListener('click', function () { show(call(2)); back(); });
    leave.addEventListener('click', function () { location.replace(location.pathname); });
    ['pointerdown', 'pointerup', 'mousedown', 'mouseup', 'touchstart', 'touchend', 'keydown', 'keyup'].forEach(function (type) {
      bar.addEventListener(type, function (ev) { ev.stopPropagation(); });
    });
    // The keys and a tap on the game change it too.
    setInterval(function () { show(call(0)); }, 250);
    document.body.appendChild(bar);
  }

  window.rivetfallWatch = {
    requested: requested,
    link: watchLink,
    // page: { watching }; Module before its script loads.
    start: function (page, Module) {
      acceptDrops();
      if (page.watching) {
        watchBar();
        return;
      }
      if (window.rivetfallScreen && window.rivetfallScreen.addButton)
        window.rivetfallScreen.addButton('share-replay', 'Share replay', share);
    },
  };
})();
