// The archive edition beside the page (site/archive/, written by `mag-pack export`), as a
// visitor without JavaScript reads it: from the static server and straight from the file
// system, at a desktop's window and a phone's. Its text must be set in the issue's own font:
// 80 cells of 8 pixels and 16 lines of 16 at the font's own size, which no fallback font gives.
//
//   node tests/web/archive_test.js --site <build>/web/site --mag <build>/src/reader/mag
//        --module <build>/LANTERN.MOD
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const url = require('node:url');
const {describe, it} = require('node:test');

const support = require('./support');

const {chromiumPath, site} = support.Setup();

const session = support.BrowserSession(site, chromiumPath);

async function Open(address, viewport) {
  const context = await session.browser.newContext({javaScriptEnabled: false, viewport});
  const page = await context.newPage();
  const failed = [];
  page.on('requestfailed', (request) => failed.push(request.url()));
  page.on('response', (response) => {
    if (response.status() >= 400) failed.push(`${response.url()} (${response.status()})`);
  });
  await page.goto(address, {waitUntil: 'load'});
  return {context, page, failed};
}

const kDesktop = {width: 1366, height: 768};
const kPhone = {width: 390, height: 844};

describe('the archive edition', () => {
  const roots = {
    'the static server': () => session.server.url,
    'the file system': () => url.pathToFileURL(site).href + '/',
  };
  for (const [where, root] of Object.entries(roots)) {
    it(`is linked from the page and reads from ${where} without a script`, async () => {
      const {context, page, failed} = await Open(root() + 'index.html', kDesktop);
      await page.locator('#archive a').click();
      await page.waitForURL(/archive\/index\.html$/);
      assert.equal(await page.locator('main h2').count(), 10, 'the menu\'s ten headings');
      assert.equal(await page.locator('main li > a').count(), 35, 'a link for each title');

      await page.locator('main li > a').nth(27).click();
      await page.waitForLoadState('load');
      const pages = page.locator('pre.screen');
      assert.ok(await pages.count() > 1, 'the article\'s pages');
      const faces = await page.evaluate(() => [...document.fonts].map((f) => f.status));
      assert.deepEqual(faces, ['loaded'], 'the issue\'s font');
      const box = await pages.first().boundingBox();
      assert.deepEqual([box.width, box.height], [640, 256], 'the issue\'s font at 16 pixels');
      const picture = await page.locator('.spread img').first().boundingBox();
      assert.ok(picture.x >= box.x + box.width, 'the picture beside the text');
      assert.deepEqual(failed, [], 'every file the pages ask for');
      await context.close();
    });
  }

  it('fits a phone\'s width, the text above its picture', async () => {
    const {context, page, failed} = await Open(session.server.url + 'archive/index.html', kPhone);
    for (const address of ['archive/index.html', 'archive/30-moonlit-ascii-art.html']) {
      await page.goto(session.server.url + address, {waitUntil: 'load'});
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= kPhone.width, `${address}: ${width} pixels wide, scrolling sideways`);
    }
    const text = await page.locator('pre.screen').first().boundingBox();
    const picture = await page.locator('.spread img').first().boundingBox();
    assert.ok(text.x >= 0 && text.x + text.width <= kPhone.width, 'the 80 columns on the screen');
    assert.ok(Math.abs(text.height * 80 / 16 / 2 - text.width) < 1,
              'cells still half as wide as they are high');
    assert.ok(picture.y >= text.y + text.height, 'the picture below the text');
    assert.ok(picture.width <= kPhone.width);
    assert.deepEqual(failed, []);
    await context.close();
  });
});
