// The page around the reader. It loads the program's three files itself, the program first and
// the music behind the prompt, checks each against the size and hash the build wrote into the
// page, says how far it has come, and names in words the one that failed; keys pressed
// meanwhile are kept and handed to the reader in order once it is there. It hands the web backend the free area for the
// screen, offers the on-screen keys, fullscreen and a screenshot, and after the farewell a
// second reading: a fresh instance of the program over the files already loaded, so that the
// reader starts from the prompt with all its state new, without a reload.
(() => {
  'use strict';

  const element = (id) => document.getElementById(id);
  const page = element('page');
  const stage = element('stage');
  const canvas = element('screen');
  const statusLine = element('status');
  const alertLine = element('alert');
  const keyLine = element('keys');
  const againButton = element('again');
  const showKeysButton = element('show-keys');
  const screenshotButton = element('screenshot');
  const textLayer = element('text-layer');
  const saidLine = element('said');

  // What the key line says and what the canvas is labelled, screen by screen.
  const kScreens = {
    loading: {
      keys: 'Keys pressed while the reader loads are kept and played out in order.',
      label: 'The reader\'s screen, still loading',
    },
    prompt: {
      keys: '<kbd>1</kbd>–<kbd>7</kbd>: the sound card\'s port; the music starts with it.',
      label: 'The text screen: the reader asks for the sound card\'s port, 1 to 7',
    },
    // The screens are the page's 'reading' one, until the reader says which shows.
    reading: {
      keys: '<kbd>↑</kbd> <kbd>↓</kbd> <kbd>←</kbd> <kbd>→</kbd> <kbd>Enter</kbd> ' +
            '<kbd>Esc</kbd><span class="keyboard-only"> · <kbd>F11</kbd> fullscreen</span>',
      label: 'The issue',
    },
    menu: {
      keys: '<kbd>↑</kbd> <kbd>↓</kbd> the next title · <kbd>←</kbd> <kbd>→</kbd> the next ' +
            'column · <kbd>Enter</kbd> or a tap on a title: read it · <kbd>Esc</kbd> the end' +
            '<span class="keyboard-only"> · <kbd>F11</kbd> fullscreen</span>',
      label: (on) => `The menu of the issue, ${on.titles.length} titles; selected: ${on.title}`,
    },
    article: {
      keys: '<kbd>←</kbd> <kbd>→</kbd>, a tap on the left or right of the page, or a swipe: ' +
            'the last or next page · <kbd>↑</kbd> <kbd>↓</kbd> the article before or after · ' +
            '<kbd>Esc</kbd> back to the menu' +
            '<span class="keyboard-only"> · <kbd>F11</kbd> fullscreen</span>',
      label: (on) => `The article "${on.title}", page ${on.page} of ${on.pages}`,
    },
    end: {
      keys: 'The end: the picture and the music fade out, then the farewell.',
      label: 'The end picture of the issue, fading out with the music',
    },
    ended: {
      keys: '<kbd>Enter</kbd> or <em>Read again</em>: the issue once more, from the prompt.',
      label: 'The text screen: the reader\'s farewell',
    },
    failed: {keys: '', label: 'The reader\'s screen, which could not start'},
  };
  const kScreenClasses = ['loading', 'at-prompt', 'reading', 'ended', 'failed'];

  // mag.wasm, fetched once for every reading, and the promise of issue.data's bytes, which never
  // settles when it failed to load.
  let files = null;
  let program = null;  // the running reading's Module, once the keys go to it
  let pending = [];  // KeyboardEvent.codes pressed before that
  let area = null;  // the free area in device pixels
  let screen = 'loading';
  let described = null;  // what the reader last said its screen shows, during a reading

  // The address names the screen: '#the-last-round/3', a name made from the article's title and
  // the page. One opened with the page is walked to once the menu is there.
  const Slug = (title) => title.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '');
  function PlaceOf(hash) {
    const match = /^#([a-z0-9-]+)(?:\/(\d+))?$/.exec(hash);
    return match ? {slug: match[1], page: Math.max(1, Number(match[2] || 1))} : null;
  }
  let wanted = location.hash ? PlaceOf(location.hash) || {slug: location.hash.slice(1), page: 1}
                             : null;
  // The last article and page read, kept for the next visit where the browser keeps storage.
  const kLastPlace = 'mag-last-place';
  function Keep(on) {
    try {
      localStorage.setItem(kLastPlace, JSON.stringify({title: on.title, page: on.page}));
    } catch (error) {
      // Storage refused: nothing is kept, and the next visit starts at the prompt as ever.
    }
  }
  function Kept() {
    try {
      const kept = JSON.parse(localStorage.getItem(kLastPlace));
      return kept && typeof kept.title === 'string' && Number.isInteger(kept.page) ? kept : null;
    } catch (error) {
      return null;
    }
  }
  // On a return to the prompt without an address, the offer to go on where the last visit left:
  // pressed, the port's digit walks there.
  const goOn = element('go-on');
  const goOnButton = element('go-on-button');
  const lastPlace = wanted ? null : Kept();
  if (lastPlace) {
    goOnButton.textContent = `Go on at ${lastPlace.title}, page ${lastPlace.page}`;
    goOnButton.addEventListener('click', () => {
      const going = goOnButton.getAttribute('aria-pressed') !== 'true';
      goOnButton.setAttribute('aria-pressed', String(going));
      wanted = going ? {slug: Slug(lastPlace.title), page: lastPlace.page} : null;
    });
  }

  function Address(on) {
    if (on && on.screen === 'article') Keep(on);
    const hash = on && on.screen === 'article' ? `#${Slug(on.title)}/${on.page}` : '';
    const url = location.pathname + location.search + hash;
    if (url !== location.pathname + location.search + location.hash) history.replaceState(null, '', url);
  }

  function Show(name) {
    screen = name;
    const className = name === 'prompt' ? 'at-prompt' : name;
    page.classList.remove(...kScreenClasses);
    page.classList.add(className);
    page.dataset.screen = name === 'reading' && described ? described.screen : '';
    const shown = name === 'reading' && described ? kScreens[described.screen] : kScreens[name];
    const label = typeof shown.label === 'function' ? shown.label(described) : shown.label;
    keyLine.innerHTML = shown.keys;
    canvas.setAttribute('aria-label', label);
    screenshotButton.disabled = name !== 'prompt' && name !== 'reading';
    goOn.hidden = !lastPlace || name !== 'prompt';
    const reading = name === 'reading' ? described : null;
    MagTextLayer.Show(reading, (x, y) => {
      if (program) program.tap(x, y);
    });
    const said = !reading ? ''
               : reading.screen === 'article' ? `${reading.title}, page ${reading.page} of ${reading.pages}`
               : reading.screen === 'menu' ? 'The menu of the issue'
               : 'The end of the issue';
    // A screen reader hears a new screen once: the menu's moves leave the line as it is.
    if (saidLine.textContent !== said) saidLine.textContent = said;
  }

  function Fail(text) {
    alertLine.textContent = text;
    alertLine.hidden = false;
    statusLine.hidden = true;
    program = null;
    Show('failed');
  }

  // What the build wrote into the page: each file's name on the site, its size and SHA-256.
  const kBuild = JSON.parse(element('build').textContent);

  // A file of the program with its progress, checked against what the build made; an error
  // that names it and says what to do when it fails.
  async function Fetch(name, progress) {
    const {url, bytes: whole, sha256} = kBuild.files[name];
    const Failure = (what) => new Error(`${name} ${what}`);
    let response;
    try {
      response = await fetch(url);
    } catch (error) {
      throw Failure(`could not be loaded (${error.message}). Check the connection and reload ` +
                    'the page.');
    }
    if (!response.ok) {
      throw Failure(`could not be loaded: the server answered ${response.status} ` +
                    `${response.statusText}. Reload the page; if that does not help, the site ` +
                    'is missing the file.');
    }
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    try {
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        chunks.push(value);
        received += value.length;
        progress(received, whole);
      }
    } catch (error) {
      throw Failure(`was cut off after ${received} of ${whole} bytes (${error.message}). ` +
                    'Check the connection and reload the page.');
    }
    const file = new Uint8Array(received);
    let at = 0;
    for (const chunk of chunks) {
      file.set(chunk, at);
      at += chunk.length;
    }
    const damaged = 'Reload the page; if that does not help, the site\'s copy is damaged.';
    if (received !== whole) {
      throw Failure(`came with ${received} bytes instead of ${whole}. ${damaged}`);
    }
    // Outside a secure context (plain http from another machine) the browser has no digest:
    // the size is all there is to check.
    if (window.crypto && crypto.subtle) {
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', file));
      const hex = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
      if (hex !== sha256) throw Failure(`came damaged: its bytes are not the build's. ${damaged}`);
    }
    return file.buffer;
  }

  function LoadScript(name) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = kBuild.files[name].url;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${name} could not be loaded. Reload the page; ` +
                                              'if that does not help, the site is missing the file.'));
      document.body.appendChild(script);
    });
  }

  // The program comes first and draws the prompt; the rest of the issue with its music
  // (issue.data) loads behind it, and a port digit pressed before it is there leaves the reader
  // at "Loading MOD-File..." until it is. A file that fails says so in the alert, and the reader never sees its bytes.
  async function Load() {
    if (typeof WebAssembly !== 'object') {
      Fail('This browser runs no WebAssembly, which the reader is made of. Turn WebAssembly ' +
           'on in the browser\'s settings, or open the page in a current browser.');
      return;
    }
    // The bytes in so far of each file that has begun to come, out of the build's own count.
    const progress = {};
    const Report = (name) => (received) => {
      progress[name] = received;
      if (statusLine.hidden) return;
      const kb = (bytes) => Math.round(bytes / 1024);
      const parts = Object.entries(progress).map(
          ([file, got]) => `${file} ${kb(got)} of ${kb(kBuild.files[file].bytes)} KB`);
      statusLine.textContent = `Loading the reader: ${parts.join(', ')}…`;
    };
    statusLine.textContent = 'Loading the reader…';
    let wasm;
    try {
      [wasm] = await Promise.all([Fetch('mag.wasm', Report('mag.wasm')), LoadScript('mag.js')]);
    } catch (error) {
      Fail(error.message);
      return;
    }
    // On a slow line the issue would take its share of the line from the program's files:
    // it is asked for once they are in.
    const data = Fetch('issue.data', Report('issue.data'));
    data.then(KeepForOffline, (error) => Fail(error.message));
    files = {wasm, data: data.then((bytes) => bytes, () => new Promise(() => {}))};
    statusLine.textContent = 'Starting the reader…';
    Start();
  }

  // The files kept for reading offline, where the browser can (in a secure context), once the
  // reader has all it needs.
  function KeepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(
        (error) => console.warn(`the page cannot be kept for reading offline (${error.message})`));
  }

  // The walk to a wanted place (an address's, the last visit's or the search's), under the veil:
  // the reader's frames pass at once (the program's `hurried`) and the picture is hidden until
  // it stands at the place, which then fades in. It presses one key at each screen the reader
  // describes, since each key makes it describe its screen anew (a move on the menu, a page, a
  // screen), and a key not yet taken would make the next step start from the wrong screen. From
  // the menu, Down or Up by the difference between the selected title and the wanted one, then
  // Enter; from another article, Esc, which goes back to the menu with that article selected;
  // in the article, Right or Left to the page. At the end there is nowhere to go.
  function WalkKey(on, to) {
    if (on.screen === 'menu') {
      return on.article < to.article ? 'ArrowDown' : on.article > to.article ? 'ArrowUp' : 'Enter';
    }
    if (on.screen !== 'article') return null;
    if (on.article !== to.article) return 'Escape';
    const last = Math.min(to.page, on.pages);
    return on.page < last ? 'ArrowRight' : on.page > last ? 'ArrowLeft' : null;
  }

  let stepped = null;  // the description the walk last pressed its key at

  // A step of the walk at the description `on`; true once it stands at the place, or gave up,
  // false while it walks on. An address names its article by name, which the menu's titles
  // turn into the article's number.
  function Walk(on) {
    if (on === stepped) return false;
    if (wanted.article === undefined) {
      if (on.screen !== 'menu') return true;
      wanted.article = on.titleTexts.findIndex((title) => Slug(title) === wanted.slug);
      if (wanted.article < 0) {
        statusLine.textContent = `Nothing in the issue is named "${wanted.slug}": here is the menu.`;
        statusLine.hidden = false;
        wanted = null;
        return true;
      }
    }
    const key = WalkKey(on, wanted);
    if (key) {
      stepped = on;
      if (!program.hurried) {
        program.hurried = true;
        page.classList.remove('arrived');
        page.classList.add('walking');
      }
      // Pressed once the reader, which is describing its screen now, sleeps on the next key.
      setTimeout(() => program.press(key));
      return false;
    }
    if (program.hurried) {
      program.hurried = false;
      page.classList.remove('walking');
      page.classList.add('arrived');
    }
    wanted = null;
    stepped = null;
    return true;
  }

  // A walk begun from the search while the reader reads: its first step is taken once the
  // reader waits for a key (one pressed during a fade would be counted from the screen it is
  // leaving), unless a description has taken it first. Arrived at once, the page is the one
  // shown, and only the words are selected.
  function WalkFromHere(place) {
    if (wanted !== place || !program) return;
    if (!program.readerState.waitingForKey) {
      requestAnimationFrame(() => WalkFromHere(place));
    } else if (described !== stepped && Walk(described)) {
      MagSearch.Select(place.words);
    }
  }

  // A page the search found, chosen: gone to as a link goes, from wherever the reader is; at the
  // prompt the port's digit walks there, as with the offer to go on. Returns what to say where
  // it cannot go.
  function GoToFound(found, words) {
    if (screen === 'ended' || (described && described.screen === 'end')) {
      return 'The issue is ending: there is no page to go to. Read it again, then search.';
    }
    if (screen === 'failed') return 'The reader has stopped: reload the page, then search.';
    wanted = {article: found.article, page: found.page, words};
    goOnButton.setAttribute('aria-pressed', 'false');
    if (screen !== 'reading' || !described) {
      statusLine.textContent = `Press the sound card's port, 1 to 7: the reader then opens ` +
                               `${found.title}, page ${found.page}.`;
      statusLine.hidden = screen !== 'prompt';
      return null;
    }
    WalkFromHere(wanted);
    return null;
  }

  // A reading of the issue in a fresh instance of the program.
  function Start() {
    againButton.hidden = true;
    described = null;
    stepped = null;
    Show('loading');
    const keys = pending;
    const config = {
      canvas: canvas,
      pendingKeys: keys,
      wasmBinary: files.wasm,
      awaitFile: (name) => name === 'ISSUE.DAT' ? files.data : null,
      audioContext: AudioContextMade,
      onOpen: () => {
        program = config;
        pending = [];
        if (area) config.resize(area[0], area[1]);
      },
      onScreenSize: (width, height) => {
        if (screen === 'failed') return;
        statusLine.hidden = true;
        canvas.hidden = false;
        // The text mode is the prompt's; the graphics mode the issue's.
        if (screen !== 'ended') Show(height === 400 ? 'prompt' : 'reading');
      },
      onDescribe: (on) => {
        described = on;
        const going = wanted;
        if (wanted && !Walk(on)) return;
        // A wrong address's notice stands until the reader leaves the menu.
        if (on.screen !== 'menu') statusLine.hidden = true;
        Address(on);
        // Shown once the mode is; the text mode is the prompt's until then.
        if (screen === 'reading') Show('reading');
        if (going && going.words && on.screen === 'article') MagSearch.Select(going.words);
      },
      toggleFullscreen: ToggleFullscreen,
      onEnd: () => {
        program = null;
        Show('ended');
        againButton.hidden = false;
        againButton.focus();
      },
      onAbort: (what) => Fail(`The reader stopped with an error (${what}). Reload the page ` +
                              'to start again.'),
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
    };
    window.Module = config;
    MagProgram(config);
  }

  // iPhones play sound only from an AudioContext made or resumed inside the handler of a tap
  // or a key, synchronously: one made later, when the music is there, or resumed after a
  // worklet was set up, stays silent. So the page makes the one context here, at the first
  // tap or key, and resumes it at each while it is suspended; the program plays into it
  // whenever its music starts, and every reading shares it.
  let audioContext = null;
  function AudioContextMade() {
    return audioContext;
  }
  function AudioInGesture() {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass || !window.AudioWorkletNode || document.hidden) return;
    if (!audioContext) {
      audioContext = new AudioContextClass({sampleRate: 48000});
    } else if (audioContext.state === 'suspended') {
      audioContext.resume();
    }
  }
  addEventListener('pointerdown', AudioInGesture, true);
  addEventListener('keydown', AudioInGesture, true);

  function ToggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (page.requestFullscreen) {
      page.requestFullscreen().catch(() => {});
    }
  }

  function Press(code) {
    if (program) {
      program.press(code);
    } else if (screen === 'loading') {
      pending.push(code);
    }
  }

  // Keys before the program takes them itself; Enter once the reading is over.
  addEventListener('keydown', (event) => {
    // There is a keyboard: the key line may name the keys only a keyboard has.
    page.classList.add('has-keyboard');
    if (program || event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.target.tagName === 'BUTTON' && ['Enter', 'NumpadEnter', 'Space'].includes(event.code)) {
      return;
    }
    if (screen === 'ended' && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      Start();
    } else if (screen === 'loading' && !['Tab', 'F11', 'F12'].includes(event.code)) {
      pending.push(event.code);
    }
  });

  for (const button of document.querySelectorAll('#onscreen-keys button')) {
    button.addEventListener('click', () => Press(button.dataset.code));
  }
  // A swipe across the picture with a finger or a pen is Right when it goes left and Left when
  // it goes right: the next or the last page in an article, the neighbouring column on the
  // menu, as those keys are. A tap, of any pointer, the reader turns into keys by what its
  // screen shows: a title of the menu opens, the left or right third of an article's page
  // turns it. At the prompt, which takes digits only, neither does anything.
  const kSwipeCssPixels = 40;
  const kTapCssPixels = 10;
  // A mouse's click on an article's page waits out the time of a double-click: the next click
  // makes it one, which selects a word of the text over the picture (three, its line), and a
  // page that holds a selection by then stays as it is.
  const kDoubleClickMs = 300;
  let swipe = null;
  let clicked = null;  // the timer of a click's tap, while it waits
  const OnPicture = (type, handler) => {
    for (const target of [canvas, textLayer]) target.addEventListener(type, handler);
  };
  OnPicture('pointerdown', (event) => {
    clearTimeout(clicked);
    // A title of the menu's layer is a button that taps itself.
    if (event.target.closest('button')) return;
    swipe = {x: event.clientX, y: event.clientY, id: event.pointerId,
             mouse: event.pointerType === 'mouse'};
  });
  OnPicture('pointerup', (event) => {
    const start = swipe;
    swipe = null;
    if (!start || start.id !== event.pointerId || screen !== 'reading') return;
    const dx = event.clientX - start.x;
    const dy = event.clientY - start.y;
    if (Math.abs(dx) < kTapCssPixels && Math.abs(dy) < kTapCssPixels) {
      const box = canvas.getBoundingClientRect();
      const mode = program && program.screenCanvas;
      if (!mode || box.width === 0 || box.height === 0) return;
      const x = (event.clientX - box.left) * mode.width / box.width;
      const y = (event.clientY - box.top) * mode.height / box.height;
      if (!start.mouse || !described || described.screen !== 'article') {
        program.tap(x, y);
        return;
      }
      clicked = setTimeout(() => {
        if (program && String(getSelection()) === '') program.tap(x, y);
      }, kDoubleClickMs);
    } else if (!start.mouse && Math.abs(dx) >= kSwipeCssPixels && Math.abs(dx) > 2 * Math.abs(dy)) {
      Press(dx < 0 ? 'ArrowRight' : 'ArrowLeft');
    }
  });
  OnPicture('pointercancel', () => swipe = null);
  againButton.addEventListener('click', Start);
  MagSearch.Setup({
    load: () => Fetch('pages.json', () => {}),
    choose: GoToFound,
    // The reader's keys go to the reader again; its picture has the focus where it shows.
    closed: () => {
      if (canvas.hidden) {
        document.activeElement.blur();
      } else {
        canvas.focus({preventScroll: true});
      }
    },
  });
  element('fullscreen').addEventListener('click', ToggleFullscreen);
  element('copy-link').addEventListener('click', () => {
    if (navigator.clipboard) navigator.clipboard.writeText(location.href).catch(() => {});
  });
  screenshotButton.addEventListener('click', () => {
    if (program) program.screenshot();
  });
  // A control clicked or tapped gives the focus back to the reader, so that the keyboard's
  // next Enter goes to the reader and does not press the control again. One pressed from the
  // keyboard (a click of detail 0) keeps it, for the next Tab.
  element('side').addEventListener('click', (event) => {
    if (event.detail === 0 || !event.target.closest('button')) return;
    if (canvas.hidden) {
      document.activeElement.blur();
    } else {
      canvas.focus({preventScroll: true});
    }
  });

  // On an upright phone a line of text is 9 CSS pixels tall: one line says that the issue
  // reads better sideways, until the phone is first turned or the hint is dismissed.
  const sideways = element('sideways');
  const upright = matchMedia('(orientation: portrait) and (pointer: coarse)');
  const kSidewaysDone = 'mag-sideways-hint-done';
  const SidewaysDone = () => {
    sideways.hidden = true;
    try {
      localStorage.setItem(kSidewaysDone, '1');
    } catch (error) {
      // Storage may be off; the hint then comes back with the next visit.
    }
  };
  let sidewaysDone = false;
  try {
    sidewaysDone = localStorage.getItem(kSidewaysDone) === '1';
  } catch (error) {
    sidewaysDone = false;
  }
  if (!sidewaysDone && upright.matches) {
    sideways.hidden = false;
    upright.addEventListener('change', SidewaysDone, {once: true});
    element('sideways-done').addEventListener('click', SidewaysDone);
  }

  function ShowKeys(shown) {
    page.classList.toggle('keys-shown', shown);
    showKeysButton.setAttribute('aria-pressed', String(shown));
  }
  showKeysButton.addEventListener('click', () => ShowKeys(!page.classList.contains('keys-shown')));
  ShowKeys(matchMedia('(pointer: coarse)').matches);

  // The free area in device pixels: exactly as the browser rounds it where it says so, which
  // an emulated pixel ratio does not.
  const observer = new ResizeObserver((entries) => {
    const entry = entries[entries.length - 1];
    const ratio = window.devicePixelRatio || 1;
    const width = entry.contentRect.width * ratio;
    const height = entry.contentRect.height * ratio;
    const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    area = box && Math.abs(box.inlineSize - width) <= 1 && Math.abs(box.blockSize - height) <= 1
               ? [box.inlineSize, box.blockSize]
               : [Math.round(width), Math.round(height)];
    if (program) program.resize(area[0], area[1]);
  });
  try {
    observer.observe(stage, {box: 'device-pixel-content-box'});
  } catch (error) {
    observer.observe(stage);
  }

  addEventListener('error', (event) => Fail(`The reader stopped with an error (${event.message}). ` +
                                            'Reload the page to start again.'));
  addEventListener('unhandledrejection', (event) => Fail(
      `The reader stopped with an error (${event.reason}). Reload the page to start again.`));
  element('controls').hidden = false;
  Show('loading');
  Load();

})();
