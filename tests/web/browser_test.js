// The page in a real browser: Debian's Chromium, driven by Playwright, presses keys as a
// person would, and every screen it reaches is compared pixel for pixel with the native
// reader's `--headless --shot` after the same keys. One page goes through a whole visit, as
// one reader would: the prompt, the menu, an article, typeahead, the end.
//
//   node tests/web/browser_test.js --site <build>/web/site --mag <build>/src/reader/mag
//        --module <build>/LANTERN.MOD
//
// It prints the figures of the visit too: time to the first frame, frames a second while
// fading. Without a Chromium to be had it skips (exit code 77).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const {after, before, describe, it} = require('node:test');

const support = require('./support');

const {chromiumPath, site, mag, modulePath} = support.Setup();

// The browser's key names and the headless reader's tokens for the same keys.
const kTokens = {
  Digit3: '3', Numpad3: 'KP3', Numpad8: 'KP8', ArrowDown: 'Down', ArrowLeft: 'Left',
  ArrowRight: 'Right', Enter: 'Enter', Escape: 'Esc',
};
const kSampleRate = 48000;
// web_backend.cpp: the blocks queued ahead for the audio thread, and one more being played.
const kSoundAheadFrames = (6 + 1) * 1024;
// An analyser's RMS over its window of 2,048 samples: the music is well above the first,
// silence below the second.
const kPlaying = 1e-3;
const kSilent = 1e-4;

describe('the page in Chromium', () => {
  let server;
  let browser;
  let page;
  const pageErrors = [];
  const typed = [];
  // The menu as the fade-in left it, and its grey and white.
  let menuPixels;
  let menuColours;

  const State = () => page.evaluate(() => ({...Module.readerState}));

  // Presses the keys one after the other, as fast as a person drums them, then waits until
  // the reader has handled them all and waits for the next.
  async function Press(...keys) {
    const {keyWaits} = await State();
    for (const key of keys) {
      await page.keyboard.press(key);
      typed.push(kTokens[key]);
    }
    await page.waitForFunction(
        (n) => Module.readerState.keyWaits > n || Module.readerState.exitCode !== null, keyWaits,
        {timeout: 15000});
  }

  // The screen must be the native reader's after the same keys.
  async function ExpectHeadlessScreen(exitCode = 3) {
    const keys = typed.join(' ');
    const reference = support.RunHeadless(mag, modulePath, keys);
    assert.equal(reference.exitCode, exitCode, `mag --headless --keys "${keys}"`);
    assert.equal(await support.ScreenDifference(page, reference.shot), null,
                 `the page after "${keys}"`);
    return reference;
  }

  before(async () => {
    server = await support.Serve(site);
    browser = await support.LaunchChromium(chromiumPath);
    page = await browser.newPage({viewport: {width: 1400, height: 1100}, acceptDownloads: true});
    page.on('pageerror', (error) => pageErrors.push(error.message));
    await page.goto(server.url);
    await page.waitForFunction(() => window.Module && Module.readerState &&
                                     Module.readerState.waitingForKey);
    // Whether each key was kept from the page, as a listener after the reader's sees it.
    await page.evaluate(() => {
      window.keptFromPage = [];
      addEventListener('keydown', (e) => keptFromPage.push([e.code, e.defaultPrevented, e.ctrlKey]));
    });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  it('shows the banner and the prompt on the text screen at once, filling the free area', async () => {
    await ExpectHeadlessScreen();
    const state = await State();
    console.log(`# time to the first frame: ${state.firstFrameMs.toFixed(0)} ms after navigation`);
    assert.ok(state.firstFrameMs < 3000, `first frame after ${state.firstFrameMs} ms`);
    await support.ExpectFilledFourByThree(page);
    assert.equal(await page.title(), 'VOR 3: Ombrelune');
    assert.match(await page.getAttribute('#screen', 'aria-label'), /port/);
    await support.ExpectAccessible(page, 'the prompt');
    // The cursor blinks by itself: the screen changes in its cell alone, and the reader's wait
    // for a key goes on.
    const {presents, keyWaits} = await State();
    const before = await support.ScreenPixels(page);
    await page.waitForFunction((n) => Module.readerState.presents > n, presents, {timeout: 2000});
    const after = await support.ScreenPixels(page);
    const cells = new Set();
    const lines = new Set();
    for (let i = 0; i < before.length; i += 4) {
      if (before[i] !== after[i]) {
        const x = (i / 4) % 720;
        const y = Math.floor(i / 4 / 720);
        cells.add(`${Math.floor(x / 9)},${Math.floor(y / 16)}`);
        lines.add(y % 16);
      }
    }
    assert.equal(cells.size, 1, `the cells changed: ${[...cells].join('; ')}`);
    assert.deepEqual([...lines].sort(), [13, 14]);
    assert.equal((await State()).keyWaits, keyWaits, 'the blink counted as a wait for a key');
  });

  it('refuses the keypad\'s 3, which is not the main row\'s, and leaves Ctrl+4 to the browser',
     async () => {
       await Press('Numpad3');
       await ExpectHeadlessScreen();
       const {keyWaits} = await State();
       await page.keyboard.press('Control+Digit4');
       await page.waitForTimeout(200);
       const state = await State();
       assert.equal(state.keyWaits, keyWaits, 'Ctrl+4 woke the reader');
       assert.ok(state.waitingForKey);
       await ExpectHeadlessScreen();
     });

  it('starts the music with the port digit and fades the menu in, article 0 grey', async () => {
    await Press('Digit3');
    const menu = await ExpectHeadlessScreen();
    const start = await page.evaluate(() => ({
      state: Module.readerState.audioContext.state,
      mixed: Module.readerState.framesMixed,
      clock: Module.readerState.audioContext.currentTime - Module.readerState.soundStartTime,
      level: Module.readerState.soundLevel(),
    }));
    assert.equal(start.state, 'running', 'the AudioContext made in the key handler plays');
    await page.waitForTimeout(1000);
    const later = await page.evaluate(() => ({
      mixed: Module.readerState.framesMixed,
      clock: Module.readerState.audioContext.currentTime - Module.readerState.soundStartTime,
      level: Module.readerState.soundLevel(),
    }));
    // The mixer keeps pace with the audio clock, its queue ahead.
    for (const {mixed, clock} of [start, later]) {
      assert.ok(Math.abs(mixed - clock * kSampleRate) <= kSoundAheadFrames + 2048,
                `${mixed} frames mixed at ${clock} s`);
    }
    const rate = (later.mixed - start.mixed) / (later.clock - start.clock);
    assert.ok(Math.abs(rate - kSampleRate) < 0.1 * kSampleRate, `${rate} frames mixed a second`);
    assert.ok(Math.min(start.level, later.level) > kPlaying, `levels ${start.level}, ${later.level}`);
    await support.ExpectAccessible(page, 'the menu');
    menuPixels = await support.ScreenPixels(page);
    menuColours = [support.ShownColour(menu.last, 9), support.ShownColour(menu.last, 10)];
  });

  it('moves the grey to the next title on Down', async () => {
    const before = menuPixels;
    await Press('ArrowDown');
    await ExpectHeadlessScreen();
    const after = await support.ScreenPixels(page);
    // Only the two labels change: article 0 from grey to white, above article 1 from white to
    // grey.
    const [grey, white] = menuColours.map((c) => c.join());
    const at = (pixels, i) => [pixels[i], pixels[i + 1], pixels[i + 2]].join();
    let lowestWasGrey = -1;
    let highestWasWhite = Infinity;
    let changed = 0;
    for (let i = 0; i < before.length; i += 4) {
      if (at(before, i) === at(after, i)) continue;
      ++changed;
      const y = Math.floor(i / 4 / 640);
      const was = at(before, i);
      const is = at(after, i);
      assert.ok((was === grey && is === white) || (was === white && is === grey),
                `pixel ${i / 4} went from rgb(${was}) to rgb(${is})`);
      if (was === grey) lowestWasGrey = Math.max(lowestWasGrey, y);
      if (was === white) highestWasWhite = Math.min(highestWasWhite, y);
    }
    assert.ok(changed > 0 && lowestWasGrey >= 0 && lowestWasGrey < highestWasWhite,
              `grey down to row ${lowestWasGrey}, white from row ${highestWasWhite}`);
  });

  it('repeats a held key as the PC does, and only while it is held', async () => {
    // Headless Chromium sends no repeats of its own: every move beyond the first is ours.
    await page.keyboard.down('ArrowDown');
    await page.waitForTimeout(1000);
    await page.keyboard.up('ArrowDown');
    await page.waitForTimeout(300);
    const state = await State();
    assert.ok(state.waitingForKey);
    // The moves it made: the headless reader's screen after as many Downs.
    let moves = 0;
    for (let n = 1; n <= 15 && moves === 0; ++n) {
      const keys = [...typed, ...Array(n).fill('Down')].join(' ');
      const reference = support.RunHeadless(mag, modulePath, keys);
      if (await support.ScreenDifference(page, reference.shot) === null) moves = n;
    }
    console.log(`# moves while Down was held for 1 s: ${moves}`);
    // One at once, the next after 500 ms, then 10.9 a second: 7 by the second's end, fewer
    // when the page is slow to begin them.
    assert.ok(moves >= 3 && moves <= 8, `${moves} moves`);
    typed.push(...Array(moves).fill('Down'));
    const {keyWaits} = state;
    await page.waitForTimeout(500);
    assert.equal((await State()).keyWaits, keyWaits, 'the reader woke after the key went up');
    // Back to the top, where Up does nothing more.
    await page.keyboard.down('ArrowUp');
    await page.waitForTimeout(1500);
    await page.keyboard.up('ArrowUp');
    await page.waitForTimeout(300);
    typed.push(...Array(moves + 1).fill('Up'));
    await ExpectHeadlessScreen();
  });

  it('leaves F12 to the browser and saves the screen as a PNG from its button', async () => {
    const {keyWaits} = await State();
    await page.keyboard.press('F12');
    const kept = await page.evaluate(() => keptFromPage);
    assert.deepEqual(kept[kept.length - 1], ['F12', false, false], 'F12 is the browser\'s');
    const [download] = await Promise.all([
      page.waitForEvent('download'), page.getByRole('button', {name: 'Screenshot'}).click()]);
    assert.equal(download.suggestedFilename(), 'mag-0001.png');
    const png = fs.readFileSync(await download.path());
    assert.equal(await support.ScreenDifference(page, png), null, 'the PNG against the screen');
    const state = await State();
    assert.equal(state.keyWaits, keyWaits);
    assert.ok(state.waitingForKey);
    // Tab moves the focus between the page's controls, visibly; the reader's keys still go to
    // the reader from the canvas.
    await page.focus('#screen');
    await page.keyboard.press('Tab');
    const focus = await page.evaluate(() => [document.activeElement.tagName,
                                             getComputedStyle(document.activeElement).outlineStyle]);
    assert.equal(focus[0], 'BUTTON');
    assert.notEqual(focus[1], 'none', 'the focus is not shown');
    assert.equal((await State()).keyWaits, keyWaits, 'Tab went to the reader');
    await page.focus('#screen');
  });

  it('takes the keypad\'s 8 for Up, opens the article and turns a page', async () => {
    // The selection is at the top after the repeats: the keypad's 8 does nothing there.
    await Press('Numpad8');
    await ExpectHeadlessScreen();
    // A click on a control gives the focus back to the reader: Enter then opens the article
    // rather than taking another screenshot.
    let downloads = 0;
    page.on('download', () => ++downloads);
    await page.getByRole('button', {name: 'Screenshot'}).click();
    await page.waitForFunction(() => document.activeElement === Module.canvas);
    await Press('Enter');
    await page.waitForTimeout(300);
    assert.equal(downloads, 1, 'downloads');
    await ExpectHeadlessScreen();
    await support.ExpectAccessible(page, 'an article');
    await Press('ArrowRight');
    await ExpectHeadlessScreen();
  });

  it('plays out keys typed during a page turn afterwards, in order', async () => {
    const {keysInFrameWaits} = await State();
    // Page 2: back to 1, then on to 2 and 3; lose one and the page is another.
    await Press('ArrowLeft', 'ArrowRight', 'ArrowRight');
    const state = await State();
    assert.ok(state.keysInFrameWaits - keysInFrameWaits >= 2,
              `${state.keysInFrameWaits - keysInFrameWaits} keys came during the fades`);
    await ExpectHeadlessScreen();
    const kept = await page.evaluate(() => keptFromPage);
    const browsers = ([code, , ctrl]) => ctrl || code === 'F12' || code === 'Tab';
    assert.deepEqual(kept.filter((key) => !key[1] && !browsers(key)), [], 'keys the page acted on');
  });

  it('begins one frame of a page turn per animation frame, whatever the phase of the key',
     async () => {
       const before = await State();
       const phases = [];
       // Every 4 ms across a display frame: a turn lasts two seconds, and the gate's own test
       // goes through the phases a quarter of a millisecond apart.
       for (let offset = 0; offset <= 16; offset += 4) {
         const key = offset % 8 === 0 ? 'ArrowLeft' : 'ArrowRight';
         const {keyWaits} = await State();
         phases.push(await page.evaluate(({offset, key}) => new Promise((resolve) => {
           requestAnimationFrame((timestamp) => {
             const turn = () => {
               resolve(performance.now() - timestamp);
               Module.press(key);
             };
             // At 0 inside the animation frame itself: a timer comes a frame later.
             if (offset === 0) {
               turn();
             } else {
               setTimeout(turn, offset);
             }
           });
         }), {offset, key}));
         typed.push(kTokens[key]);
         await page.waitForFunction((n) => Module.readerState.keyWaits > n, keyWaits,
                                    {timeout: 15000});
       }
       const state = await State();
       const doubled = state.doubledFrames.slice(before.doubledFrames.length);
       console.log(`# page turns begun ${phases.map((ms) => ms.toFixed(1)).join(', ')} ms after ` +
                   `an animation frame: ${state.frames - before.frames} frames, ` +
                   `${doubled.length} animation frames with two`);
       // Two frames in one animation frame only make up for display frames the page missed,
       // as a busy machine makes it.
       for (const gap of doubled) {
         assert.ok(gap > 1.5 * 1000 / 60, `two frames in an animation frame ${gap} ms after the last`);
       }
       await ExpectHeadlessScreen();
     });

  it('ends with the music faded out to silence and the farewell, then rests', async () => {
    await Press('Escape');
    await ExpectHeadlessScreen();
    await page.keyboard.press('Escape');
    typed.push('Esc');
    const samples = [];
    for (;;) {
      const sample = await page.evaluate(() => {
        const state = Module.readerState;
        return {
          ms: performance.now(),
          frames: state.frames,
          exitCode: state.exitCode,
          volume: state.exitCode === null ? state.masterVolume() : null,
          level: state.soundLevel(),
        };
      });
      if (sample.exitCode !== null) break;
      samples.push(sample);
      assert.ok(samples.length < 1000, 'the end sequence ends');
      await page.waitForTimeout(25);
    }
    // The module's own volume (by its channel count) holds until the picture is in.
    const full = samples[0].volume;
    const loud = samples.filter((s) => s.volume === full);
    const quiet = samples.findIndex((s) => s.volume === 0);
    assert.ok(full > 0 && quiet > 0, `the volume went from ${full} to 0`);
    assert.ok(loud.every((s) => s.level > kPlaying), 'the music plays until it fades');
    // Once the last buffers with sound are out, silence, until the sound stops.
    const settled = samples.slice(quiet).filter((s) => s.ms - samples[quiet].ms > 200);
    assert.ok(settled.length > 0 && settled.every((s) => s.level < kSilent),
              `levels after the fade: ${settled.map((s) => s.level)}`);
    const fps = (samples[quiet].frames - samples[0].frames) * 1000 /
                (samples[quiet].ms - samples[0].ms);
    console.log(`# frames a second while fading: ${fps.toFixed(2)}`);
    // The audio thread plays silence where the page's thread was too busy to mix in time.
    const starved = await page.evaluate(() => Module.readerState.framesStarved);
    console.log(`# frames of silence for want of mixed music, up to the end: ${starved}`);
    assert.ok(Math.abs(fps - 60) < 3, `${fps} frames a second`);

    await ExpectHeadlessScreen(0);
    await support.ExpectAccessible(page, 'the farewell');
    const rest = await State();
    await page.keyboard.press('Escape');
    await page.waitForTimeout(500);
    const later = await State();
    assert.equal(later.exitCode, 0);
    assert.deepEqual([later.animationFrameRequests, later.presents, later.keyWaits],
                     [rest.animationFrameRequests, rest.presents, rest.keyWaits],
                     'nothing runs after the end');
    const kept = await page.evaluate(() => keptFromPage);
    assert.deepEqual(kept[kept.length - 1], ['Escape', false, false],
                     'the keys are the browser\'s again');
    assert.deepEqual(pageErrors, []);
  });

  it('reads the issue again from the prompt, in a fresh program, on Enter', async () => {
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => Module.readerState && Module.readerState.waitingForKey &&
                                     Module.readerState.exitCode === null);
    typed.length = 0;
    await ExpectHeadlessScreen();
    await Press('Digit3');
    await ExpectHeadlessScreen();
    assert.deepEqual(pageErrors, []);
  });
});
