// The page's side of the web backend (page.h): the canvas, the browser's clock and animation
// frames, the key listeners, the visibility of the page and WebAudio. Linked into the program
// with --js-library; the program is a factory (MODULARIZE), so every reading of the issue has
// its own instance of all this, and of the reader's state.
//
// From the page it takes Module.canvas, the canvas of the screen, Module.pendingKeys, the
// KeyboardEvent.codes pressed before the program was there, Module.awaitFile(name) for the
// files that come after the program (the issue with its music), and optional hooks:
// Module.onOpen() once the keys go to the program, Module.onScreenSize(width, height) when the
// mode changes, Module.toggleFullscreen() on F11 or Alt+Enter, called inside the key handler as
// the Fullscreen API wants, and Module.onEnd(exitCode) when the run is over. It gives the page
// Module.resize(width, height) for the free area in device pixels, Module.press(code) for the
// on-screen keys, Module.tap(x, y) for a tap at a point of the mode's pixels,
// Module.screenshot() and Module.screenCanvas, the screen in the mode's own pixels; it keeps
// Module.readerState up to date for the page's tests, and tells Module.onDescribe(screen) what
// the screen shows whenever that changes: {screen: 'menu', 'article' or 'end', title, article,
// page, pages, titles}, the titles as [x, y, width, height] in the mode's pixels.
//
// The sleeping calls put the reader aside with Asyncify.handleSleep and wake it from an
// event handler. A key wakes a reader that waits for one at once, inside the keydown handler.
// The music plays into the AudioContext that the page made in its first tap or key
// (Module.audioContext()), since one made outside such a handler may stay suspended. While the
// page is hidden no frame begins and the music is suspended, so that the two go on together
// when it is shown again.

mergeInto(LibraryManager.library, {
  $MagPage__deps: ['$callUserCallback'],
  $MagPage: {
    backend: 0,
    codeBuffer: 0,
    codeBytes: 0,
    // Whether the reader has gone to sleep once: before that no key can reach its buffer.
    started: false,
    // Keys from the page and the on-screen keys not yet handed to the reader, in order.
    queue: [],
    // The reader's wake-up while it sleeps on a key; null otherwise. It wakes on a key, or on
    // the timer when a held key's repeat is due or the text mode's cursor blinks.
    wakeOnKey: null,
    wakeTimer: null,
    // The files asked for, each true once it is in the program's files; and the reader's
    // wake-up while it sleeps on one.
    files: {},
    wakeOnFile: null,
    // Whether it sleeps on an animation frame.
    inFrameWait: false,
    // Where the screen goes: x, y, width, height in device pixels, and the whole factors.
    fit: null,
    source: null,
    context: null,
    sound: null,
    listeners: [],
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
      hiddenWaits: 0,
      framesStarved: 0,
      soundStartTime: 0,
      // The file the reader waits for the page to hand over, while it waits.
      waitingForFile: null,
      // For each animation frame that began more than one frame of the reader: the time since
      // the animation frame before it, in ms, which says whether display frames were missed.
      doubledFrames: [],
      soundLevel: () => 0,
    },
    // The animation frames that woke the reader so far, the one the last frame began in, and
    // the timestamps of the last two.
    animationFrames: 0,
    lastFrameBegunIn: -1,
    animationFrameMs: null,
    previousAnimationFrameMs: null,

    listen: function(target, type, handler) {
      target.addEventListener(type, handler);
      MagPage.listeners.push({target: target, type: type, handler: handler});
    },

    writeCode: function(code) {
      if (code.length >= MagPage.codeBytes) return false;
      for (let i = 0; i < code.length; ++i) HEAPU8[MagPage.codeBuffer + i] = code.charCodeAt(i);
      HEAPU8[MagPage.codeBuffer + code.length] = 0;
      return true;
    },

    // With no key held and no cursor blinking, a reader waiting for a key waits for the next one
    // only: a timer set for a repeat would wake it for nothing.
    keyUp: function(event) {
      if (MagPage.writeCode(event.code) && !_mag_web_key_up(MagPage.backend)) {
        clearTimeout(MagPage.wakeTimer);
      }
    },

    wake: function() {
      const wake = MagPage.wakeOnKey;
      if (!wake) return;
      MagPage.wakeOnKey = null;
      MagPage.state.waitingForKey = false;
      clearTimeout(MagPage.wakeTimer);
      callUserCallback(wake);
    },

    keyDown: function(event) {
      const code = event.code;
      // Enter and Space on a focused button of the page press that button.
      const target = event.target;
      if (target && target.tagName === 'BUTTON' &&
          (code === 'Enter' || code === 'NumpadEnter' || code === 'Space')) {
        return;
      }
      if (!MagPage.writeCode(code)) return;
      const altHeld = 1, shortcutHeld = 2, hostRepeat = 4;  // web_backend.h
      const modifiers = (event.altKey ? altHeld : 0) |
                        (event.ctrlKey || event.altKey || event.metaKey ? shortcutHeld : 0) |
                        (event.repeat ? hostRepeat : 0);
      const result = _mag_web_key_down(MagPage.backend, modifiers);
      const keepFromPage = 1, toReader = 2, fullscreen = 4;
      if (result & keepFromPage) event.preventDefault();
      if ((result & fullscreen) && Module.toggleFullscreen) Module.toggleFullscreen();
      if (!(result & toReader)) return;
      if (MagPage.inFrameWait) ++MagPage.state.keysInFrameWaits;
      MagPage.wake();
    },

    // Hands the queued keys to the reader, one by one as it takes them. Each may wake it, and it
    // then runs on to its next sleep before the next key comes.
    drain: function() {
      while (MagPage.started && MagPage.backend && MagPage.queue.length > 0) {
        // An on-screen key or one typed while loading is pressed and let go at once.
        const code = MagPage.queue.shift();
        MagPage.keyDown({code: code, preventDefault: () => {}});
        MagPage.keyUp({code: code});
      }
    },

    // Called as each sleep begins.
    asleep: function() {
      if (!MagPage.started) {
        MagPage.started = true;
        if (MagPage.queue.length > 0) setTimeout(MagPage.drain, 0);
      }
    },

    // The screen's pixels repeated by the whole factors onto the canvas; the page's style
    // filters that down to the rectangle on the compositor's side, off the reader's thread.
    draw: function() {
      const fit = MagPage.fit;
      const source = MagPage.source;
      if (!fit || source.width === 0) return;
      const canvas = Module.canvas;
      const width = source.width * fit.prescaleX;
      const height = source.height * fit.prescaleY;
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      const context = MagPage.context;
      context.imageSmoothingEnabled = false;
      context.drawImage(source, 0, 0, width, height);
    },

    visibilityChanged: function() {
      const sound = MagPage.sound;
      if (sound && sound.node && sound.context.state !== 'closed') {
        if (document.hidden) {
          sound.context.suspend();
        } else {
          sound.context.resume();
        }
      }
    },

    // The audio thread's side: it plays the blocks it is handed in order and says when one is
    // played out, which is when the page mixes the next, and how many frames it has had to
    // play as silence so far for want of a block.
    workletSource: `
      class MagSound extends AudioWorkletProcessor {
        constructor() {
          super();
          this.blocks = [];
          this.at = 0;
          this.starved = 0;
          this.played = false;
          this.port.onmessage = (event) => this.blocks.push(event.data);
        }
        process(inputs, outputs) {
          const [left, right] = outputs[0];
          let i = 0;
          while (i < left.length && this.blocks.length > 0) {
            const block = this.blocks[0];
            const n = Math.min(left.length - i, block.length / 2 - this.at);
            for (let k = 0; k < n; ++k) {
              left[i + k] = block[2 * (this.at + k)];
              right[i + k] = block[2 * (this.at + k) + 1];
            }
            i += n;
            this.at += n;
            if (2 * this.at === block.length) {
              this.blocks.shift();
              this.at = 0;
              this.port.postMessage(this.starved);
            }
          }
          // Before the first block the queue is filling, not starving.
          if (this.played) this.starved += left.length - i;
          this.played = this.played || i > 0;
          return true;
        }
      }
      registerProcessor('mag-sound', MagSound);`,
  },

  mag_web_open__deps: ['$MagPage'],
  mag_web_open: function(backend, codeBuffer, codeBytes) {
    if (!Module.canvas || !Module.canvas.getContext) return false;
    MagPage.backend = backend;
    MagPage.codeBuffer = codeBuffer;
    MagPage.codeBytes = codeBytes;
    MagPage.context = Module.canvas.getContext('2d', {alpha: false});
    MagPage.source = document.createElement('canvas');
    MagPage.source.width = 0;
    MagPage.queue = (Module.pendingKeys || []).slice();
    MagPage.listen(window, 'keydown', (event) => MagPage.keyDown(event));
    MagPage.listen(window, 'keyup', (event) => MagPage.keyUp(event));
    MagPage.listen(window, 'blur', () => {
      if (!_mag_web_keys_released(MagPage.backend)) clearTimeout(MagPage.wakeTimer);
    });
    MagPage.listen(document, 'visibilitychange', MagPage.visibilityChanged);
    // A context made outside a gesture (a port digit typed while loading) starts suspended.
    MagPage.listen(window, 'pointerdown', MagPage.visibilityChanged);
    MagPage.listen(window, 'keydown', MagPage.visibilityChanged);
    MagPage.state.masterVolume = () => _mag_web_master_volume(backend);
    Module.readerState = MagPage.state;
    Module.screenCanvas = MagPage.source;
    Module.resize = (width, height) => {
      if (MagPage.backend) _mag_web_resize(MagPage.backend, width, height);
    };
    Module.press = (code) => {
      MagPage.queue.push(code);
      MagPage.drain();
    };
    Module.tap = (x, y) => {
      if (!MagPage.backend) return;
      _mag_web_tap(MagPage.backend, Math.floor(x), Math.floor(y));
      MagPage.drain();
    };
    Module.screenshot = () => {
      if (MagPage.backend) _mag_web_screenshot(MagPage.backend);
    };
    if (Module.onOpen) Module.onOpen();
    return true;
  },

  mag_web_present__deps: ['$MagPage'],
  mag_web_present: function(rgba, width, height) {
    const source = MagPage.source;
    if (source.width !== width || source.height !== height) {
      source.width = width;
      source.height = height;
      if (Module.onScreenSize) Module.onScreenSize(width, height);
    }
    // A view of the heap, made anew each time: growing the memory detaches the old one.
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    source.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    MagPage.draw();
    if (MagPage.state.firstFrameMs === null) MagPage.state.firstFrameMs = performance.now();
    ++MagPage.state.presents;
  },

  mag_web_place__deps: ['$MagPage'],
  mag_web_place: function(x, y, width, height, prescaleX, prescaleY) {
    MagPage.fit = {prescaleX: prescaleX, prescaleY: prescaleY};
    const ratio = window.devicePixelRatio || 1;
    const style = Module.canvas.style;
    style.left = `${x / ratio}px`;
    style.top = `${y / ratio}px`;
    style.width = `${width / ratio}px`;
    style.height = `${height / ratio}px`;
    MagPage.draw();
  },

  mag_web_now_ms: function() {
    return performance.now();
  },

  mag_web_next_animation_frame__deps: ['$MagPage'],
  mag_web_next_animation_frame: function() {
    return Asyncify.handleSleep((wakeUp) => {
      MagPage.asleep();
      MagPage.inFrameWait = true;
      const frame = () => {
        ++MagPage.state.animationFrameRequests;
        requestAnimationFrame((timestamp) => {
          // A page hidden meanwhile begins no frame until it is shown again.
          if (document.hidden) {
            later();
            return;
          }
          MagPage.inFrameWait = false;
          ++MagPage.animationFrames;
          MagPage.previousAnimationFrameMs = MagPage.animationFrameMs;
          MagPage.animationFrameMs = timestamp;
          callUserCallback(() => wakeUp(timestamp));
        });
      };
      const later = () => {
        ++MagPage.state.hiddenWaits;
        const shown = () => {
          if (document.hidden) return;
          document.removeEventListener('visibilitychange', shown);
          frame();
        };
        document.addEventListener('visibilitychange', shown);
      };
      if (document.hidden) {
        later();
      } else {
        frame();
      }
    });
  },

  mag_web_frame_begins__deps: ['$MagPage'],
  mag_web_frame_begins: function() {
    ++MagPage.state.frames;
    if (MagPage.lastFrameBegunIn === MagPage.animationFrames) {
      MagPage.state.doubledFrames.push(MagPage.animationFrameMs - MagPage.previousAnimationFrameMs);
    }
    MagPage.lastFrameBegunIn = MagPage.animationFrames;
  },

  mag_web_wait_key__deps: ['$MagPage'],
  mag_web_wait_key: function(timeoutMs, goesOn) {
    return Asyncify.handleSleep((wakeUp) => {
      if (!goesOn) ++MagPage.state.keyWaits;
      MagPage.state.waitingForKey = true;
      MagPage.wakeOnKey = wakeUp;
      if (timeoutMs >= 0) MagPage.wakeTimer = setTimeout(MagPage.wake, timeoutMs);
      MagPage.asleep();
    });
  },

  // The page hands over a file the program asks for by name (Module.awaitFile(name), a promise
  // of its bytes, or of null where the page has none, which leaves the folder as it is); it
  // never settles when the file failed to load, and the page says so beside the reader. The
  // file is asked for once, however many sleeps its wait takes.
  mag_web_await_file__deps: ['$MagPage', '$FS'],
  mag_web_await_file: function(name, timeoutMs) {
    return Asyncify.handleSleep((wakeUp) => {
      MagPage.asleep();
      const file = UTF8ToString(name);
      MagPage.state.waitingForFile = file;
      let timer = null;
      const wake = (there) => {
        if (MagPage.wakeOnFile !== wake || !MagPage.backend) return;
        MagPage.wakeOnFile = null;
        clearTimeout(timer);
        if (there) MagPage.state.waitingForFile = null;
        callUserCallback(() => wakeUp(there));
      };
      MagPage.wakeOnFile = wake;
      if (MagPage.files[file] === true) {
        setTimeout(() => wake(1));
        return;
      }
      if (timeoutMs >= 0) timer = setTimeout(() => wake(0), timeoutMs);
      if (MagPage.files[file] === undefined) {
        MagPage.files[file] = false;
        Promise.resolve(Module.awaitFile ? Module.awaitFile(file) : null).then((bytes) => {
          if (!MagPage.backend) return;
          if (bytes) FS.writeFile(file, new Uint8Array(bytes));
          MagPage.files[file] = true;
          if (MagPage.wakeOnFile) MagPage.wakeOnFile(1);
        });
      }
    });
  },

  mag_web_start_sound__deps: ['$MagPage'],
  mag_web_start_sound: function(player, buffer, blockFrames, blocksAhead) {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass || !window.AudioWorkletNode) {
      err('mag: no sound device (no WebAudio); playing in silence');
      return;
    }
    // The page's context, made in its first tap or key (page.js says why); without one, a
    // context of the program's own, made here in the key handler of the port's digit.
    const shared = Module.audioContext ? Module.audioContext() : null;
    const context = shared || new AudioContextClass({sampleRate: 48000});
    const sound = {context: context, node: null, analyser: null, stopped: false, shared: !!shared};
    MagPage.sound = sound;
    MagPage.state.audioContext = context;
    const analyser = context.createAnalyser();
    sound.analyser = analyser;
    analyser.fftSize = 2048;
    analyser.connect(context.destination);
    const levels = new Float32Array(analyser.fftSize);
    MagPage.state.soundLevel = () => {
      analyser.getFloatTimeDomainData(levels);
      let sum = 0;
      for (const v of levels) sum += v * v;
      return Math.sqrt(sum / levels.length);
    };
    // The mixer runs on the page's thread, where the module player lives: a block at a time,
    // handed over without shared memory, so the page needs no cross-origin isolation.
    const mix = () => {
      _mag_web_render_sound(player, buffer, blockFrames);
      const samples = HEAP16.subarray(buffer >> 1, (buffer >> 1) + blockFrames * 2);
      const block = new Float32Array(blockFrames * 2);
      for (let i = 0; i < block.length; ++i) block[i] = samples[i] / 32768;
      sound.node.port.postMessage(block, [block.buffer]);
      MagPage.state.framesMixed += blockFrames;
    };
    const url = URL.createObjectURL(
        new Blob([MagPage.workletSource], {type: 'application/javascript'}));
    context.audioWorklet.addModule(url).then(() => {
      URL.revokeObjectURL(url);
      if (sound.stopped) return;
      sound.node = new AudioWorkletNode(context, 'mag-sound',
                                        {numberOfInputs: 0, outputChannelCount: [2]});
      sound.node.port.onmessage = (event) => {
        MagPage.state.framesStarved = event.data;
        if (!sound.stopped) mix();
      };
      // The music starts now on the context's clock, its queue ahead.
      MagPage.state.soundStartTime = context.currentTime;
      for (let i = 0; i < blocksAhead; ++i) mix();
      sound.node.connect(analyser);
      if (!document.hidden && context.state === 'suspended') context.resume();
    }, (error) => err(`mag: no sound (${error}); playing in silence`));
  },

  mag_web_stop_sound__deps: ['$MagPage'],
  mag_web_stop_sound: function() {
    const sound = MagPage.sound;
    if (!sound) return;
    sound.stopped = true;
    if (sound.node) {
      sound.node.port.onmessage = null;
      sound.node.disconnect();
    }
    sound.analyser.disconnect();
    if (!sound.shared) sound.context.close();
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

  mag_web_describe__deps: ['$MagPage'],
  mag_web_describe: function(kind, title, article, page, pages, titleRects, titleCount, texts,
                             headingRects, headingCount, headings, lines) {
    const Rects = (at, count) => {
      const rects = [];
      for (let i = 0; i < count; ++i) {
        rects.push(Array.from(HEAP32.subarray((at >> 2) + 4 * i, (at >> 2) + 4 * i + 4)));
      }
      return rects;
    };
    // Each text ends with a line feed; the last, empty part is none.
    const Lines = (at) => UTF8ToString(at).split('\n').slice(0, -1);
    const screen = {
      screen: ['menu', 'article', 'end'][kind],
      title: UTF8ToString(title),
      article: article,
      page: page,
      pages: pages,
      titles: Rects(titleRects, titleCount),
      titleTexts: Lines(texts),
      headings: Rects(headingRects, headingCount),
      headingTexts: Lines(headings),
      lines: Lines(lines),
    };
    MagPage.state.screen = screen;
    if (Module.onDescribe) Module.onDescribe(screen);
  },

  mag_web_hurried: function() {
    return Module.hurried ? 1 : 0;
  },

  mag_web_press__deps: ['$MagPage'],
  mag_web_press: function(code) {
    MagPage.queue.push(UTF8ToString(code));
  },

  mag_web_close__deps: ['$MagPage'],
  mag_web_close: function(exitCode) {
    // (No destructuring here: emscripten's library preprocessor mangles it.)
    for (const listener of MagPage.listeners) {
      listener.target.removeEventListener(listener.type, listener.handler);
    }
    MagPage.listeners = [];
    MagPage.backend = 0;
    MagPage.wakeOnKey = null;
    clearTimeout(MagPage.wakeTimer);
    MagPage.state.waitingForKey = false;
    MagPage.state.exitCode = exitCode;
    if (Module.onEnd) Module.onEnd(exitCode);
  },
});
