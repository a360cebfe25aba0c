// The page's side of the web backend (page.h): the canvas, the browser's clock and animation
// frames, the key listeners and WebAudio. Linked into the program with --js-library.
//
// From the page it takes Module.canvas, the canvas of the screen, and two optional hooks:
// Module.onScreenSize(width, height) when the screen's size changes with the mode, and
// Module.toggleFullscreen() on F11 or Alt+Enter, called inside the key handler as the
// Fullscreen API wants. It keeps Module.readerState up to date for the page's tests.
//
// The two sleeping calls put the reader aside with Asyncify.handleSleep and wake it from an
// event handler. A key wakes a reader that waits for one at once, inside the keydown handler:
// the port digit starts the music there, so the AudioContext is made in a user gesture and
// plays at once instead of staying suspended.

mergeInto(LibraryManager.library, {
  $MagPage__deps: ['$callUserCallback'],
  $MagPage: {
    backend: 0,
    codeBuffer: 0,
    codeBytes: 0,
    // The reader's wake-up while it sleeps on a key; null otherwise.
    wakeOnKey: null,
    // Whether it sleeps on an animation frame.
    inFrameWait: false,
    context: null,
    sound: null,
    onKeyDown: null,
    state: {
      frames: 0,
      keyWaits: 0,
      waitingForKey: false,
      keysInFrameWaits: 0,
      presents: 0,
      firstFrameMs: null,
      animationFrameRequests: 0,
      framesMixed: 0,
      exitCode: null,
      soundLevel: () => 0,
    },

    keyDown: function(event) {
      const code = event.code;
      if (code.length >= MagPage.codeBytes) return;
      for (let i = 0; i < code.length; ++i) HEAPU8[MagPage.codeBuffer + i] = code.charCodeAt(i);
      HEAPU8[MagPage.codeBuffer + code.length] = 0;
      const altHeld = 1, shortcutHeld = 2;  // web_backend.h
      const modifiers = (event.altKey ? altHeld : 0) |
                        (event.ctrlKey || event.altKey || event.metaKey ? shortcutHeld : 0);
      const result = _mag_web_key_down(MagPage.backend, modifiers);
      const keepFromPage = 1, toReader = 2, fullscreen = 4;
      if (result & keepFromPage) event.preventDefault();
      if ((result & fullscreen) && Module.toggleFullscreen) Module.toggleFullscreen();
      if (!(result & toReader)) return;
      if (MagPage.inFrameWait) ++MagPage.state.keysInFrameWaits;
      const wake = MagPage.wakeOnKey;
      if (wake) {
        MagPage.wakeOnKey = null;
        MagPage.state.waitingForKey = false;
        callUserCallback(wake);
      }
    },
  },

  mag_web_open__deps: ['$MagPage'],
  mag_web_open: function(backend, codeBuffer, codeBytes) {
    if (!Module.canvas || !Module.canvas.getContext) return false;
    MagPage.backend = backend;
    MagPage.codeBuffer = codeBuffer;
    MagPage.codeBytes = codeBytes;
    MagPage.context = Module.canvas.getContext('2d', {alpha: false});
    MagPage.onKeyDown = (event) => MagPage.keyDown(event);
    window.addEventListener('keydown', MagPage.onKeyDown);
    MagPage.state.masterVolume = () => _mag_web_master_volume(backend);
    Module.readerState = MagPage.state;
    return true;
  },

  mag_web_present__deps: ['$MagPage'],
  mag_web_present: function(rgba, width, height) {
    const canvas = Module.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      if (Module.onScreenSize) Module.onScreenSize(width, height);
    }
    // A view of the heap, made anew each time: growing the memory detaches the old one.
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    MagPage.context.putImageData(new ImageData(pixels, width, height), 0, 0);
    if (MagPage.state.firstFrameMs === null) MagPage.state.firstFrameMs = performance.now();
    ++MagPage.state.presents;
  },

  mag_web_now_ms: function() {
    return performance.now();
  },

  mag_web_next_animation_frame__deps: ['$MagPage'],
  mag_web_next_animation_frame: function() {
    return Asyncify.handleSleep((wakeUp) => {
      MagPage.inFrameWait = true;
      ++MagPage.state.animationFrameRequests;
      requestAnimationFrame((timestamp) => {
        MagPage.inFrameWait = false;
        callUserCallback(() => wakeUp(timestamp));
      });
    });
  },

  mag_web_frame_begins__deps: ['$MagPage'],
  mag_web_frame_begins: function() {
    ++MagPage.state.frames;
  },

  mag_web_wait_key__deps: ['$MagPage'],
  mag_web_wait_key: function() {
    return Asyncify.handleSleep((wakeUp) => {
      ++MagPage.state.keyWaits;
      MagPage.state.waitingForKey = true;
      MagPage.wakeOnKey = wakeUp;
    });
  },

  mag_web_start_sound__deps: ['$MagPage'],
  mag_web_start_sound: function(player, buffer, bufferFrames) {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) {
      err('mag: no sound device (no WebAudio); playing in silence');
      return;
    }
    const context = new AudioContextClass({sampleRate: 48000});
    // The mixer runs on the page's thread, where the module player lives; 2 channels out.
    const node = context.createScriptProcessor(bufferFrames, 0, 2);
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer;
      const frames = out.length;
      _mag_web_render_sound(player, buffer, frames);
      const left = out.getChannelData(0);
      const right = out.getChannelData(1);
      const samples = HEAP16.subarray(buffer >> 1, (buffer >> 1) + frames * 2);
      for (let i = 0; i < frames; ++i) {
        left[i] = samples[2 * i] / 32768;
        right[i] = samples[2 * i + 1] / 32768;
      }
      MagPage.state.framesMixed += frames;
    };
    const analyser = context.createAnalyser();
    analyser.fftSize = 2048;
    node.connect(analyser);
    analyser.connect(context.destination);
    const levels = new Float32Array(analyser.fftSize);
    MagPage.sound = {context: context, node: node};
    MagPage.state.audioContext = context;
    MagPage.state.soundLevel = () => {
      analyser.getFloatTimeDomainData(levels);
      let sum = 0;
      for (const v of levels) sum += v * v;
      return Math.sqrt(sum / levels.length);
    };
  },

  mag_web_stop_sound__deps: ['$MagPage'],
  mag_web_stop_sound: function() {
    const sound = MagPage.sound;
    if (!sound) return;
    sound.node.onaudioprocess = null;
    sound.node.disconnect();
    sound.context.close();
    MagPage.sound = null;
  },

  mag_web_save_png__deps: ['$FS'],
  mag_web_save_png: function(rgba, width, height, path) {
    try {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
      canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
      const text = atob(canvas.toDataURL('image/png').split(',')[1]);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      FS.writeFile(UTF8ToString(path), bytes);
      return true;
    } catch (e) {
      return false;
    }
  },

  mag_web_offer_file__deps: ['$FS'],
  mag_web_offer_file: function(path) {
    const name = UTF8ToString(path);
    const url = URL.createObjectURL(new Blob([FS.readFile(name)], {type: 'image/png'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 0);
  },

  mag_web_close__deps: ['$MagPage'],
  mag_web_close: function(exitCode) {
    window.removeEventListener('keydown', MagPage.onKeyDown);
    MagPage.wakeOnKey = null;
    MagPage.state.waitingForKey = false;
    MagPage.state.exitCode = exitCode;
  },
});
