// The browser's operations behind engine/web/web_platform.cpp, linked into zirvalo.js with --js-library.
mergeInto(LibraryManager.library, {
  // The browser's back button: one history entry of our own, so that back first reaches the game
  // (as its back key) and puts the entry back; leaving the page is zirvalo_web_leave's.
  zirvalo_web_catch_back: function () {
    if (!window.history || !window.history.pushState) return;
    Module.zirvaloLeaving = false;
    window.history.pushState({ zirvalo: true }, '');
    window.addEventListener('popstate', function () {
      if (Module.zirvaloLeaving) return;
      window.history.pushState({ zirvalo: true }, '');
      Module['_zirvalo_web_back_pressed']();
    });
  },
  zirvalo_web_leave: function () {
    Module.zirvaloLeaving = true;
    window.history.go(-2); // past our own entry
  },
  zirvalo_web_frame_drawn: function () {
    var now = performance.now();
    Module.zirvaloFrames = (Module.zirvaloFrames || 0) + 1;
    if (Module.zirvaloFirstFrameMs === undefined) {
      Module.zirvaloFirstFrameMs = now;
      console.log('zirvalo: first frame at ' + now.toFixed(1) + ' ms');
    }
    if (Module.zirvaloFrameTimes) Module.zirvaloFrameTimes.push(now);
  },
  zirvalo_web_ended: function (code) {
    console.log('zirvalo: ended ' + code);
    Module.zirvaloEnded = code;
    if (Module.onGameEnded) Module.onGameEnded(code);
  },
  // Writes the writable directory back to IndexedDB; a write asked for while one runs follows it.
  zirvalo_web_persist: function () {
    if (!Module.zirvaloWritableDir) return;
    if (Module.zirvaloSyncing) {
      Module.zirvaloSyncAgain = true;
      return;
    }
    Module.zirvaloSyncing = true;
    FS.syncfs(false, function (error) {
      Module.zirvaloSyncing = false;
      if (error) console.warn('zirvalo: cannot keep the saved files: ' + error);
      else Module.zirvaloPersisted = (Module.zirvaloPersisted || 0) + 1;
      if (Module.zirvaloSyncAgain) {
        Module.zirvaloSyncAgain = false;
        _zirvalo_web_persist();
      }
    });
  },
  zirvalo_web_open_tab: function (url) {
    var link = UTF8ToString(url);
    console.log('zirvalo: open ' + link);
    var opened = window.open(link, '_blank', 'noopener');
    if (Module.onLinkOpened) Module.onLinkOpened(link, !!opened);
  },
  // Web Share with the file where the browser can share files, else a download of it.
  zirvalo_web_offer_file: function (path, title, text) {
    var file = UTF8ToString(path), name = file.split('/').pop();
    var bytes;
    try {
      bytes = FS.readFile(file);
    } catch (e) {
      console.warn('zirvalo: nothing to share at ' + file);
      return;
    }
    var blob = new Blob([bytes], { type: 'image/png' });
    var data = { title: UTF8ToString(title), text: UTF8ToString(text) };
    if (typeof File === 'function') data.files = [new File([blob], name, { type: 'image/png' })];
    if (navigator.share && navigator.canShare && data.files && navigator.canShare(data)) {
      console.log('zirvalo: share ' + name);
      navigator.share(data).catch(function (e) { console.log('zirvalo: share not finished: ' + e); });
      return;
    }
    console.log('zirvalo: download ' + name);
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  },
  zirvalo_web_persist__deps: ['$FS'],
  zirvalo_web_offer_file__deps: ['$FS'],
});
