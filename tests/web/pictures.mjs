// The pictures the web tests compare with: a picture file as the show
// shows it, and where a screenshot shows the canvas.
import { readFileSync } from 'node:fs';

// An uncompressed 8-bit BMP as RGB triples, top row first; colours past
// those the file declares are black, as the show makes them. Also its
// palette, as [r, g, b] per entry.
export function readBmp(file) {
  const bmp = readFileSync(file);
  const width = bmp.readInt32LE(18), height = bmp.readInt32LE(22), offset = bmp.readUInt32LE(10);
  const colours = bmp.readUInt32LE(46) || 256, table = 14 + bmp.readUInt32LE(14);
  const palette = [];
  for (let i = 0; i < 256; ++i)
    palette.push(i < colours ? [2, 1, 0].map((c) => bmp[table + 4 * i + c]) : [0, 0, 0]);
  const stride = (width + 3) & ~3, rgb = new Uint8Array(width * Math.abs(height) * 3);
  for (let y = 0; y < Math.abs(height); ++y) {
    const row = height > 0 ? Math.abs(height) - 1 - y : y;
    for (let x = 0; x < width; ++x) rgb.set(palette[bmp[offset + row * stride + x]], 3 * (y * width + x));
  }
  return { width, height: Math.abs(height), rgb, palette };
}

// How many device pixels of a screenshot differ from the 320x200 picture
// `expected` drawn at `scale` device pixels per picture pixel with its top
// left corner at device pixel (left, top).
export function mismatchedPixels(shot, expected, left, top, scale) {
  let mismatched = 0;
  for (let y = 0; y < 200 * scale; ++y) {
    for (let x = 0; x < 320 * scale; ++x) {
      const at = 3 * ((top + y) * shot.width + left + x);
      const want = 3 * (Math.floor(y / scale) * 320 + Math.floor(x / scale));
      if (top + y < 0 || left + x < 0 || top + y >= shot.height || left + x >= shot.width ||
          shot.rgb[at] !== expected[want] || shot.rgb[at + 1] !== expected[want + 1] ||
          shot.rgb[at + 2] !== expected[want + 2]) ++mismatched;
    }
  }
  return mismatched;
}
