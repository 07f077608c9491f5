// The page around the game on a phone's screen and a desktop's: the safe rectangle that the
// notch and the home bar leave, the notice when a phone is turned sideways, the screen kept on
// in a round, the browser asked to keep the save, and the page's menu (export, import and
// fullscreen). The page (index.html) starts it with what it needs of the game and the save.
(function () {
  'use strict';

  // The insets as the browser has them: env() reads only in CSS, so a probe carries them.
  var probe = document.createElement('div');
  probe.setAttribute('aria-hidden', 'true');
  probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
    'pointer-events:none;padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
    'env(safe-area-inset-bottom) env(safe-area-inset-left)';
  document.body.appendChild(probe);

  // The viewport less the insets, in CSS pixels.
  function safeArea() {
    var st = getComputedStyle(probe);
    var top = parseFloat(st.paddingTop) || 0, right = parseFloat(st.paddingRight) || 0;
    var bottom = parseFloat(st.paddingBottom) || 0, left = parseFloat(st.paddingLeft) || 0;
    var vw = window.innerWidth, vh = window.innerHeight;
    return {
      left: left, top: top,
      width: Math.max(1, Math.round(vw - left - right)),
      height: Math.max(1, Math.round(vh - top - bottom)),
    };
  }

  // A phone or a tablet: a finger is the main pointer (a laptop with a touch screen has a fine
  // one, and is not asked to turn upright).
  var touchDevice = matchMedia('(pointer: coarse)').matches;

  function element(tag, id, text) {
    var e = document.createElement(tag);
    if (id) e.id = id;
    if (text) e.textContent = text;
    return e;
  }

  var notice = element('div', 'upright-notice');
  notice.setAttribute('role', 'alert');
  notice.className = 'hidden';
  notice.appendChild(element('span', null, 'Turn your phone upright'));

  var menuButton = element('button', 'menu-button');
  menuButton.type = 'button';
  menuButton.setAttribute('aria-label', 'Menu');
  menuButton.setAttribute('aria-haspopup', 'dialog');
  menuButton.className = 'hidden';
  for (var i = 0; i < 3; i++) menuButton.appendChild(element('span'));

  var sheet = element('div', 'menu-sheet');
  sheet.setAttribute('role', 'dialog');
  sheet.setAttribute('aria-label', 'Rivetfall');
  sheet.className = 'hidden';
  var exportButton = element('button', 'export-save', 'Export save');
  var importButton = element('button', 'import-save', 'Import save');
  var fullscreenButton = element('button', 'fullscreen', 'Fullscreen');
  var closeButton = element('button', 'menu-close', 'Close');
  var message = element('p', 'menu-message');
  message.setAttribute('role', 'status');
  var picker = element('input', 'import-file');
  // Any file: a phone's picker greys out what it cannot match to an extension it knows.
  picker.type = 'file';
  picker.hidden = true;
  [exportButton, importButton, fullscreenButton, closeButton].forEach(function (b) {
    b.type = 'button';
    sheet.appendChild(b);
  });
  sheet.appendChild(message);
  sheet.appendChild(picker);

  var style = element('style');
  style.textContent = [
    '#upright-notice { position: absolute; inset: 0; z-index: 20; display: flex;',
    '  align-items: center; justify-content: center; background: rgba(18, 22, 48, 0.94);',
    '  font-size: 1.4em; font-weight: bold; text-align: center; padding: 1em; }',
    '#menu-button { position: absolute; z-index: 10; width: 36px; height: 36px; padding: 9px 8px;',
    '  display: flex; flex-direction: column; justify-content: space-between; border: 0;',
    '  border-radius: 8px; background: rgba(0, 0, 0, 0.35); cursor: pointer; touch-action: none; }',
    '#menu-button span { display: block; height: 3px; border-radius: 2px; background: #fff; }',
    '#menu-sheet { position: absolute; z-index: 15; left: 50%; top: 50%; transform: translate(-50%, -50%);',
    '  width: 15em; max-width: 80vw; padding: 1em; border-radius: 0.6em; background: #1d2550;',
    '  box-shadow: 0 0.5em 2em rgba(0, 0, 0, 0.6); display: flex; flex-direction: column; gap: 0.6em; }',
    '#menu-sheet button { font: inherit; padding: 0.6em; border: 0; border-radius: 0.4em;',
    '  background: #2c3a78; color: #fff; cursor: pointer; }',
    '#menu-sheet button:focus-visible { outline: 2px solid #fff; }',
    '#menu-message { margin: 0; min-height: 1.4em; font-size: 0.9em; }',
    '#menu-message:empty { display: none; }',
    '#upright-notice.hidden, #menu-button.hidden, #menu-sheet.hidden, #fullscreen.hidden { display: none; }',
  ].join('\n');

  var game = null; // what start() is given
  var state = {
    persist: 'not asked', // then 'asked', 'granted', 'denied' or 'unsupported'
    wake_lock: navigator.wakeLock ? 'released' : 'unsupported', // or 'held', 'refused'
    sideways: false,
    in_round: false,
  };
  var wakeLock = null, wakeAsking = false;

  function call(name, types, values, returns) {
    var M = window.Module;
    if (!M || !M.calledRun) return undefined;
    return M.ccall(name, returns || null, types, values);
  }

  // The screen stays on while a round is in play and the tab is shown; the browser lets the
  // lock go by itself when the tab is hidden.
  function updateWakeLock() {
    var want = state.in_round && document.visibilityState === 'visible';
    if (want && !wakeLock && !wakeAsking && navigator.wakeLock) {
      wakeAsking = true;
      navigator.wakeLock.request('screen').then(function (lock) {
        wakeAsking = false;
        wakeLock = lock;
        state.wake_lock = 'held';
        lock.addEventListener('release', function () {
          if (wakeLock !== lock) return;
          wakeLock = null;
          state.wake_lock = 'released';
          updateWakeLock();
        });
        updateWakeLock();
      }, function () {
        wakeAsking = false;
        state.wake_lock = 'refused';
      });
    } else if (!want && wakeLock) {
      var lock = wakeLock;
      wakeLock = null;
      state.wake_lock = 'released';
      lock.release().catch(function () {});
    }
  }
  document.addEventListener('visibilitychange', updateWakeLock);

  // Once a round has ended the player has something to lose: the browser is asked not to clear
  // the save when it runs short of room.
  function roundEnded() {
    if (state.persist !== 'not asked') return;
    if (!navigator.storage || typeof navigator.storage.persist !== 'function') {
      state.persist = 'unsupported';
      return;
    }
    state.persist = 'asked';
    navigator.storage.persist().then(function (granted) {
      state.persist = granted ? 'granted' : 'denied';
    }, function () { state.persist = 'denied'; });
  }

  // A phone held sideways: the notice covers the game and a round pauses as in a hidden tab.
  function checkSideways() {
    var sideways = touchDevice && window.innerWidth > window.innerHeight;
    if (sideways === state.sideways) return;
    state.sideways = sideways;
    notice.className = sideways ? '' : 'hidden';
    if (sideways) closeSheet();
    call('rivetfall_page_turned', ['number'], [sideways ? 1 : 0]);
  }

  // The menu button goes where the canvas is not: a bar beside or below it, else the bottom
  // inset; where neither has room it sits on the canvas's corner, and is hidden during a round
  // so that it takes no finger meant for the bot.
  var overCanvas = false;
  function place(canvasRect) {
    var vw = window.innerWidth, vh = window.innerHeight, safe = safeArea(), size = 36, gap = 4;
    var right = safe.left + safe.width, bottom = safe.top + safe.height;
    var canvasRight = canvasRect.left + canvasRect.width, canvasBottom = canvasRect.top + canvasRect.height;
    var x, y, s = size;
    overCanvas = false;
    if (right - canvasRight >= size + 2 * gap) {
      x = right - size - gap; y = safe.top + gap;
    } else if (bottom - canvasBottom >= size + 2 * gap) {
      x = right - size - gap; y = bottom - size - gap;
    } else if (vh - bottom >= 24) {
      s = Math.min(size, vh - bottom - 2);
      x = right - s - gap; y = vh - s - 1;
    } else {
      x = canvasRight - size - gap; y = canvasBottom - size - gap;
      overCanvas = true;
    }
    menuButton.style.left = Math.round(Math.max(0, Math.min(vw - s, x))) + 'px';
    menuButton.style.top = Math.round(Math.max(0, Math.min(vh - s, y))) + 'px';
    menuButton.style.width = menuButton.style.height = s + 'px';
    showMenuButton();
  }
  function showMenuButton() {
    var shown = game && game.running() && !(overCanvas && state.in_round);
    menuButton.className = shown ? '' : 'hidden';
  }

  function say(text) { message.textContent = text; }
  function openSheet() {
    call('rivetfall_page_pause', [], []); // a round does not go on behind the menu
    say('');
    updateFullscreenButton();
    sheet.className = '';
    exportButton.focus();
  }
  function closeSheet() {
    if (sheet.className === 'hidden') return;
    sheet.className = 'hidden';
    if (game) game.canvas.focus();
  }
  menuButton.addEventListener('click', function () {
    if (sheet.className === 'hidden') openSheet(); else closeSheet();
  });
  closeButton.addEventListener('click', closeSheet);

  // Bytes handed to the browser as a download named `name`.
  function download(bytes, name) {
    var url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  }

  var savePath = '/save/rivetfall.vk';
  exportButton.addEventListener('click', function () {
    var bytes;
    try { bytes = window.Module.FS.readFile(savePath); } catch (e) { bytes = null; }
    if (!bytes) { say('There is no save yet: play a round first.'); return; }
    download(bytes, 'rivetfall.vk');
    say('Saved as rivetfall.vk.');
  });

  // A picked file is read by the game's own save reader; one it takes replaces the save, and the
  // game starts again from it once the browser's storage holds it.
  importButton.addEventListener('click', function () {
    picker.value = '';
    picker.click();
  });
  picker.addEventListener('change', function () {
    var file = picker.files && picker.files[0];
    if (!file) return;
    var refuse = function (why) { say('This file was not imported: ' + why + '. Your save is as it was.'); };
    if (file.size > 4 * 1024 * 1024) { refuse('it is far larger than any save'); return; }
    file.arrayBuffer().then(function (buffer) {
      var M = window.Module, staged = '/tmp/rivetfall-import.vk', answer;
      try {
        M.FS.writeFile(staged, new Uint8Array(buffer));
        answer = call('rivetfall_import_save', ['string'], [staged], 'string');
      } finally {
        try { M.FS.unlink(staged); } catch (e) {}
      }
      if (answer === undefined) { refuse('the game is not running'); return; }
      if (answer) { refuse(answer.replace(/\.$/, '')); return; }
      say('Save imported. Starting again…');
      game.syncSave(function (err) {
        if (err) { say('The imported save could not be kept by the browser: reload the page to play on.'); return; }
        location.reload();
      });
    }, function () { refuse('it could not be read'); });
  });

  function fullscreenElement() { return document.fullscreenElement || document.webkitFullscreenElement || null; }
  function updateFullscreenButton() {
    var root = document.documentElement;
    var can = !!(root.requestFullscreen || root.webkitRequestFullscreen);
    fullscreenButton.className = can ? '' : 'hidden';
    fullscreenButton.textContent = fullscreenElement() ? 'Leave fullscreen' : 'Fullscreen';
  }
  // Fullscreen, upright where the browser can hold it so; what a browser refuses is let be.
  fullscreenButton.addEventListener('click', function () {
    var root = document.documentElement, asked;
    try {
      if (fullscreenElement()) {
        asked = (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      } else {
        asked = (root.requestFullscreen || root.webkitRequestFullscreen).call(root, { navigationUI: 'hide' });
        Promise.resolve(asked).then(function () {
          if (screen.orientation && typeof screen.orientation.lock === 'function')
            return screen.orientation.lock('portrait');
        }).catch(function () {});
      }
    } catch (e) { asked = null; }
    Promise.resolve(asked).catch(function () {}).then(function () { closeSheet(); });
  });

  // Keys on the page are the game's: the space bar neither scrolls nor presses a page button,
  // and while the menu is open its keys stay in it (Escape closes it).
  window.addEventListener('keydown', function (ev) {
    if (sheet.className !== 'hidden') {
      if (ev.key === 'Escape') closeSheet();
      ev.stopImmediatePropagation();
      return;
    }
    if (ev.code === 'Space' || ev.code.indexOf('Arrow') === 0) ev.preventDefault();
    if (document.activeElement === menuButton) game && game.canvas.focus();
  }, true);
  window.addEventListener('keyup', function (ev) {
    if (sheet.className !== 'hidden') ev.stopImmediatePropagation();
  }, true);

  window.rivetfallScreen = {
    safeArea: safeArea,
    place: place,
    // game: { canvas, syncSave(callback(err)), running() } and Module before its script loads.
    start: function (given, Module) {
      game = given;
      document.head.appendChild(style);
      document.body.appendChild(notice);
      document.body.appendChild(menuButton);
      document.body.appendChild(sheet);
      Module.rivetfallSafeArea = safeArea;
      Module.rivetfallRoundEnded = roundEnded;
      Module.rivetfallInRound = function (inRound) {
        state.in_round = inRound;
        updateWakeLock();
        showMenuButton();
      };
      window.addEventListener('resize', checkSideways);
      window.addEventListener('orientationchange', checkSideways);
    },
    // The game is on the canvas: the page's own controls come, and a phone already sideways
    // pauses it.
    started: function () {
      showMenuButton();
      state.sideways = false;
      checkSideways();
    },
    // Says `text` under the menu's buttons.
    say: say,
    // Offers bytes as a download named `name`.
    download: download,
    // Another button of the page's own in the menu, above Close; press(say) is its click.
    addButton: function (id, text, press) {
      var b = element('button', id, text);
      b.type = 'button';
      b.addEventListener('click', function () { press(say); });
      sheet.insertBefore(b, closeButton);
      return b;
    },
    // The page's part of the state dump.
    state: function () {
      var safe = safeArea();
      return {
        persist: state.persist,
        wake_lock: state.wake_lock,
        sideways: state.sideways,
        safe_area: { left: safe.left, top: safe.top, width: safe.width, height: safe.height },
      };
    },
  };
})();
