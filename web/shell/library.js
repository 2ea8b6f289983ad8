// What the game's C++ calls in the page (see pre.js for QuendalPage).
mergeInto(LibraryManager.library, {
  quendal_store_put: function (path, data, size) {
    var bytes = HEAPU8.slice(data, data + size);
    return QuendalPage.storePut(UTF8ToString(path), bytes) ? 1 : 0;
  },

  quendal_open_url: function (url) {
    var opened = window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    // With noopener the browser hands back no window even when it opened one.
    return opened !== undefined ? 1 : 0;
  },

  quendal_keep_awake: function (on) {
    QuendalPage.wantAwake = !!on;
    QuendalPage.updateWakeLock();
  },

  quendal_tilt_read: function (xyz) {
    var tilt = QuendalPage.tilt;
    if (!tilt.fresh) return 0;
    tilt.fresh = false;
    HEAPF32[(xyz >> 2)] = tilt.x;
    HEAPF32[(xyz >> 2) + 1] = tilt.y;
    HEAPF32[(xyz >> 2) + 2] = tilt.z;
    return 1;
  },

  // A phone's vibrator, where the browser lets the page use it (not in every browser).
  quendal_vibrate: function (ms) {
    if (navigator.vibrate) {
      try { navigator.vibrate(ms); } catch (e) {}
    }
  },

  quendal_tilt_state: function () {
    return QuendalPage.tilt.state;
  },

  // The phone's share sheet with the picture and the text where the browser has one, else
  // the picture as a download (and the text beside it).
  quendal_share: function (text, subject, image) {
    var message = UTF8ToString(text), title = UTF8ToString(subject), path = UTF8ToString(image);
    var file = null;
    try {
      var bytes = FS.readFile(path);
      file = new File([bytes], path.split('/').pop(), { type: 'image/png' });
    } catch (e) {}
    var data = { text: message };
    if (title) data.title = title;
    if (file && navigator.canShare && navigator.canShare({ files: [file] })) data.files = [file];
    if (navigator.share && (data.files || !file)) {
      navigator.share(data).catch(function () {});
      return 1;
    }
    if (!file) return 0;
    var link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); link.remove(); }, 10000);
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(message).catch(function () {});
    return 2;
  },

  quendal_page_languages: function (out, size) {
    var list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
    stringToUTF8(list.join(','), out, size);
  },

  // Between the mix and the speakers: a soft limiter, linear to -4.4 dBFS and easing to
  // -0.45 dBFS, so the game's make-up gain never clips. 1 when it is in place.
  quendal_limit_sound_output: function () {
    if (typeof AL === 'undefined' || !AL.contexts) return 0;
    var placed = 0;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (!c || !c.audioCtx || !c.gain) continue;
      if (!c.quendalLimiter) {
        // A wave shaper reads its curve over inputs -1..1 and holds its ends beyond: the
        // mix goes in at half, so the curve spans -2..2 of the real signal.
        var curve = new Float32Array(4097);
        for (var i = 0; i < curve.length; ++i) {
          var x = (i / (curve.length - 1)) * 4 - 2, a = Math.abs(x), knee = 0.6, room = 0.35;
          var y = a <= knee ? a : knee + room * Math.tanh((a - knee) / room);
          curve[i] = x < 0 ? -y : y;
        }
        var half = c.audioCtx.createGain();
        half.gain.value = 0.5;
        var shaper = c.audioCtx.createWaveShaper();
        shaper.curve = curve;
        shaper.oversample = '2x';
        c.gain.disconnect();
        c.gain.connect(half);
        half.connect(shaper);
        shaper.connect(c.audioCtx.destination);
        c.quendalLimiter = shaper;
      }
      placed = 1;
    }
    return placed;
  },

  quendal_exit: function (code) {
    window.quendalExitCode = code;
    console.log('quendal: exit ' + code);
    // A page cannot close itself: the player who quit gets the game's icon to start again.
    if (!QuendalPage.headless) {
      var again = document.getElementById('again');
      if (again) again.hidden = false;
    }
  },
});
