// The search over every page of the articles: a field that `/` or Ctrl+K opens, as on a
// documentation site, or the side's Search button, with the pages found as a list under it. The
// texts are the archive's pages.json (the packer's, from the reader's own article table and page
// rule), fetched the first time the search opens. While the field is open the keys are its own:
// the reader hears none of them, nor the key that opened it, nor the Esc that closes it.
//
// A word is a run of letters and digits, compared case-insensitively; a word of the search finds
// every word of a page that starts with it ("lant" finds "Lantern" and "lanterns", not
// "slant"), and that start is what is marked.
window.MagSearch = (() => {
  'use strict';

  const element = (id) => document.getElementById(id);
  const box = element('search-box');
  const field = element('search-field');
  const said = element('search-said');
  const list = element('search-results');

  const kMostShown = 50;
  const kMostWords = 8;
  const kLetter = '\\p{L}\\p{N}';

  let hooks = null;  // {load(), choose(found, words), closed()} from the page
  let articles = null;  // pages.json's articles, once loaded
  let loading = null;  // the promise of them while they come
  let found = [];  // the pages shown
  let active = -1;  // the one the arrow keys are on
  const taken = new Set();  // KeyboardEvent.codes held down that the search took

  // The search's words, in small letters, each once, the longest first so that the marks take
  // the most of a word that two of them start.
  function Words(text) {
    const words = (text.toLowerCase().match(new RegExp(`[${kLetter}]+`, 'gu')) || []);
    return [...new Set(words)].slice(0, kMostWords).sort((a, b) => b.length - a.length);
  }

  const Starts = (words) => new RegExp(`(?<![${kLetter}])(?:${words.join('|')})`, 'giu');
  const Count = (text, word) => (text.match(Starts([word])) || []).length;

  // Every page that holds a word of the search, ranked by a plain rule: pages that hold every
  // word first; then those with more occurrences of the words; then in the order, by
  // article and page. Each comes with the line that holds the most of the words (the first of
  // those).
  function Find(words) {
    const pages = [];
    articles.forEach((article, number) => article.pages.forEach((lines, p) => {
      const counts = words.map((word) => Count(lines.join('\n'), word));
      const occurrences = counts.reduce((sum, count) => sum + count, 0);
      if (occurrences === 0) return;
      const Held = (line) => words.filter((word) => Count(line, word) > 0).length;
      const line = lines.reduce((best, next) => Held(next) > Held(best) ? next : best);
      pages.push({article: number, page: p + 1, title: article.title, line,
                  every: counts.every((count) => count > 0), occurrences});
    }));
    return pages.sort((a, b) => b.every - a.every || b.occurrences - a.occurrences ||
                                a.article - b.article || a.page - b.page);
  }

  // A line with the words' starts in <mark>: its runs of spaces (the screen's layout) made one,
  // and what stands more than kLead characters before the first mark left out, so that the
  // marks show in a narrow list.
  const kLead = 30;
  function Marked(line, words) {
    let text = line.replace(/\s+/g, ' ').trim();
    const first = text.search(Starts(words));
    if (first > kLead) text = `…${text.slice(text.indexOf(' ', first - kLead) + 1)}`;
    const shown = document.createElement('span');
    shown.className = 'line';
    let at = 0;
    for (const match of text.matchAll(Starts(words))) {
      shown.append(text.slice(at, match.index));
      const mark = document.createElement('mark');
      mark.textContent = match[0];
      shown.append(mark);
      at = match.index + match[0].length;
    }
    shown.append(text.slice(at));
    return shown;
  }

  function Say(text) {
    if (said.textContent !== text) said.textContent = text;
  }

  function Activate(index) {
    const options = list.children;
    if (active >= 0 && options[active]) options[active].setAttribute('aria-selected', 'false');
    active = index;
    if (active < 0) {
      field.removeAttribute('aria-activedescendant');
      return;
    }
    options[active].setAttribute('aria-selected', 'true');
    field.setAttribute('aria-activedescendant', options[active].id);
    options[active].scrollIntoView({block: 'nearest'});
  }

  function Show() {
    const words = Words(field.value);
    found = [];
    active = -1;
    field.removeAttribute('aria-activedescendant');
    list.replaceChildren();
    field.setAttribute('aria-expanded', 'false');
    if (!articles) return;
    if (words.length === 0) {
      Say(field.value.trim() === ''
              ? `Type a word to find it on every page of the ${articles.length} articles.`
              : 'Type a word of letters or digits: spaces and punctuation find nothing.');
      return;
    }
    found = Find(words);
    if (found.length === 0) {
      Say(`No page holds a word that starts with "${words.join('" or "')}".`);
      return;
    }
    found.slice(0, kMostShown).forEach((page, n) => {
      const option = document.createElement('li');
      option.id = `search-result-${n}`;
      option.setAttribute('role', 'option');
      option.setAttribute('aria-selected', 'false');
      const title = document.createElement('span');
      title.className = 'title';
      title.textContent = page.title;
      const where = document.createElement('span');
      where.className = 'where';
      where.textContent = `, page ${page.page}: `;
      option.append(title, where, Marked(page.line, words));
      // A tap chooses; the field keeps the focus, for the keys.
      option.addEventListener('pointerdown', (event) => event.preventDefault());
      option.addEventListener('click', () => Choose(n));
      list.appendChild(option);
    });
    field.setAttribute('aria-expanded', 'true');
    const pages = found.length === 1 ? '1 page' : `${found.length} pages`;
    Say(found.length > kMostShown ? `${pages} found; the first ${kMostShown} are shown.`
                                  : `${pages} found.`);
  }

  function Choose(n) {
    const page = found[n];
    if (!page) return;
    const refused = hooks.choose(page, Words(field.value));
    if (refused) {
      Say(refused);
    } else {
      Close();
    }
  }

  function Load() {
    if (articles || loading) return;
    Say('Loading the articles\' text…');
    loading = hooks.load().then((bytes) => {
      const parsed = JSON.parse(new TextDecoder().decode(bytes));
      if (!parsed || !Array.isArray(parsed.articles)) throw new Error('it holds no articles');
      articles = parsed.articles;
      Show();
    }).catch((error) => {
      // Asked for again at the next opening.
      Say(`No search: ${error.message}`);
    }).finally(() => {
      loading = null;
    });
  }

  function Open() {
    if (!box.open) box.showModal();
    field.focus();
    field.select();
    Load();
  }

  function Close() {
    if (box.open) box.close();
  }
  box.addEventListener('close', () => hooks.closed());
  element('search-close').addEventListener('click', Close);
  field.addEventListener('input', Show);

  // The keys inside the field: the arrows walk the list, Enter chooses, Esc closes; every other
  // key is the field's own, `/` a character like any.
  const kInField = {
    ArrowDown: () => found.length && Activate(Math.min(active + 1, list.children.length - 1)),
    ArrowUp: () => found.length && Activate(Math.max(active - 1, 0)),
    Enter: () => Choose(Math.max(active, 0)),
    NumpadEnter: () => Choose(Math.max(active, 0)),
    Escape: Close,
  };
  const Opens = (event) =>
      (event.key === '/' && !event.ctrlKey && !event.altKey && !event.metaKey) ||
      ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'k');

  // Taken in the capture phase of the window, before the reader's listeners (on the window, in
  // the bubbling phase) and the page's own hear of it.
  addEventListener('keydown', (event) => {
    const inField = box.open && box.contains(event.target);
    if (inField && event.target === field && kInField[event.code]) {
      event.preventDefault();
      kInField[event.code]();
    } else if (Opens(event) && (!box.open || event.key !== '/')) {
      event.preventDefault();
      Open();
    } else if (!inField) {
      return;
    }
    event.stopPropagation();
    taken.add(event.code);
  }, true);
  addEventListener('keyup', (event) => {
    if (!taken.delete(event.code) && !(box.open && box.contains(event.target))) return;
    event.stopPropagation();
  }, true);

  return {
    // The page's part: load() gives pages.json's bytes; choose(page, words) goes to a page
    // found ({article, page, title}) and returns nothing, or what to say when it cannot;
    // closed() gives the focus back.
    Setup(pageHooks) {
      hooks = pageHooks;
      element('search').addEventListener('click', Open);
    },
    // Selects the first start of a word of `words` on the page the text layer shows, so that the
    // picture's own letters are highlighted there.
    Select(words) {
      for (const line of document.querySelectorAll('#text-layer .line')) {
        const text = line.firstChild;
        const match = text && Starts(words).exec(text.data);
        if (!match) continue;
        const range = document.createRange();
        range.setStart(text, match.index);
        range.setEnd(text, match.index + match[0].length);
        getSelection().removeAllRanges();
        getSelection().addRange(range);
        return;
      }
    },
  };
})();
