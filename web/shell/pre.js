// The page around the game. Runs before the game's own code: it turns the page's address
// into the game's command line, puts back the files stored at earlier visits, feeds the
// phone's tilt to the game, and does what a browser allows only after a tap (sound,
// full screen, the landscape lock, asking for the tilt).
'use strict';

var QuendalPage = {
  dataDir: '/quendal',
  db: null,
  storeFailed: false,
  tilt: { state: 0, fresh: false, x: 0, y: 0, z: -1, listening: false },
  wantAwake: false,
  wakeLock: null,
  unlocked: false,
};

// "?autoplay&level=2" -> ["--autoplay", "--level", "2"]: each key is an option.
QuendalPage.argumentsFrom = function (search) {
  var args = [];
  new URLSearchParams(search).forEach(function (value, key) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
};

Module['arguments'] = QuendalPage.argumentsFrom(window.location.search);
QuendalPage.headless = Module['arguments'].indexOf('--headless') >= 0;
Module['print'] = function (text) { console.log(text); };
Module['printErr'] = function (text) { console.error(text); };
Module['canvas'] = document.getElementById('canvas');
Module['preRun'] = Module['preRun'] || [];
Module['setStatus'] = function (text) {
  var status = document.getElementById('status');
  if (status) status.textContent = text ? 'Loading' + (text.indexOf('(') >= 0 ? ' ' + text.substring(text.indexOf('(')) : '') : '';
};

// ---- storage: IndexedDB holds every file the game replaced whole, path -> bytes ----------

QuendalPage.openStore = function (done) {
  if (!window.indexedDB) return done(null);
  var request;
  try {
    request = indexedDB.open('quendal', 1);
  } catch (e) {
    return done(null);
  }
  request.onupgradeneeded = function () { request.result.createObjectStore('files'); };
  request.onsuccess = function () { done(request.result); };
  request.onerror = function () { done(null); };
  request.onblocked = function () { done(null); };
};

QuendalPage.makeFolders = function (path) {
  var parts = path.split('/').slice(1, -1), at = '';
  parts.forEach(function (part) {
    at += '/' + part;
    try { FS.mkdir(at); } catch (e) { /* there already */ }
  });
};

// Every stored file goes back into the game's folder before its main() runs.
Module['preRun'].push(function () {
  try { FS.mkdir(QuendalPage.dataDir); } catch (e) {}
  addRunDependency('quendal-store');
  QuendalPage.openStore(function (db) {
    QuendalPage.db = db;
    if (!db) {
      console.error('quendal: the browser keeps no storage for this page; progress lasts until it is closed');
      removeRunDependency('quendal-store');
      return;
    }
    var files = db.transaction('files', 'readonly').objectStore('files');
    var cursor = files.openCursor();
    cursor.onsuccess = function () {
      var c = cursor.result;
      if (!c) return removeRunDependency('quendal-store');
      var path = String(c.key);
      // Only the game's own folder, and no way out of it.
      if (path.indexOf(QuendalPage.dataDir + '/') === 0 && path.indexOf('/../') < 0) {
        QuendalPage.makeFolders(path);
        FS.writeFile(path, new Uint8Array(c.value));
      }
      c.continue();
    };
    cursor.onerror = function () {
      console.error('quendal: the stored files could not be read');
      removeRunDependency('quendal-store');
    };
  });
});

// One file, whole, in a transaction of its own.
QuendalPage.storePut = function (path, bytes) {
  if (!QuendalPage.db || QuendalPage.storeFailed) return false;
  try {
    var t = QuendalPage.db.transaction('files', 'readwrite');
    t.objectStore('files').put(bytes.buffer, path);
    t.onerror = t.onabort = function () {
      QuendalPage.storeFailed = true;
      console.error('quendal: saving ' + path + ' in the browser failed: ' + (t.error && t.error.name));
    };
    return true;
  } catch (e) {
    console.error('quendal: saving ' + path + ' in the browser failed: ' + e);
    return false;
  }
};

// ---- tilt: the orientation events as gravity in the axes of the phone held in landscape ---

// beta and gamma (degrees) give gravity in the phone's own axes (x to its right, y to its
// top, z out of its screen, as the browser's events are defined); the screen's angle turns
// them into the axes of the screen as the player holds it, either way round.
QuendalPage.onOrientation = function (e) {
  var tilt = QuendalPage.tilt;
  if (e.beta === null || e.gamma === null || e.beta === undefined) {
    if (tilt.state === 0) tilt.state = 3;  // the browser has the event but no sensor
    return;
  }
  var rad = Math.PI / 180, b = e.beta * rad, g = e.gamma * rad;
  var dx = Math.cos(b) * Math.sin(g), dy = -Math.sin(b), dz = -Math.cos(b) * Math.cos(g);
  var angle = screen.orientation && typeof screen.orientation.angle === 'number'
    ? screen.orientation.angle : (window.orientation || 0);
  var c = Math.cos(angle * rad), s = Math.sin(angle * rad);
  tilt.x = dx * c - dy * s;
  tilt.y = dx * s + dy * c;
  tilt.z = dz;
  tilt.fresh = true;
  tilt.state = 1;
};

QuendalPage.listenToTilt = function () {
  var tilt = QuendalPage.tilt;
  if (tilt.listening) return;
  if (!('DeviceOrientationEvent' in window)) { tilt.state = 3; return; }
  tilt.listening = true;
  window.addEventListener('deviceorientation', QuendalPage.onOrientation);
  // A device without the sensor sends nothing at all.
  setTimeout(function () { if (tilt.state === 0) tilt.state = 3; }, 3000);
};

// Safari asks the player first, and only from a tap.
QuendalPage.tiltNeedsPermission = function () {
  return typeof DeviceOrientationEvent !== 'undefined' &&
         typeof DeviceOrientationEvent.requestPermission === 'function';
};

QuendalPage.askForTilt = function () {
  if (QuendalPage.tilt.listening || QuendalPage.tilt.asked) return;
  QuendalPage.tilt.asked = true;
  DeviceOrientationEvent.requestPermission().then(function (answer) {
    if (answer === 'granted') QuendalPage.listenToTilt();
    else QuendalPage.tilt.state = 2;
  }, function () { QuendalPage.tilt.state = 2; });
};

if (!QuendalPage.headless && !QuendalPage.tiltNeedsPermission()) QuendalPage.listenToTilt();

// ---- what waits for the first tap or key ------------------------------------------------

QuendalPage.audioContexts = function () {
  var out = [];
  if (typeof AL !== 'undefined' && AL.contexts) {
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx) out.push(c.audioCtx);
    }
  }
  return out;
};

QuendalPage.setSound = function (on) {
  QuendalPage.audioContexts().forEach(function (ctx) {
    if (on && ctx.state !== 'running') ctx.resume();
    if (!on && ctx.state === 'running') ctx.suspend();
  });
};

QuendalPage.onGesture = function () {
  if (QuendalPage.tiltNeedsPermission()) QuendalPage.askForTilt();
  QuendalPage.unlocked = true;
  QuendalPage.setSound(!document.hidden);
  // A phone plays full screen and in landscape; a desktop browser stays as it is.
  if (!QuendalPage.wentFullscreen && window.matchMedia && matchMedia('(pointer: coarse)').matches) {
    QuendalPage.wentFullscreen = true;
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (request) {
      try {
        var p = request.call(root, { navigationUI: 'hide' });
        if (p && p.then) {
          p.then(function () {
            if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
          }, function () {});
        }
      } catch (e) {}
    }
  }
};

// The browser lets sound start on these, not on a touch's start.
['touchend', 'pointerup', 'keydown', 'click'].forEach(function (name) {
  window.addEventListener(name, QuendalPage.onGesture, true);
});

// ---- hidden page: no sound, no wake lock (the game pauses its race on its own) -----------

QuendalPage.updateWakeLock = function () {
  if (!('wakeLock' in navigator)) return;
  var want = QuendalPage.wantAwake && !document.hidden;
  if (want && !QuendalPage.wakeLock) {
    QuendalPage.wakeLock = 'asking';
    navigator.wakeLock.request('screen').then(function (lock) {
      QuendalPage.wakeLock = lock;
      lock.addEventListener('release', function () { if (QuendalPage.wakeLock === lock) QuendalPage.wakeLock = null; });
      if (!QuendalPage.wantAwake) { lock.release(); }
    }, function () { QuendalPage.wakeLock = null; });
  } else if (!want && QuendalPage.wakeLock && QuendalPage.wakeLock !== 'asking') {
    var lock = QuendalPage.wakeLock;
    QuendalPage.wakeLock = null;
    lock.release();
  }
};

document.addEventListener('visibilitychange', function () {
  if (QuendalPage.unlocked || document.hidden) QuendalPage.setSound(!document.hidden);
  QuendalPage.updateWakeLock();
});

// ---- what tests and benchmarks may ask ----------------------------------------------------

window.quendalExitCode = null;
Module['onRuntimeInitialized'] = function () {
  window.quendalState = function () {
    return UTF8ToString(Module['_quendal_state_json']());
  };
};
window.Module = Module;

// The page works offline after its first visit.
if ('serviceWorker' in navigator && window.location.protocol !== 'file:' && !QuendalPage.headless) {
  navigator.serviceWorker.register('sw.js').catch(function () {});
}
