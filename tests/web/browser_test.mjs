// The page in headless Chromium: started at order 79 it shows the end
// picture exactly (every pixel the colour the picture file gives it), the
// song plays and the audio context runs; started at the starfield, frames
// keep coming; Escape ends the show and the page says so, and a click plays
// it again; the console shows no error throughout. Without the end picture
// the page shows the line the native show writes.
//   node --experimental-websocket tests/web/browser_test.mjs SITE PICTURE_DIR MISSING_LINE
// SITE serves the page at page/ and a copy without the end picture at broken/.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, sleep } from './browser.mjs';

const [site, pictures, missingLine] = process.argv.slice(2);
const failures = [];
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
};

// An uncompressed 8-bit BMP as 320x200 RGB triples, top row first;
// colours past those the file declares are black, as the show makes them.
function pictureRgb(file) {
  const bmp = readFileSync(file);
  const width = bmp.readInt32LE(18), height = bmp.readInt32LE(22), offset = bmp.readUInt32LE(10);
  const colours = bmp.readUInt32LE(46) || 256, table = 14 + bmp.readUInt32LE(14);
  const stride = (width + 3) & ~3, rgb = new Uint8Array(width * Math.abs(height) * 3);
  for (let y = 0; y < Math.abs(height); ++y) {
    const row = height > 0 ? Math.abs(height) - 1 - y : y;
    for (let x = 0; x < width; ++x) {
      const index = bmp[offset + row * stride + x];
      for (let c = 0; c < 3; ++c)
        rgb[3 * (y * width + x) + c] = index < colours ? bmp[table + 4 * index + 2 - c] : 0;
    }
  }
  return rgb;
}

const canvasRgb = `(() => {
  const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
  const rgb = [];
  for (let i = 0; i < data.length; i += 4) rgb.push(data[i], data[i + 1], data[i + 2]);
  return rgb;
})()`;

async function startShow(browser, query, folder = 'page') {
  await browser.open(`${site}/${folder}/${query}`);
  check(await browser.evaluate('document.title') === 'Glimmerhorn - VeXOLaN', `${query}: the page's title`);
  check(await browser.waitFor(`document.getElementById('message').textContent.startsWith('Click')`),
        `${query}: the page asks for a click`);
  await browser.click();
  check(await browser.waitFor('glimmerhornStats.presents > 0'), `${query}: the show presents frames`);
}

const browser = await launchBrowser();
try {
  await startShow(browser, '?start-order=79');
  const expected = pictureRgb(join(pictures, 'endansi.bmp'));
  let mismatched = expected.length;
  for (let tries = 0; tries < 200 && mismatched; ++tries, await sleep(50)) {
    const shown = await browser.evaluate(canvasRgb);
    mismatched = shown.filter((v, i) => v !== expected[i]).length;
  }
  check(mismatched === 0, `order 79: the canvas shows the end picture exactly (${mismatched} values differ)`);
  check(await browser.evaluate('audio.context.state') === 'running', 'order 79: the audio context runs');
  const heard = await browser.evaluate('glimmerhorn.audioHeardFrame()');
  check(await browser.waitFor(`glimmerhorn.audioHeardFrame() > ${heard} + 4410`), 'order 79: the song advances');

  await startShow(browser, '?start-order=19');
  let presents = await browser.evaluate('glimmerhornStats.presents');
  for (let second = 1; second <= 3; ++second) {
    await sleep(1000);
    const now = await browser.evaluate('glimmerhornStats.presents');
    check(now > presents, `starfield: frames keep coming (${now - presents} in second ${second})`);
    presents = now;
  }
  await browser.key('Escape', 'Escape', 27);
  check(await browser.waitFor('glimmerhornStats.exitStatus === 0'), 'Escape ends the show with status 0');
  check(await browser.waitFor(`document.getElementById('message').textContent.startsWith('The show has ended')`),
        'the page says the show has ended');
  await browser.click();
  check(await browser.waitFor('glimmerhornStats.presents > 0 && state === "playing"'), 'a click plays the show again');
  await browser.key('q', 'KeyQ', 81);
  check(await browser.waitFor('glimmerhornStats.exitStatus === 0'), 'q ends the show with status 0');

  check(browser.errors.length === 0, `no console errors${browser.errors.length ? ': ' + browser.errors.join('; ') : ''}`);

  await browser.open(`${site}/broken/`);
  await browser.waitFor(`document.getElementById('message').textContent.startsWith('Click')`);
  await browser.click();
  check(await browser.waitFor('glimmerhornStats.exitStatus === 1'), 'without the end picture: the show ends with status 1');
  const said = await browser.evaluate(`document.getElementById('message').textContent`);
  check(missingLine.startsWith('could not load endansi.bmp') && said.split('\n')[0] === missingLine,
        `without the end picture: the page shows the native line "${missingLine}" (it says "${said.split('\n')[0]}")`);
  const others = browser.errors.filter((e) => !e.includes('404') || !e.includes('/broken/show/endansi.bmp'));
  check(others.length === 0, `without the end picture: no console error but its 404${others.length ? ': ' + others.join('; ') : ''}`);

  await browser.open(`${site}/page/?start-order=300`);
  await browser.waitFor(`document.getElementById('message').textContent.startsWith('Click')`);
  await browser.click();
  check(await browser.waitFor('glimmerhornStats.exitStatus === 2'), 'a bad start order: the show ends with status 2');
  const refused = await browser.evaluate(`document.getElementById('message').textContent`);
  check(refused.startsWith("glimmerhorn: --start-order needs a whole number from 0 to 255, not '300'"),
        `a bad start order: the page shows the show's line (it says "${refused.split('\n')[0]}")`);

  const { identifier } = await browser.send('Page.addScriptToEvaluateOnNewDocument',
                                            { source: 'delete window.AudioWorkletNode' });
  await browser.open(`${site}/page/`);
  const plain = await browser.evaluate(`document.getElementById('message').textContent`);
  check(plain.includes('needs WebAssembly and AudioWorklet'), `without AudioWorklet: a plain sentence ("${plain}")`);
  await browser.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
} finally {
  await browser.close();
}
if (failures.length) {
  console.log(`browser test: ${failures.length} failed`);
  process.exit(1);
}
console.log('browser test: passed');
