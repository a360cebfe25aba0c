// The page on other devices than a desktop with a large window: a phone held upright and
// across, with touch only, and windows small and large and fullscreen. Every screen reached is
// compared with the native reader's `--headless --shot` after the same keys, pixel for pixel in
// the mode's own size; in the windows also as shown, against the headless shot scaled to the
// shown size with an area filter.
//
//   node tests/web/devices_test.js --site <build>/web/site --mag <build>/src/reader/mag
//        --module <build>/LANTERN.MOD
'use strict';

const assert = require('node:assert/strict');
const {after, before, describe, it} = require('node:test');

const support = require('./support');

const {chromiumPath, site, mag, modulePath} = support.Setup();

const session = support.BrowserSession(site, chromiumPath);

const State = (page) => page.evaluate(() => ({...Module.readerState}));

// Opens the page in a context of its own and waits for the prompt.
const Open = (options) => support.OpenAtPrompt(session.browser, session.server.url, options);

// Runs `act`, then waits until the reader has taken what it did and waits for the next key,
// or has ended.
async function Then(page, act) {
  const {keyWaits} = await State(page);
  await act();
  await page.waitForFunction(
      (n) => Module.readerState.keyWaits > n || Module.readerState.exitCode !== null, keyWaits,
      {timeout: 15000});
}

async function ExpectHeadless(page, keys, exitCode = 3) {
  const reference = support.RunHeadless(mag, modulePath, keys);
  assert.equal(reference.exitCode, exitCode, `mag --headless --keys "${keys}"`);
  assert.equal(await support.ScreenDifference(page, reference.shot), null, `after "${keys}"`);
  return reference;
}

// The picture as the page shows it, against the headless shot filtered to the same size: the
// share of pixels within 48 levels in every channel.
async function ShownLikeHeadless(page, headlessPng) {
  const rect = await support.ExpectFilledFourByThree(page);
  const ratio = await page.evaluate(() => devicePixelRatio);
  // The whole viewport, cut to the rectangle in device pixels, where the rule placed it.
  const shown = await page.screenshot({scale: 'device'});
  const cut = [rect.x, rect.y, rect.width, rect.height].map((v) => Math.round(v * ratio));
  return page.evaluate(async ([shownBase64, headlessBase64, cut]) => {
    const decode = async (base64, [x, y, width, height]) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      canvas.drawImage(bitmap, 0, 0);
      return canvas.getImageData(x, y, width || bitmap.width, height || bitmap.height);
    };
    const got = await decode(shownBase64, cut);
    const want = await decode(headlessBase64, [0, 0, 0, 0]);
    // Each output pixel the mean of the source area it covers, with partial pixels weighted.
    const spans = (from, to) => Array.from({length: to}, (_, i) => {
      const a = i * from / to;
      const b = (i + 1) * from / to;
      const parts = [];
      for (let k = Math.floor(a); k < Math.min(Math.ceil(b), from); ++k) {
        parts.push([k, (Math.min(b, k + 1) - Math.max(a, k)) * to / from]);
      }
      return parts;
    });
    const xs = spans(want.width, got.width);
    const ys = spans(want.height, got.height);
    let close = 0;
    for (let y = 0; y < got.height; ++y) {
      for (let x = 0; x < got.width; ++x) {
        const sum = [0, 0, 0];
        for (const [sy, wy] of ys[y]) {
          for (const [sx, wx] of xs[x]) {
            const at = (sy * want.width + sx) * 4;
            for (let c = 0; c < 3; ++c) sum[c] += want.data[at + c] * wx * wy;
          }
        }
        const at = (y * got.width + x) * 4;
        if ([0, 1, 2].every((c) => Math.abs(got.data[at + c] - sum[c]) <= 48)) ++close;
      }
    }
    return close / (got.width * got.height);
  }, [shown.toString('base64'), headlessPng.toString('base64'), cut]);
}

for (const viewport of [{width: 390, height: 844}, {width: 844, height: 390}]) {
  describe(`a phone at ${viewport.width}x${viewport.height} with touch only`, () => {
    let page;
    let context;
    let errors;
    const Tap = (name) => Then(page, () => page.getByRole('button', {name, exact: true}).tap());
    // A finger across the middle of the picture, by `dx` CSS pixels, in ten moves.
    const Swipe = (dx) => Then(page, async () => {
      const box = await page.locator('#screen').boundingBox();
      const x = box.x + box.width / 2 - dx / 2;
      const y = box.y + box.height / 2;
      const cdp = await context.newCDPSession(page);
      const touch = (type, at) => cdp.send('Input.dispatchTouchEvent',
                                           {type, touchPoints: at ? [{x: at, y}] : []});
      await touch('touchStart', x);
      for (let step = 1; step <= 10; ++step) await touch('touchMove', x + dx * step / 10);
      await touch('touchEnd', null);
      await cdp.detach();
      // A tap at once after a swipe is lost in the emulated touch screen: Chromium then sends no
      // click at all. A person's next tap comes later.
      await page.waitForTimeout(500);
    });

    before(async () => {
      ({context, page, errors} = await Open(
           {viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true}));
    });
    after(async () => {
      if (context) await context.close();
    });

    it('shows the on-screen keys, thumb-sized, and reads the issue through them and swipes',
       async () => {
      for (const name of ['1', '7']) {
        const box = await page.getByRole('button', {name, exact: true}).boundingBox();
        assert.ok(box.width >= 44 && box.height >= 44, `${name} is ${box.width}x${box.height}`);
      }
      await Tap('4');
      await ExpectHeadless(page, '4');
      for (const name of ['Up', 'Down', 'Left', 'Right', 'Enter', 'Esc']) {
        const box = await page.getByRole('button', {name, exact: true}).boundingBox();
        assert.ok(box && box.width >= 44 && box.height >= 44, `${name}: ${JSON.stringify(box)}`);
      }
      const rect = await support.ExpectFilledFourByThree(page);
      if (viewport.width < viewport.height) {
        assert.ok(rect.width >= 0.95 * viewport.width, `the picture is ${rect.width} wide`);
      }
      // Upright, a line says that the issue reads better sideways, until it is dismissed.
      const hint = page.getByText('reads better with the phone turned sideways');
      assert.equal(await hint.isVisible(), viewport.width < viewport.height);
      if (viewport.width < viewport.height) {
        await page.getByRole('button', {name: 'Dismiss the hint'}).tap();
        assert.ok(await hint.isHidden());
      }
      await Tap('Down');
      await Tap('Down');
      await Tap('Enter');
      await ExpectHeadless(page, '4 Down Down Enter');
      await Tap('Right');
      await ExpectHeadless(page, '4 Down Down Enter Right');
      await Swipe(+120);
      await ExpectHeadless(page, '4 Down Down Enter Right Left');
      await Swipe(-120);
      await ExpectHeadless(page, '4 Down Down Enter Right Left Right');
      await Tap('Esc');
      await ExpectHeadless(page, '4 Down Down Enter Right Left Right Esc');
      await Tap('Esc');
      await page.waitForFunction(() => Module.readerState.exitCode !== null, null,
                                 {timeout: 30000});
      await ExpectHeadless(page, '4 Down Down Enter Right Left Right Esc Esc', 0);
    });

    it('offers to read again, and that gives the prompt', async () => {
      await page.getByRole('button', {name: 'Read again'}).tap();
      await page.waitForFunction(() => Module.readerState && Module.readerState.waitingForKey &&
                                       Module.readerState.exitCode === null);
      await ExpectHeadless(page, '');
      assert.deepEqual(errors, []);
    });

    it('opens a title tapped on the menu, turns pages by taps, and says what it shows',
       async () => {
      const Label = () => page.getAttribute('#screen', 'aria-label');
      const KeyLine = () => page.textContent('#keys');
      const Screen = async () => (await State(page)).screen;
      // A tap at a point of the mode's pixels, in the CSS pixels of the picture as shown.
      const TapAt = async (x, y) => {
        // At the point, whatever lies over the picture there: the text over it passes a tap on.
        const box = await page.locator('#screen').boundingBox();
        await page.touchscreen.tap(box.x + x * box.width / 640, box.y + y * box.height / 480);
      };
      const Settled = (screen, article, pageNumber) =>
          support.WaitSettled(page, screen, article, pageNumber);

      await Tap('4');
      await Settled('menu', 0, 0);
      const menu = await Screen();
      assert.equal(menu.titles.length, 35);
      assert.equal(await Label(), `The menu of the issue, 35 titles; selected: ${menu.title}`);
      assert.match(await KeyLine(), /tap on a title/);

      // A title of the second column, which takes Right and Up from the first title.
      const article = 14;
      const [x, y, width, height] = menu.titles[article];
      await TapAt(x + width / 2, y + height / 2);
      await Settled('article', article, 1);
      await ExpectHeadless(page, `4${' Down'.repeat(article)} Enter`);
      const opened = await Screen();
      assert.equal(await Label(), `The article "${opened.title}", page 1 of ${opened.pages}`);
      assert.match(await KeyLine(), /last or next page/);
      assert.ok(opened.pages >= 2, `article ${article} has ${opened.pages} pages`);

      // The middle third turns nothing; the right third the next page, the left the last.
      const {keyWaits} = await State(page);
      await TapAt(320, 240);
      await page.waitForTimeout(300);
      assert.equal((await State(page)).keyWaits, keyWaits, 'a tap in the middle pressed a key');
      await TapAt(600, 240);
      await Settled('article', article, 2);
      await ExpectHeadless(page, `4${' Down'.repeat(article)} Enter Right`);
      assert.equal(await Label(), `The article "${opened.title}", page 2 of ${opened.pages}`);
      await TapAt(40, 240);
      await Settled('article', article, 1);
      await ExpectHeadless(page, `4${' Down'.repeat(article)} Enter Right Left`);

      await Tap('Esc');
      await Settled('menu', article, 0);
      assert.equal(await Label(), `The menu of the issue, 35 titles; selected: ${opened.title}`);
      assert.deepEqual(errors, []);
    });
  });
}

// Every button shown on the page must be whole in the viewport, unclipped by the boxes around
// it and uncovered, at least 44 CSS pixels each way, the size a finger finds, and in the Tab
// order as drawn.
async function ExpectControlsInReach(page, what) {
  const problems = await page.evaluate(() => {
    const found = [];
    const shown = [];
    for (const button of document.querySelectorAll('button')) {
      // The menu's titles over the picture are the picture's own labels, whatever their size.
      if (button.closest('#text-layer')) continue;
      const box = button.getBoundingClientRect();
      if (box.width === 0 || getComputedStyle(button).visibility === 'hidden') continue;
      const name = button.textContent.trim() || button.getAttribute('aria-label');
      if (box.width < 44 || box.height < 44) found.push(`${name} is ${box.width}x${box.height}`);
      const clip = {left: 0, top: 0, right: innerWidth, bottom: innerHeight};
      for (let up = button.parentElement; up; up = up.parentElement) {
        if (getComputedStyle(up).overflow === 'visible') continue;
        const around = up.getBoundingClientRect();
        clip.left = Math.max(clip.left, around.left);
        clip.top = Math.max(clip.top, around.top);
        clip.right = Math.min(clip.right, around.right);
        clip.bottom = Math.min(clip.bottom, around.bottom);
      }
      if (box.left < clip.left - 0.5 || box.top < clip.top - 0.5 ||
          box.right > clip.right + 0.5 || box.bottom > clip.bottom + 0.5) {
        found.push(`${name} is cut: ${JSON.stringify(box)} in ${JSON.stringify(clip)}`);
      }
      const atCentre = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
      if (!button.contains(atCentre)) found.push(`${name} is covered`);
      shown.push({name, top: Math.round(box.top), left: box.left});
    }
    // Tab goes through them as they are read: row by row, each from the left.
    const read = [...shown].sort((a, b) => a.top - b.top || a.left - b.left);
    if (read.some((button, i) => button !== shown[i])) {
      found.push(`Tab goes ${shown.map((b) => b.name).join(', ')}; ` +
                 `they read ${read.map((b) => b.name).join(', ')}`);
    }
    return found;
  });
  assert.deepEqual(problems, [], what);
}

describe('a phone held sideways in a browser tab, and a tablet, with touch only', () => {
  // Each step of the visit at the next size; every screen checked at them all.
  const kSizes = [[568, 280], [640, 300], [740, 320], [800, 280], [844, 390], [1024, 768],
                  [390, 844]];
  it('keeps every control in reach at every size and reads the issue by touch', async () => {
    const [width, height] = kSizes[0];
    const {context, page, errors} = await Open(
        {viewport: {width, height}, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
    try {
      const Tap = (name) => Then(page, () => page.getByRole('button', {name, exact: true}).tap());
      let step = 0;
      const EverySize = async (screen) => {
        for (const [width, height] of kSizes) {
          await page.setViewportSize({width, height});
          await ExpectControlsInReach(page, `${screen} at ${width}x${height}`);
        }
        const [width, height] = kSizes[step++ % kSizes.length];
        await page.setViewportSize({width, height});
        // The picture is placed for the new size by a resize observer, at the page's next
        // frame: a tap aimed at it before then would land where it stood.
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(
            () => requestAnimationFrame(done))));
      };
      await EverySize('the prompt');
      await Tap('4');
      await ExpectHeadless(page, '4');
      await EverySize('the menu');
      const article = 14;
      const {titles} = (await State(page)).screen;
      const [x, y, w, h] = titles[article];
      const box = await page.locator('#screen').boundingBox();
      // The tap gives the reader a Down for each title before it, then Enter.
      await page.touchscreen.tap(box.x + (x + w / 2) * box.width / 640,
                                 box.y + (y + h / 2) * box.height / 480);
      await page.waitForFunction(() => Module.readerState.waitingForKey &&
                                       Module.readerState.screen.screen === 'article', null,
                                 {timeout: 15000});
      const opened = `4${' Down'.repeat(article)} Enter`;
      await ExpectHeadless(page, opened);
      await EverySize('an article');
      await Then(page, async () => {
        const box = await page.locator('#screen').boundingBox();
        const cdp = await context.newCDPSession(page);
        const at = {x: box.x + box.width / 2 + 60, y: box.y + box.height / 2};
        const touch = (type, dx) => cdp.send('Input.dispatchTouchEvent',
                                              {type, touchPoints: dx === null ? [] : [{x: at.x + dx, y: at.y}]});
        await touch('touchStart', 0);
        for (let move = 1; move <= 10; ++move) await touch('touchMove', -12 * move);
        await touch('touchEnd', null);
        await cdp.detach();
        await page.waitForTimeout(500);
      });
      await ExpectHeadless(page, `${opened} Right`);
      await Tap('Esc');
      await ExpectHeadless(page, `${opened} Right Esc`);
      await Tap('Esc');
      await page.waitForFunction(() => Module.readerState.exitCode !== null, null, {timeout: 30000});
      await ExpectHeadless(page, `${opened} Right Esc Esc`, 0);
      await EverySize('the farewell');
      await page.getByRole('button', {name: 'Read again'}).tap();
      await page.waitForFunction(() => Module.readerState && Module.readerState.waitingForKey &&
                                       Module.readerState.exitCode === null);
      await ExpectHeadless(page, '');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('windows of any size, and fullscreen', () => {
  const kCases = [
    {width: 700, height: 420, fullscreen: false},
    {width: 1280, height: 720, fullscreen: false},
    {width: 1366, height: 768, fullscreen: true},
    {width: 1024, height: 768, fullscreen: false},
    {width: 1024, height: 768, fullscreen: true},
    {width: 1600, height: 1200, fullscreen: true},
  ];
  for (const {width, height, fullscreen} of kCases) {
    it(`fills ${width}x${height}${fullscreen ? ' fullscreen' : ''} with a sharp 4:3 picture`,
       async () => {
         const {context, page, errors} = await Open({viewport: {width, height}});
         try {
           if (fullscreen) {
             await page.getByRole('button', {name: 'Fullscreen'}).click();
             await page.waitForFunction(() => document.fullscreenElement !== null);
             await page.focus('#screen');
           }
           await Then(page, () => page.keyboard.press('Digit4'));
           const menu = await ExpectHeadless(page, '4');
           const rect = await support.ExpectFilledFourByThree(page);
           assert.ok(rect.share >= 0.9, `the picture takes ${rect.share} of what it could`);
           // In fullscreen the controls take nothing: the whole height.
           if (fullscreen) assert.ok(Math.abs(rect.height - height) <= 1, `${rect.height} high`);
           const share = await ShownLikeHeadless(page, menu.shot);
           console.log(`# ${width}x${height}: ${rect.width}x${rect.height}, ` +
                       `${(share * 100).toFixed(2)}% of pixels as the headless shot filtered`);
           assert.ok(share >= 0.99, `${share} of the pixels match`);
           assert.deepEqual(errors, []);
         } finally {
           await context.close();
         }
       });
  }
});
