// The page around the reader: it hands the program its canvas and sizes the screen sharply,
// by whole factors of the mode's pixels in the display's own pixels, inside a 4:3 stage, in the
// window or fullscreen (F11, Alt+Enter or the button). The program (mag.js) does the rest.
var Module = (() => {
  'use strict';

  const kStageWidth = 640;
  const kStageHeight = 480;

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const keyLine = document.getElementById('keys');
  const fullscreenButton = document.getElementById('fullscreen');

  // The largest whole factor that fits; a window smaller than the screen itself gets it shrunk,
  // as no whole factor serves.
  function Factor(areaWidth, areaHeight) {
    const fit = Math.min(areaWidth / kStageWidth, areaHeight / kStageHeight);
    return fit >= 1 ? Math.floor(fit) : fit;
  }

  function Layout() {
    const ratio = window.devicePixelRatio || 1;
    const fullscreen = document.fullscreenElement === stage;
    const areaWidth = (fullscreen ? stage.clientWidth : document.documentElement.clientWidth);
    const areaHeight = fullscreen ? stage.clientHeight
                                  : document.documentElement.clientHeight - keyLine.offsetHeight;
    const factor = Factor(areaWidth * ratio, areaHeight * ratio);
    if (!fullscreen) {
      stage.style.width = `${kStageWidth * factor / ratio}px`;
      stage.style.height = `${kStageHeight * factor / ratio}px`;
    } else {
      stage.style.width = stage.style.height = '';
    }
    canvas.style.width = `${canvas.width * factor / ratio}px`;
    canvas.style.height = `${canvas.height * factor / ratio}px`;
  }

  function ToggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }

  fullscreenButton.addEventListener('click', () => {
    fullscreenButton.blur();  // or Enter and Space would press it again
    ToggleFullscreen();
  });
  window.addEventListener('resize', Layout);
  document.addEventListener('fullscreenchange', Layout);
  Layout();

  return {
    canvas: canvas,
    onScreenSize: Layout,
    toggleFullscreen: ToggleFullscreen,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };
})();
