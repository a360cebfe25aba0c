// The screen's words as text over the picture, the way a document viewer lays its text over a
// scanned page: on an article the page's lines, each character transparent in the cell where the
// reader draws its glyph, so that a selection highlights the picture's own letters, Copy gives
// them in Unicode and the browser's Find finds them; on the menu the headings as headings and the
// titles as buttons at their places, which open the article as a tap on it does. The layer shows
// what the reader last described, and the reader describes a screen once it is drawn.
window.MagTextLayer = (() => {
  'use strict';

  // The article's text stands on the panel from pixel row 128 on, 16 rows of 80 cells of 8 by 16
  // pixels, in the 640x480 mode.
  const kMode = {width: 640, height: 480};
  const kCell = {width: 8, height: 16};
  const kFirstLineY = 128;
  const kColumns = 80;

  const layer = document.getElementById('text-layer');
  const canvas = document.getElementById('screen');
  let tap = null;  // (x, y) in the mode's pixels: a tap on the picture there

  const Percent = (part, whole) => `${(100 * part) / whole}%`;

  // Where a rectangle of the mode's pixels stands in the layer, which covers the picture.
  function Place(element, x, y, width, height) {
    element.style.left = Percent(x, kMode.width);
    element.style.top = Percent(y, kMode.height);
    // A line's width is the stylesheet's: the panel's, before the stretch.
    if (width !== null) element.style.width = Percent(width, kMode.width);
    element.style.height = Percent(height, kMode.height);
  }

  // The layer over the canvas, its text a cell tall, and each line's characters stretched by the
  // web font's advance to the cell's width: any monospaced face then lands a character a cell.
  function Fit() {
    layer.style.left = canvas.style.left;
    layer.style.top = canvas.style.top;
    layer.style.width = canvas.style.width;
    layer.style.height = canvas.style.height;
    const height = parseFloat(canvas.style.height) || 0;
    const width = parseFloat(canvas.style.width) || 0;
    const fontPixels = (height * kCell.height) / kMode.height;
    layer.style.setProperty('--cell-height', `${fontPixels}px`);
    const lines = layer.querySelector('.lines');
    if (!lines || fontPixels === 0) return;
    const probe = document.createElement('span');
    probe.className = 'probe';
    probe.textContent = '0'.repeat(kColumns);
    lines.appendChild(probe);
    const advance = probe.getBoundingClientRect().width;
    probe.remove();
    const stretch = advance > 0 ? width / advance : 1;
    layer.style.setProperty('--cell-stretch', String(stretch));
  }
  new MutationObserver(Fit).observe(canvas, {attributes: true, attributeFilter: ['style']});

  function ArticleLayer(on) {
    const lines = document.createElement('div');
    lines.className = 'lines';
    lines.setAttribute('role', 'document');
    lines.setAttribute('aria-label', `${on.title}, page ${on.page} of ${on.pages}`);
    on.lines.forEach((text, row) => {
      const line = document.createElement('div');
      line.className = 'line';
      // An empty line still takes its row, for the reading order and for a selection over it.
      line.textContent = text.length > 0 ? text : ' ';
      Place(line, 0, kFirstLineY + row * kCell.height, null, kCell.height);
      lines.appendChild(line);
    });
    return lines;
  }

  // The labels in the order a reader of the screen meets them: column by column, top down. A
  // column begins at a heading's left edge; its titles stand indented under it.
  function MenuLayer(on) {
    const labels = [
      ...on.headings.map((rect, k) => ({rect, text: on.headingTexts[k], heading: true})),
      ...on.titles.map((rect, k) => ({rect, text: on.titleTexts[k], heading: false})),
    ];
    const Column = ({rect}) => Math.max(...on.headings.map(([x]) => x <= rect[0] ? x : -1));
    labels.sort((a, b) => Column(a) - Column(b) || a.rect[1] - b.rect[1]);
    const menu = document.createElement('nav');
    menu.className = 'menu';
    menu.setAttribute('aria-label', 'The issue\'s titles');
    for (const {rect, text, heading} of labels) {
      const label = document.createElement(heading ? 'h2' : 'button');
      label.className = 'label';
      label.textContent = text;
      if (!heading) {
        label.type = 'button';
        label.addEventListener('click', () => {
          if (tap) tap(rect[0] + rect[2] / 2, rect[1] + rect[3] / 2);
        });
      }
      Place(label, ...rect);
      menu.appendChild(label);
    }
    return menu;
  }

  return {
    // What the reader described, with the tap that reaches it; nothing (null) off the issue's
    // screens.
    Show(on, tapAt) {
      tap = tapAt;
      // The menu describes itself again at each move of the highlight; its labels stay, and
      // with them the focus on one.
      if (on && on.screen === 'menu' && layer.dataset.shows === 'menu') return;
      layer.dataset.shows = on ? on.screen : '';
      const focused = layer.contains(document.activeElement);
      const content = !on ? null
                    : on.screen === 'article' ? ArticleLayer(on)
                    : on.screen === 'menu' ? MenuLayer(on)
                    : null;
      layer.replaceChildren(...(content ? [content] : []));
      layer.hidden = !content;
      if (focused) canvas.focus({preventScroll: true});
      Fit();
    },
  };
})();
