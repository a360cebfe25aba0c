// The screen's words as text in Chromium: the menu's titles as buttons and its headings as
// headings, an article's page as lines to select, copy and find, and all of it in the
// accessibility tree in the order it is read; the address naming the screen, and a link to a
// page walked to at once. The reference for a page's lines is the archive
// edition's text file of the article, which the packer writes from the same data.
//
//   node tests/web/text_test.js --site <build>/web/site --mag <build>/src/reader/mag
//        --module <build>/LANTERN.MOD
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {after, before, describe, it} = require('node:test');

const support = require('./support');

const {chromiumPath, site, mag, modulePath} = support.Setup();

// A title of the menu's second column, opened from its button.
const kArticle = 14;
// The address's name of an article: its title in small letters, words joined by dashes.
const Slug = (title) => title.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '');

describe('the screen as text in Chromium', () => {
  const session = support.BrowserSession(site, chromiumPath);
  let context;
  let page;
  const errors = [];

  before(async () => {
    context = await session.browser.newContext({viewport: {width: 1366, height: 768}});
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin: session.server.url});
    page = await context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(session.server.url);
    await page.waitForFunction(() => window.Module && Module.readerState &&
                                     Module.readerState.waitingForKey);
  });
  after(async () => {
    if (context) await context.close();
  });

  const Settled = (screen, article, pageNumber) =>
      support.WaitSettled(page, screen, article, pageNumber);
  const Screen = () => page.evaluate(() => Module.readerState.screen);
  const layer = () => page.locator('#text-layer');

  it('lays the menu out as ten headings and 35 titles that open their article', async () => {
    await page.keyboard.press('Digit4');
    await Settled('menu', 0, 0);
    const menu = await Screen();
    assert.equal(await layer().getByRole('heading').count(), 10);
    const titles = layer().getByRole('button');
    assert.equal(await titles.count(), 35);
    // The tree holds them all, headings and titles, in the menu's own order of reading.
    const tree = await layer().ariaSnapshot();
    assert.equal((tree.match(/\bheading "/g) || []).length, 10, tree);
    assert.equal((tree.match(/\bbutton "/g) || []).length, 35, tree);
    assert.ok(tree.indexOf(menu.titleTexts[0]) < tree.indexOf(menu.titleTexts[1]), tree);
    // Each title's button stands on its title in the picture.
    const box = await page.locator('#screen').boundingBox();
    const button = titles.filter({hasText: menu.titleTexts[kArticle]}).first();
    const place = await button.boundingBox();
    const [x, y, width, height] = menu.titles[kArticle];
    for (const [got, want] of [[place.x, box.x + x * box.width / 640],
                               [place.y, box.y + y * box.height / 480],
                               [place.width, width * box.width / 640],
                               [place.height, height * box.height / 480]]) {
      assert.ok(Math.abs(got - want) <= 1, `the button at ${JSON.stringify(place)}`);
    }
    assert.match(await page.textContent('#said'), /menu/);
    await support.ExpectAccessible(page, 'the menu and its titles');

    await button.focus();
    await page.keyboard.press('Enter');
    await Settled('article', kArticle, 1);
    const reference = support.RunHeadless(mag, modulePath, `4${' Down'.repeat(kArticle)} Enter`);
    assert.equal(await support.ScreenDifference(page, reference.shot), null);
  });

  it('gives the page\'s lines to a selection, to Copy and to Find, and reads them in order',
     async () => {
       await page.keyboard.press('ArrowRight');
       await Settled('article', kArticle, 2);
       const on = await Screen();
       const name = fs.readdirSync(path.join(site, 'archive', 'text'))
                        .find((file) => file.startsWith(`${String(kArticle).padStart(2, '0')}-`));
       const text = fs.readFileSync(path.join(site, 'archive', 'text', name), 'utf8');
       // The screen shows a line's first 80 characters.
       const want = text.split(/\r?\n/).slice(16, 32).map((line) => Array.from(line).slice(0, 80).join(''));
       const lines = layer().locator('.line');
       assert.equal(await lines.count(), 16);
       assert.equal(await page.textContent('#said'), `${on.title}, page 2 of ${on.pages}`);

       // The third line, selected with the mouse from its first cell past its last, then copied.
       const third = await lines.nth(2).boundingBox();
       const box = await page.locator('#screen').boundingBox();
       await page.mouse.move(box.x + 1, third.y + third.height / 2);
       await page.mouse.down();
       await page.mouse.move(box.x + box.width - 1, third.y + third.height / 2, {steps: 5});
       await page.mouse.up();
       await page.keyboard.press('Control+C');
       assert.equal(await page.evaluate(() => navigator.clipboard.readText()), want[2]);
       assert.equal((await Screen()).page, 2, 'the selection turned the page');

       // Find finds a word of the page in the layer.
       const word = want.join(' ').match(/[A-Za-z]{6,}/)[0];
       const found = await page.evaluate((word) => {
         getSelection().removeAllRanges();
         return window.find(word) &&
                document.getElementById('text-layer').contains(getSelection().anchorNode);
       }, word);
       assert.ok(found, `window.find("${word}")`);

       // The tree reads the 16 lines top to bottom.
       const tree = await layer().ariaSnapshot();
       let at = 0;
       for (const line of want.map((l) => l.replace(/\s+/g, ' ').trim()).filter((l) => l)) {
         const next = tree.indexOf(line.slice(0, 30), at);
         assert.ok(next >= at, `"${line}" is not in the tree after place ${at}:\n${tree}`);
         at = next;
       }
       await support.ExpectAccessible(page, 'an article\'s text');

       // A double-click on a word in the page's right third selects the word and turns nothing;
       // a click there turns the page, once the time for a second click is out.
       const starts = /(?<![A-Za-z])[A-Za-z]{4,}/g;
       const [row, there] = want.map((l, r) => [r, [...l.matchAll(starts)].find((m) => m.index >= 56)])
                                .find(([, m]) => m);
       const cell = await lines.nth(row).boundingBox();
       const point = {x: box.x + (there.index + 1.5) * box.width / 80, y: cell.y + cell.height / 2};
       await page.mouse.dblclick(point.x, point.y);
       await page.waitForTimeout(800);
       assert.equal((await page.evaluate(() => String(getSelection()))).trim(), there[0]);
       assert.equal((await Screen()).page, 2, 'the double-click turned the page');
       await page.mouse.click(point.x, point.y);
       await Settled('article', kArticle, 3);
       await page.keyboard.press('ArrowLeft');
       await Settled('article', kArticle, 2);
       assert.deepEqual(errors, []);
     });

  it('names the screen in the address as the reader moves', async () => {
    const Named = async () => {
      const on = await Screen();
      return on.screen === 'article' ? `#${Slug(on.title)}/${on.page}` : '';
    };
    const Hash = () => page.evaluate(() => location.hash);
    assert.equal(await Hash(), await Named());
    for (const [key, article, pageNumber] of [
      ['ArrowLeft', kArticle, 1], ['ArrowDown', kArticle + 1, 1], ['Escape', kArticle + 1, 0]]) {
      await page.keyboard.press(key);
      await Settled(pageNumber ? 'article' : 'menu', article, pageNumber);
      assert.equal(await Hash(), await Named(), `after ${key}`);
    }
  });

  // A fresh page opened at an address, its port digit pressed.
  async function Opened(hash) {
    const fresh = await context.newPage();
    fresh.on('pageerror', (error) => errors.push(error.message));
    await fresh.goto(session.server.url + hash);
    await fresh.waitForFunction(() => window.Module && Module.readerState &&
                                      Module.readerState.waitingForKey);
    await fresh.keyboard.press('Digit4');
    return fresh;
  }

  it('walks a link to its article and page at once, and a wrong name to the menu', async () => {
    const menu = await page.evaluate(() => Module.readerState.screen);
    await page.close();
    page = await Opened(`#${Slug(menu.titleTexts[kArticle])}/3`);
    const start = Date.now();
    await Settled('article', kArticle, 3);
    const took = Date.now() - start;
    console.log(`# page 3 of a link shown ${took} ms after the port's digit`);
    assert.ok(took < 2000, `${took} ms`);
    const reference = support.RunHeadless(
        mag, modulePath, `4${' Down'.repeat(kArticle)} Enter Right Right`);
    assert.equal(await support.ScreenDifference(page, reference.shot), null);
    await page.close();

    page = await Opened('#no-such-article/2');
    await Settled('menu', 0, 0);
    assert.match(await page.textContent('#status'), /no-such-article.*menu/);
    assert.deepEqual(errors, []);
  });

  it('offers to go on where the last visit left, and copies the link to a place', async () => {
    const menu = await page.evaluate(() => Module.readerState.screen);
    await page.close();
    page = await context.newPage();
    await page.goto(session.server.url);
    const offer = page.getByRole('button', {name: `Go on at ${menu.titleTexts[kArticle]}, page 3`});
    await offer.click();
    await page.keyboard.press('Digit4');
    await Settled('article', kArticle, 3);
    await page.getByRole('button', {name: 'Copy link'}).click();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
                 `${session.server.url}#${Slug(menu.titleTexts[kArticle])}/3`);
    await page.close();

    // Where the browser refuses storage nothing is offered, and the reading goes on as ever;
    // a wrong address's notice goes with the menu.
    const refusing = await session.browser.newContext();
    try {
      await refusing.addInitScript(() => Object.defineProperty(window, 'localStorage', {
        get: () => { throw new DOMException('refused', 'SecurityError'); },
      }));
      page = await refusing.newPage();
      page.on('pageerror', (error) => errors.push(error.message));
      await page.goto(`${session.server.url}#no-such-article`);
      await page.waitForFunction(() => window.Module && Module.readerState &&
                                       Module.readerState.waitingForKey);
      assert.ok(await page.locator('#go-on').isHidden());
      await page.keyboard.press('Digit4');
      await Settled('menu', 0, 0);
      await page.keyboard.press('Enter');
      await Settled('article', 0, 1);
      assert.ok(await page.locator('#status').isHidden(), 'the wrong name\'s notice stays');
      assert.deepEqual(errors, []);
    } finally {
      await refusing.close();
    }
  });
});
