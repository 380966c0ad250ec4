// The picture, scaled as the window's "sharp" scaling does: blown up by the largest whole
// multiples that fit the stage's device pixels (the canvas holds that, drawn block by block),
// then fitted to its 4:3 rectangle by the browser's smooth scaling; every picture pixel comes
// out the same size to within a device pixel. When the multiples fill the rectangle exactly
// the canvas is shown pixel for pixel. The rule itself is the window's (game.fit).
import { game } from './bridge.js';

export const canvas = document.getElementById('screen');
// Both canvases are kept in plain memory (willReadFrequently): the picture changes a strip at a
// time and is read back by the tests, and a canvas the browser keeps on a graphics device
// costs it a copy there and back for each change (in WebKit without a graphics card a whole
// picture's putImageData was several times slower, and the title animation took much more CPU).
const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
const stage = document.getElementById('stage');
// The picture at its own size, as the program presents it; the canvas shows it blown up.
const picture = document.createElement('canvas');
picture.width = canvas.width;
picture.height = canvas.height;
const pictureContext = picture.getContext('2d', { alpha: false, willReadFrequently: true });

// The picture's place in device pixels, { x, y, width, height, wholeX, wholeY }; null before
// the first fit.
let placed = null;
export function currentFit() {
  return placed;
}

// Rows [firstRow, firstRow + rowCount) of a picture of width x height, as RGBA bytes.
export function present(bytes, width, height, firstRow, rowCount) {
  if (picture.width !== width || picture.height !== height) {
    picture.width = width;
    picture.height = height;
    pictureContext.putImageData(new ImageData(bytes, width, rowCount), 0, firstRow);
    fitScreen();
  } else {
    pictureContext.putImageData(new ImageData(bytes, width, rowCount), 0, firstRow);
    showRows(firstRow, rowCount);
  }
}

// The picture at its own size, as the program last presented it.
export function pictureNow() {
  return pictureContext.getImageData(0, 0, picture.width, picture.height);
}

function showRows(firstRow, rowCount) {
  const fit = placed;
  if (!fit) {
    return;
  }
  context.imageSmoothingEnabled = false;
  context.drawImage(picture, 0, firstRow, picture.width, rowCount,
    0, firstRow * fit.wholeY, picture.width * fit.wholeX, rowCount * fit.wholeY);
}

export function fitScreen() {
  if (!game.loaded()) {
    return;
  }
  const ratio = window.devicePixelRatio || 1;
  const box = stage.getBoundingClientRect();
  // The device pixels wholly inside the stage: a fraction would be cut off.
  const fit = game.fit(Math.floor(box.width * ratio), Math.floor(box.height * ratio), picture.width, picture.height);
  if (fit.width === 0) {
    return;
  }
  placed = fit;
  const width = picture.width * fit.wholeX;
  const height = picture.height * fit.wholeY;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  // Placed on the stage's device pixels by a transform, whose numbers are not rounded to the
  // layout's fractions of a pixel as a left or a width would be (an edge 0.02 px off lights a
  // column of the bar beside it).
  canvas.style.width = width + 'px';
  canvas.style.height = height + 'px';
  canvas.style.transformOrigin = '0 0';
  canvas.style.transform = `translate(${fit.x / ratio}px, ${fit.y / ratio}px) ` +
    `scale(${fit.width / ratio / width}, ${fit.height / ratio / height})`;
  canvas.style.imageRendering = width === fit.width && height === fit.height ? 'pixelated' : 'auto';
  showRows(0, picture.height);
}

window.addEventListener('resize', fitScreen);
document.addEventListener('fullscreenchange', fitScreen);
if (window.ResizeObserver) {
  new ResizeObserver(() => fitScreen()).observe(stage);
}
// A new pixel ratio (the page zoomed, the window moved to another screen) need not resize it.
// The query is kept: a list nobody holds may be collected with its listener.
let ratioQuery = null;
(function watchRatio() {
  if (window.matchMedia) {
    ratioQuery = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    ratioQuery.addEventListener('change', () => {
      fitScreen();
      watchRatio();
    }, { once: true });
  }
})();

export function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else {
    document.documentElement.requestFullscreen().catch(() => {});
  }
}
