// The page while it loads, when it cannot, and while it is hidden: what a person sees on a slow
// connection (keys pressed meanwhile are kept), when a file is missing, WebAssembly or
// JavaScript is off, and when the tab goes to the background during the end sequence. Prints
// the bytes the page takes over the wire with and without compression, and the time to the
// first frame on a throttled connection.
//
//   node tests/web/loading_test.js --site <build>/web/site --mag <build>/src/reader/mag
//        --module <build>/LANTERN.MOD
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {describe, it} = require('node:test');

const support = require('./support');

const {chromiumPath, site, mag, modulePath} = support.Setup();

// A connection of 150 ms and 1.6 Mbit/s each way.
const kSlow = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
               uploadThroughput: 1.6e6 / 8};

const session = support.BrowserSession(site, chromiumPath);

// The site's name for one of the program's files: its content's hash in it.
function SiteName(file) {
  const [base, extension] = file.split('.');
  return new RegExp(`/?${base}\\.[0-9a-f]{16}\\.${extension}$`);
}

async function InContext(options, body) {
  const context = await session.browser.newContext(options);
  try {
    await body(await context.newPage(), context);
  } finally {
    await context.close();
  }
}

// Loads the page over `conditions` and presses 4, while it loads on a throttled connection;
// the bytes over the wire and the time to the first frame.
async function Visit(page, context, conditions, headers) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  if (conditions) await cdp.send('Network.emulateNetworkConditions', conditions);
  if (headers) await cdp.send('Network.setExtraHTTPHeaders', {headers});
  let bytes = 0;
  cdp.on('Network.loadingFinished', (event) => bytes += event.encodedDataLength);
  await page.goto(session.server.url);
  if (conditions) {
    await page.getByRole('status').filter({hasText: 'Loading'}).waitFor();
  } else {
    await page.waitForFunction(() => window.Module && Module.readerState &&
                                     Module.readerState.waitingForKey);
  }
  await page.keyboard.press('Digit4');
  await page.waitForFunction(() => window.Module && Module.readerState &&
                                   Module.readerState.keyWaits >= 2, null, {timeout: 30000});
  const firstFrameMs = await page.evaluate(() => Module.readerState.firstFrameMs);
  return {bytes, firstFrameMs};
}

describe('loading', () => {
  it('keeps a port digit pressed on a slow connection and is served compressed', async () => {
    let slow;
    await InContext({}, async (page, context) => {
      slow = await Visit(page, context, kSlow, null);
      const reference = support.RunHeadless(mag, modulePath, '4');
      assert.equal(await support.ScreenDifference(page, reference.shot), null, 'the menu');
      assert.ok(await page.getByRole('status').isHidden(), 'the loading line is gone');
    });
    let plain;
    await InContext({}, async (page, context) => {
      plain = await Visit(page, context, null, {'Accept-Encoding': 'identity'});
    });
    let compressed;
    await InContext({}, async (page, context) => {
      compressed = await Visit(page, context, null, null);
    });
    console.log(`# bytes over the wire: ${compressed.bytes} compressed, ${plain.bytes} not`);
    console.log(`# time to the first frame at 150 ms and 1.6 Mbit/s: ` +
                `${slow.firstFrameMs.toFixed(0)} ms (the aim: within 1000 ms)`);
    assert.ok(compressed.bytes < 0.5 * plain.bytes, `${compressed.bytes} of ${plain.bytes}`);
  });
});

describe('the prompt first', () => {
  it('draws the prompt before the issue is there, and waits for it after the digit', async () => {
    await InContext({}, async (page) => {
      let release;
      const held = new Promise((resolve) => release = resolve);
      await page.route(SiteName('issue.data'), async (route) => {
        await held;
        await route.continue();
      });
      await page.goto(session.server.url);
      await page.waitForFunction(() => window.Module && Module.readerState &&
                                       Module.readerState.waitingForKey);
      await page.keyboard.press('Digit4');
      await page.waitForFunction(() => Module.readerState.waitingForFile === 'ISSUE.DAT');
      release();
      await page.waitForFunction(() => Module.readerState.keyWaits >= 2, null, {timeout: 15000});
      const menu = support.RunHeadless(mag, modulePath, '4');
      assert.equal(await support.ScreenDifference(page, menu.shot), null, 'the menu');
    });
  });
});

// The site made again into `folder` from the program, issue and icons of `from` (a built
// site) and the page's own files, `page.css` changed by `cssChange`: what a rebuild makes.
function MakeSite(from, folder, cssChange) {
  const inputs = fs.mkdtempSync(path.join(os.tmpdir(), 'mag-site-'));
  try {
    const page = path.join(inputs, 'page');
    fs.cpSync(path.join(__dirname, '..', '..', 'web'), page, {recursive: true});
    fs.appendFileSync(path.join(page, 'page.css'), cssChange);
    const take = (pattern, name) => {
      const [file] = fs.readdirSync(from).filter((entry) => pattern.test(entry));
      fs.copyFileSync(path.join(from, file), path.join(inputs, name));
    };
    take(SiteName('mag.js'), 'mag.js');
    take(SiteName('mag.wasm'), 'mag.wasm');
    take(SiteName('issue.data'), 'ISSUE.DAT');
    take(SiteName('pages.json'), 'pages.json');
    for (const size of [32, 192, 512]) take(SiteName(`icon-${size}.png`), `icon-${size}.png`);
    childProcess.execFileSync('cmake', [
      `-DPROGRAM=${inputs}`, `-DISSUE_FILE=${path.join(inputs, 'ISSUE.DAT')}`,
      `-DSEARCH_FILE=${path.join(inputs, 'pages.json')}`, `-DPAGE=${page}`, `-DICONS=${inputs}`,
      `-DSITE=${folder}`, '-P', path.join(page, 'make_site.cmake')]);
  } finally {
    fs.rmSync(inputs, {recursive: true, force: true});
  }
  return JSON.parse(/<script id="build"[^>]*>([^<]*)<\/script>/.exec(
      fs.readFileSync(path.join(folder, 'index.html'), 'utf8'))[1]);
}

describe('installed and offline', () => {
  it('reads offline after one visit, asks only for the page next time, and takes a new build whole',
     async () => {
       const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'mag-site-'));
       const build = MakeSite(site, folder, '');
       const server = await support.Serve(folder);
       const proxy = await support.CountingProxy(server.url);
       try {
         await InContext({}, async (page, context) => {
           const Prompt = () => page.waitForFunction(() => window.Module && Module.readerState &&
                                                          Module.readerState.waitingForKey);
           await page.goto(proxy.url);
           await Prompt();
           // Kept once the service worker holds the page.
           await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
                                      {timeout: 15000});
           const manifest = await page.evaluate(async () => {
             const response = await fetch(document.querySelector('link[rel=manifest]').href);
             return response.json();
           });
           assert.equal(manifest.background_color, '#000000');
           assert.ok(['standalone', 'fullscreen'].includes(manifest.display));
           assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ['192x192', '512x512']);

           // The same build again: the page and its worker may be asked after, nothing else.
           proxy.log.length = 0;
           await page.reload();
           await Prompt();
           console.log(`# asked on a second visit: ${JSON.stringify(proxy.log)}`);
           const asked = proxy.log.filter((entry) => entry.status !== 304);
           for (const entry of asked) {
             assert.ok(['/', '/sw.js'].includes(entry.path) && !entry.validated,
                       `asked again: ${JSON.stringify(entry)}`);
           }

           // Offline: the whole issue, to the farewell.
           await context.setOffline(true);
           await page.reload();
           await Prompt();
           await page.keyboard.press('Digit4');
           await page.waitForFunction(() => Module.readerState.keyWaits >= 2, null, {timeout: 15000});
           await page.keyboard.press('Escape');
           await page.waitForFunction(() => Module.readerState.exitCode === 0, null,
                                      {timeout: 30000});
           await context.setOffline(false);

           // A rebuild: the next visit is the new build's, file for file.
           const rebuilt = MakeSite(site, folder, '\n/* rebuilt */\n');
           assert.notEqual(rebuilt.build, build.build);
           proxy.log.length = 0;
           await page.reload();
           await Prompt();
           const shown = await page.evaluate(() => ({
             build: JSON.parse(document.getElementById('build').textContent).build,
             loaded: performance.getEntriesByType('resource').map((entry) => entry.name),
           }));
           assert.equal(shown.build, rebuilt.build);
           // The site now holds the new build alone: whatever the page loaded must be in it.
           const now = fs.readdirSync(folder);
           const stale = shown.loaded.map((url) => new URL(url).pathname.slice(1))
                             .filter((name) => !now.includes(name));
           assert.deepEqual(stale, [], 'files of the old build');
           const css = now.find((name) => SiteName('page.css').test(name));
           assert.ok(shown.loaded.some((url) => url.endsWith(`/${css}`)), 'the new style');
         });
       } finally {
         proxy.close();
         server.close();
         fs.rmSync(folder, {recursive: true, force: true});
       }
     });
});

describe('failing', () => {
  for (const file of ['issue.data', 'mag.wasm', 'mag.js']) {
    it(`says in an alert, within 2 s, that ${file} is missing`, async () => {
      await InContext({}, async (page) => {
        await page.route(SiteName(file), (route) => route.fulfill({status: 404, body: 'no'}));
        const start = Date.now();
        await page.goto(session.server.url);
        await page.getByRole('alert').filter({hasText: file}).waitFor({timeout: 2000});
        assert.ok(Date.now() - start < 2000);
        assert.doesNotMatch(await page.textContent('#keys'), /1.7/, 'the key line invites 1-7');
      });
    });
  }

  // The build wrote each file's size and hash into the page: a file that came otherwise is
  // named in the alert before the reader sees a byte of it, and the reading does not end in the
  // farewell or offer to read again.
  const kDamaged = [
    {file: 'issue.data', what: 'cut at half its size', body: (bytes) => bytes.subarray(0, bytes.length >> 1)},
    {file: 'issue.data', what: 'garbage of its size', body: (bytes) => Buffer.alloc(bytes.length, 0x55)},
    {file: 'mag.wasm', what: 'damaged', body: () => Buffer.from('\0asm damaged')},
  ];
  for (const {file, what, body} of kDamaged) {
    it(`names ${file} ${what} in an alert, and goes no further`, async () => {
      await InContext({}, async (page) => {
        const [whole] = fs.readdirSync(site).filter((name) => SiteName(file).test(name));
        const bytes = fs.readFileSync(path.join(site, whole));
        await page.route(SiteName(file), (route) => route.fulfill(
            {status: 200, contentType: 'application/octet-stream', body: body(bytes)}));
        await page.goto(session.server.url);
        await page.keyboard.press('Digit4');
        await page.getByRole('alert').filter({hasText: file}).filter({hasText: 'Reload'})
            .waitFor({timeout: 5000});
        await page.waitForTimeout(500);
        assert.ok(await page.locator('#again').isHidden(), 'Read again is offered');
        assert.equal(await page.evaluate(() => window.Module && Module.readerState ?
                                               Module.readerState.exitCode : null), null);
        assert.ok(await page.locator('#onscreen-keys').isHidden(), 'keys that do nothing');
      });
    });
  }

  it('says so when the browser runs no WebAssembly', async () => {
    await InContext({}, async (page) => {
      await page.addInitScript(() => delete window.WebAssembly);
      await page.goto(session.server.url);
      await page.getByRole('alert').filter({hasText: 'WebAssembly'}).waitFor({timeout: 2000});
    });
  });

  it('says that it needs JavaScript when that is off', async () => {
    await InContext({javaScriptEnabled: false}, async (page) => {
      await page.goto(session.server.url);
      const notice = page.locator('.notice');
      assert.ok(await notice.isVisible());
      assert.match(await notice.innerText(), /needs JavaScript/);
      assert.equal(await page.textContent('#keys'), '');
      assert.ok(await page.locator('#controls').isHidden(), 'buttons that do nothing');
    });
  });
});

describe('hiding', () => {
  // Headless Chromium shows every page, so the test hides it as the browser would: the
  // document says it is hidden, and says when that changes.
  const SetHidden = (page, hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
    Object.defineProperty(document, 'visibilityState',
                          {configurable: true, get: () => (hidden ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const Sample = (page) => page.evaluate(() => {
    const state = Module.readerState;
    return {
      frames: state.frames,
      exitCode: state.exitCode,
      volume: state.exitCode === null ? state.masterVolume() : null,
      sound: state.audioContext.state,
      time: state.audioContext.currentTime,
    };
  });

  it('stops the end sequence and its music together while hidden', async () => {
    await InContext({}, async (page) => {
      await page.goto(session.server.url);
      await page.waitForFunction(() => window.Module && Module.readerState &&
                                       Module.readerState.waitingForKey);
      await page.keyboard.press('Digit4');
      await page.waitForFunction(() => Module.readerState.keyWaits >= 2);
      await page.keyboard.press('Escape');
      await page.waitForTimeout(800);
      await SetHidden(page, true);
      await page.waitForTimeout(200);
      const hidden = await Sample(page);
      await page.waitForTimeout(2000);
      const still = await Sample(page);
      assert.equal(still.exitCode, null, 'the end sequence ended while hidden');
      assert.ok(still.frames - hidden.frames <= 1, `${still.frames - hidden.frames} frames ran`);
      assert.equal(still.volume, hidden.volume, 'the fade went on while hidden');
      assert.equal(still.sound, 'suspended');
      assert.ok(still.time - hidden.time < 0.1, `${still.time - hidden.time} s of music played`);
      await SetHidden(page, false);
      await page.waitForTimeout(300);
      const shown = await Sample(page);
      assert.equal(shown.sound, 'running');
      assert.ok(shown.frames > still.frames);
      await page.waitForFunction(() => Module.readerState.exitCode !== null, null,
                                 {timeout: 15000});
      const reference = support.RunHeadless(mag, modulePath, '4 Esc');
      assert.equal(await support.ScreenDifference(page, reference.shot), null, 'the farewell');
    });
  });
});
