// The search over the articles' pages in Chromium: the pages a word is on, listed; one chosen
// from the menu, from another article's page or from the prompt, walked to, with the word
// selected in the text over the picture and the screen as the native reader draws that page;
// the keys the search takes kept from the reader; a search file that fails to come said in a
// line. The reference for where a word is: the archive's text files, cut into the reader's
// pages of 16 lines of 80 characters.
//
//   node tests/web/search_test.js --site <build>/web/site --mag <build>/src/reader/mag
//        --module <build>/LANTERN.MOD
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {describe, it} = require('node:test');

const support = require('./support');

const {chromiumPath, site, mag, modulePath} = support.Setup();

// A word on one page of each of three articles, written with a capital there.
const kWord = 'poland';
const Slug = (title) => title.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '');

// Each article's pages as the reader cuts them, from the archive's text files.
const kPages = fs.readdirSync(path.join(site, 'archive', 'text')).sort().map((name) => {
  const lines = fs.readFileSync(path.join(site, 'archive', 'text', name), 'utf8').split(/\r?\n/)
                    .map((line) => Array.from(line).slice(0, 80).join(''));
  const pages = [];
  for (let at = 0; at < lines.length; at += 16) pages.push(lines.slice(at, at + 16));
  return pages;
});
// Where a word starts a word of a page: {article, page, shown}, `shown` as the page writes it.
function Where(word) {
  const found = [];
  kPages.forEach((pages, article) => pages.forEach((lines, p) => {
    const match = new RegExp(`(?<![\\p{L}\\p{N}])${word}`, 'iu').exec(lines.join('\n'));
    if (match) found.push({article, page: p + 1, shown: match[0]});
  }));
  return found;
}

describe('the search in Chromium', () => {
  const session = support.BrowserSession(site, chromiumPath);
  const where = Where(kWord);

  const Open = (prepare) => support.OpenAtPrompt(
      session.browser, session.server.url, {viewport: {width: 1366, height: 768}}, prepare);
  const Press = async (page, keys) => {
    for (const key of keys) await page.keyboard.press(key);
  };
  const Reader = (page) => page.evaluate(() => ({
    keyWaits: Module.readerState.keyWaits, screen: Module.readerState.screen,
  }));
  const Options = (page) => page.getByRole('listbox', {name: 'Pages found'}).getByRole('option');

  // Each way in: the keys from the menu to where the search opens (none: the prompt), the
  // screen settled there, how it is opened, and which of the pages found is chosen.
  const kCases = [
    {from: 'the menu', keys: [], at: ['menu', 0, 0], open: '/', choose: 1},
    {from: 'another article\'s second page',
     keys: [...Array(14).fill('ArrowDown'), 'Enter', 'ArrowRight'], at: ['article', 14, 2],
     open: 'Control+K', choose: 0},
    {from: 'the prompt, opened with the button', keys: null, at: null, open: 'button', choose: 2},
    // Two pages on in the article of the page chosen: the walk goes back by Left.
    {from: 'a later page of the same article',
     keys: [...Array(where[1].article).fill('ArrowDown'), 'Enter',
            ...Array(where[1].page + 1).fill('ArrowRight')],
     at: ['article', where[1].article, where[1].page + 2], open: '/', choose: 1},
  ];

  it(`finds "${kWord}" on a page of each of the three articles that hold it`, () => {
    assert.equal(new Set(where.map((found) => found.article)).size, 3, JSON.stringify(where));
  });

  for (const {from, keys, at, open, choose} of kCases) {
    it(`goes to a page found from ${from}, the word selected on it`, async () => {
      const {context, page, errors} = await Open();
      try {
        if (keys) {
          await page.keyboard.press('Digit4');
          await support.WaitSettled(page, 'menu', 0, 0);
          await Press(page, keys);
          await support.WaitSettled(page, ...at);
        }
        const before = await Reader(page);
        if (open === 'button') {
          await page.getByRole('button', {name: 'Search'}).click();
        } else {
          await page.keyboard.press(open);
        }
        const field = page.getByRole('combobox', {name: 'Words to find on the articles\' pages'});
        assert.ok(await field.evaluate((input) => input === document.activeElement));
        await field.pressSequentially(kWord);
        await page.waitForFunction(() => /found/.test(document.getElementById('search-said').textContent));
        assert.deepEqual(await Reader(page), before, 'the reader heard the search\'s keys');

        // Listed in the order, each once, as each holds the word once.
        const listed = await Options(page).evaluateAll((options) => options.map((option) => ({
          title: option.querySelector('.title').textContent,
          page: Number(/page (\d+)/.exec(option.querySelector('.where').textContent)[1]),
          marked: [...option.querySelectorAll('mark')].map((mark) => mark.textContent),
        })));
        assert.deepEqual(listed.map((found) => [found.page, found.marked]),
                         where.map((found) => [found.page, [found.shown]]));
        assert.equal(await page.textContent('#search-said'), `${where.length} pages found.`);

        for (let k = 0; k <= choose; ++k) await page.keyboard.press('ArrowDown');
        await page.keyboard.press('Enter');
        assert.ok(await page.locator('#search-box').isHidden());
        const wanted = where[choose];
        if (!keys) {
          assert.match(await page.textContent('#status'),
                       new RegExp(`port.*${listed[choose].title}, page ${wanted.page}`));
          await page.keyboard.press('Digit4');
        }
        await support.WaitSettled(page, 'article', wanted.article, wanted.page);
        const on = (await Reader(page)).screen;
        assert.equal(on.title, listed[choose].title);
        assert.equal(await page.evaluate(() => getSelection().toString()), wanted.shown);
        assert.ok(await page.evaluate(() => document.getElementById('text-layer')
                                                .contains(getSelection().anchorNode)));
        assert.equal(await page.evaluate(() => location.hash),
                     `#${Slug(on.title)}/${wanted.page}`);
        assert.ok(await page.evaluate(() => document.activeElement.id === 'screen'));
        // The search's file holds the page's lines as the reader draws them.
        const pages = JSON.parse(fs.readFileSync(path.join(site, 'archive', 'pages.json'), 'utf8'));
        const lines = on.lines.map((line) => line.trimEnd());
        while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
        assert.deepEqual(pages.articles[wanted.article].pages[wanted.page - 1], lines);
        const reference = support.RunHeadless(
            mag, modulePath,
            `4${' Down'.repeat(wanted.article)} Enter${' Right'.repeat(wanted.page - 1)}`);
        assert.equal(await support.ScreenDifference(page, reference.shot), null);
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }

  it('keeps / and Esc from the reader, takes / as text, and says what finds nothing',
     async () => {
       const {context, page, errors} = await Open();
       try {
         await page.keyboard.press('Digit4');
         await support.WaitSettled(page, 'menu', 0, 0);
         await Press(page, ['Enter', 'ArrowRight']);
         await support.WaitSettled(page, 'article', 0, 2);
         const before = await Reader(page);
         await page.keyboard.press('/');
         const box = page.getByRole('dialog', {name: 'Search the articles'});
         await page.keyboard.type('a/b');
         assert.equal(await page.inputValue('#search-field'), 'a/b');
         for (const [typed, said] of [['   ', /Type a word/], ['?!', /punctuation/],
                                      ['zzqx', /No page holds a word that starts with "zzqx"/]]) {
           await page.fill('#search-field', typed);
           assert.match(await page.textContent('#search-said'), said, `"${typed}"`);
           assert.equal(await Options(page).count(), 0, `"${typed}"`);
         }
         await page.fill('#search-field', kWord);
         const tree = await box.ariaSnapshot();
         assert.match(tree, /combobox "Words to find on the articles' pages"/, tree);
         assert.match(tree, /listbox "Pages found"/, tree);
         assert.equal((tree.match(/option "/g) || []).length, where.length, tree);
         assert.match(tree, /status: 3 pages found\./, tree);
         await support.ExpectAccessible(page, 'the search with the pages found');

         await page.keyboard.press('Escape');
         assert.ok(await box.isHidden());
         assert.ok(await page.evaluate(() => document.activeElement.id === 'screen'));
         await page.waitForTimeout(500);
         assert.deepEqual(await Reader(page), before, 'the reader heard the search\'s keys');
         assert.deepEqual(errors, []);
       } finally {
         await context.close();
       }
     });

  it('says in a line that the search file did not come, and the reading goes on', async () => {
    const {context, page, errors} = await Open((context) => context.route(
        /\/pages\.[0-9a-f]{16}\.json$/, (route) => route.fulfill({status: 404, body: 'no'})));
    try {
      await page.keyboard.press('/');
      await page.waitForFunction(() => /404/.test(document.getElementById('search-said').textContent));
      assert.match(await page.textContent('#search-said'), /^No search: pages\.json could not be/);
      await page.keyboard.press('Escape');
      await page.keyboard.press('Digit4');
      await support.WaitSettled(page, 'menu', 0, 0);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});
