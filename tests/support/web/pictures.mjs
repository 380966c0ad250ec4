// Pictures for the browser tests: the picture's pixels (driver.picturePixels) held against a PNG by
// colour, and kept as a PNG for a look when they differ.
import { PNG } from 'pngjs';
import { readFileSync, writeFileSync } from 'node:fs';

// { width, height, rgba } of a PNG file.
export function readPng(path) {
  const png = PNG.sync.read(readFileSync(path));
  return { width: png.width, height: png.height, rgba: png.data };
}

export function writePng(path, { width, height, rgba }) {
  const png = new PNG({ width, height });
  Buffer.from(rgba.buffer, rgba.byteOffset, rgba.length).copy(png.data);
  writeFileSync(path, PNG.sync.write(png));
}

// How two pictures differ by colour (alpha aside): null when they have different sizes, else
// { differing, first: [x, y] of the first differing pixel or null }.
export function compareByColour(a, b) {
  if (a.width !== b.width || a.height !== b.height) {
    return null;
  }
  let differing = 0;
  let first = null;
  for (let i = 0; i < a.rgba.length; i += 4) {
    if (a.rgba[i] !== b.rgba[i] || a.rgba[i + 1] !== b.rgba[i + 1] || a.rgba[i + 2] !== b.rgba[i + 2]) {
      differing += 1;
      first = first || [(i / 4) % a.width, Math.floor(i / 4 / a.width)];
    }
  }
  return { differing, first };
}
