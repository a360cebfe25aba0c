// What the browser tests stand on: the built page served from its plain folder by our own small
// web server, Debian's Chromium driven by Playwright, and the native reader run headless for the
// screens the page must show pixel for pixel.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, before} = require('node:test');

// The exit code that ctest counts as a skip (SKIP_RETURN_CODE in CMakeLists.txt).
const kSkip = 77;

function Option(name) {
  const at = process.argv.indexOf(`--${name}`);
  if (at < 0 || at + 1 >= process.argv.length) {
    throw new Error(`--${name} is missing`);
  }
  return process.argv[at + 1];
}

function FindChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    for (const folder of (process.env.PATH || '').split(path.delimiter)) {
      const candidate = path.join(folder, name);
      if (folder && fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// ./run --web's server (tools/serve_web) on a free port of 127.0.0.1.
async function Serve(folder) {
  const server = childProcess.spawn(
      'python3', [path.join(__dirname, '..', '..', 'tools', 'serve_web'), folder, '0'],
      {stdio: ['ignore', 'pipe', 'inherit']});
  const port = await new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const match = /port (\d+)/.exec(said);
      if (match) resolve(Number(match[1]));
    });
    server.on('exit', (code) => reject(new Error(`the web server ended (${code}): ${said}`)));
  });
  return {url: `http://127.0.0.1:${port}/`, close: () => server.kill()};
}

// A proxy in front of `url` that notes every request that reaches it, with the answer's status
// and whether the answer could have been a 304 (it named an ETag or a modification time).
async function CountingProxy(url) {
  const http = require('node:http');
  const target = new URL(url);
  const log = [];
  const proxy = http.createServer((request, response) => {
    const ahead = http.request({host: target.hostname, port: target.port, path: request.url,
                                method: request.method, headers: request.headers}, (answer) => {
      log.push({path: request.url, status: answer.statusCode,
                validated: 'etag' in answer.headers || 'last-modified' in answer.headers});
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
    ahead.on('error', () => response.destroy());
    request.pipe(ahead);
  });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${proxy.address().port}/`, log, close: () => proxy.close()};
}

async function LaunchChromium(executablePath) {
  const {chromium} = require('playwright-core');
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({executablePath, headless: true, args});
}

// The native reader, headless, with the same keys: its exit code, the screen as the run ends
// (PNG) and the last line of its trace.
function RunHeadless(mag, module, keys) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'mag-web-'));
  try {
    fs.copyFileSync(module, path.join(folder, 'LANTERN.MOD'));
    const result = childProcess.spawnSync(
        mag, ['--headless', '--keys', keys, '--trace', 'trace.jsonl', '--shot', 'exit:exit.png'],
        {cwd: folder, encoding: 'utf8'});
    const trace = fs.readFileSync(path.join(folder, 'trace.jsonl'), 'utf8').trim().split('\n');
    return {
      exitCode: result.status,
      shot: fs.readFileSync(path.join(folder, 'exit.png')),
      last: trace[trace.length - 1] ? JSON.parse(trace[trace.length - 1]) : null,
    };
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

// Colour n of a trace line's palette as the screen shows it: 6-bit components widened.
function ShownColour(traceLine, n) {
  const widen = (c) => (c << 2) | (c >> 4);
  const hex = traceLine.palette.substr(n * 6, 6);
  return [0, 1, 2].map((k) => widen(parseInt(hex.substr(k * 2, 2), 16)));
}

// What differs between the screen, in the mode's own pixels, and a PNG, decoded by the browser
// itself; null for nothing. The text mode's cursor blinks on each side's own clock, so its two
// scan lines (13 and 14 of one cell of 9x16) may differ.
function ScreenDifference(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                           {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const reference = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    reference.drawImage(bitmap, 0, 0);
    const want = reference.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const screen = Module.screenCanvas;
    if (screen.width !== bitmap.width || screen.height !== bitmap.height) {
      return `the screen is ${screen.width}x${screen.height}, ` +
             `the headless one ${bitmap.width}x${bitmap.height}`;
    }
    const got = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    let count = 0;
    let first = -1;
    const cells = new Set();
    for (let i = 0; i < got.length; i += 4) {
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2] ||
          got[i + 3] !== want[i + 3]) {
        if (count++ === 0) first = i;
        const x = (i / 4) % screen.width;
        const y = Math.floor(i / 4 / screen.width);
        cells.add(y % 16 === 13 || y % 16 === 14 ? `${Math.floor(x / 9)},${Math.floor(y / 16)}` : '');
      }
    }
    const blinkOnly = screen.width === 720 && screen.height === 400 && cells.size === 1 &&
                      !cells.has('');
    if (count === 0 || blinkOnly) return null;
    const rgb = (data) => `rgb(${data[first]}, ${data[first + 1]}, ${data[first + 2]})`;
    const pixel = first / 4;
    return `${count} pixels differ; the first, at (${pixel % screen.width}, ` +
           `${Math.floor(pixel / screen.width)}), is ${rgb(got)} where mag --headless has ${rgb(want)}`;
  }, png.toString('base64'));
}

// The screen's pixels in the mode's own size, RGBA row by row.
async function ScreenPixels(page) {
  const base64 = await page.evaluate(() => {
    const screen = Module.screenCanvas;
    const data = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// The screen must take the largest 4:3 rectangle of the page's free area (the stage), centred,
// drawn at the next whole factors of the mode at or above that size, with the page unscrolled;
// returns the rectangle in CSS pixels and the part of the viewport's own 4:3 rectangle it takes.
async function ExpectFilledFourByThree(page) {
  const got = await page.evaluate(() => {
    const stage = document.getElementById('stage').getBoundingClientRect();
    const shown = Module.canvas.getBoundingClientRect();
    const scrolls = document.documentElement.scrollHeight > innerHeight ||
                    document.documentElement.scrollWidth > innerWidth;
    return {
      stage: [stage.x, stage.y, stage.width, stage.height],
      shown: [shown.x, shown.y, shown.width, shown.height],
      canvas: [Module.canvas.width, Module.canvas.height],
      mode: [Module.screenCanvas.width, Module.screenCanvas.height],
      ratio: devicePixelRatio,
      viewport: [innerWidth, innerHeight],
      scrolls,
    };
  });
  const [sx, sy, sw, sh] = got.stage;
  const [x, y, w, h] = got.shown;
  const what = JSON.stringify(got);
  const near = (a, b) => Math.abs(a - b) <= 1;
  assert.ok(!got.scrolls, `the page scrolls: ${what}`);
  assert.ok(near(w * 3, h * 4) || near(w * 3 / 4, h), `not 4:3: ${what}`);
  assert.ok((near(w, sw) && h <= sh + 1) || (near(h, sh) && w <= sw + 1), `not filled: ${what}`);
  assert.ok(near(x - sx, (sw - w) / 2) && near(y - sy, (sh - h) / 2), `not centred: ${what}`);
  for (const axis of [0, 1]) {
    const factor = got.canvas[axis] / got.mode[axis];
    const device = got.shown[axis + 2] * got.ratio;
    assert.ok(Number.isInteger(factor) && got.canvas[axis] >= device - 1 &&
                  got.canvas[axis] - got.mode[axis] < device,
              `not the next whole factor: ${what}`);
  }
  const [vw, vh] = got.viewport;
  return {x, y, width: w, height: h, share: Math.min(w / Math.min(vw, vh * 4 / 3), 1)};
}

// axe-core's checks of the page as it stands: none may fail. `what` names the screen.
async function ExpectAccessible(page, what) {
  if (!await page.evaluate(() => 'axe' in window)) {
    await page.addScriptTag({path: require.resolve('axe-core/axe.min.js')});
  }
  const violations = await page.evaluate(async () => {
    const results = await axe.run(document, {resultTypes: ['violations']});
    return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  assert.deepEqual(violations, [], `axe-core on ${what}`);
}

// The page's folder served and a Chromium launched before a file's tests, both closed after
// them: `server` and `browser` of the object returned are there once the tests run.
function BrowserSession(site, chromiumPath) {
  const session = {server: null, browser: null};
  before(async () => {
    session.server = await Serve(site);
    session.browser = await LaunchChromium(chromiumPath);
  });
  after(async () => {
    if (session.browser) await session.browser.close();
    if (session.server) session.server.close();
  });
  return session;
}

// What every browser test starts from: the Chromium to drive (the test skips without one) and
// the command line's --site, --mag and --module.
function Setup() {
  const chromiumPath = FindChromium();
  if (!chromiumPath) {
    console.log('SKIP: no Chromium on PATH (tools/deps.sh installs Debian\'s)');
    process.exit(kSkip);
  }
  return {chromiumPath, site: Option('site'), mag: Option('mag'), modulePath: Option('module')};
}

// A page in a browser context of its own with `options`, `prepare(context)` done first (a
// route, say), opened at `url` and waited on until the reader waits for its first key; the page's
// errors are collected in `errors`.
async function OpenAtPrompt(browser, url, options, prepare = async () => {}) {
  const context = await browser.newContext(options);
  await prepare(context);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.readerState &&
                                   Module.readerState.waitingForKey);
  return {context, page, errors};
}

// Waits until the reader waits for a key on `screen` ('menu' or 'article') with `article`
// selected or open and, in an article, `pageNumber` shown (0 on the menu).
function WaitSettled(page, screen, article, pageNumber) {
  return page.waitForFunction(
      ([screen, article, pageNumber]) => {
        const state = Module.readerState;
        return state.waitingForKey && state.screen && state.screen.screen === screen &&
               state.screen.article === article && state.screen.page === pageNumber;
      }, [screen, article, pageNumber], {timeout: 15000});
}

module.exports = {
  kSkip, WaitSettled, OpenAtPrompt, Option, FindChromium, Setup, BrowserSession, Serve, CountingProxy, LaunchChromium, RunHeadless, ShownColour,
  ScreenDifference, ScreenPixels, ExpectFilledFourByThree, ExpectAccessible,
};
