// Picture and song in step after what stalls the sound, in one engine:
//   chromium: a plain start; the sound held back 1.5 s after the song
//             starts (as an audio device slow to wake); the tab frozen for
//             10 s (as a phone or a power-saving browser does);
//   firefox:  a plain start; a second show in the same page.
// From 1 s after the event, for 4 s, the canvas is sampled together with
// the song time being heard (the page's heard-frame estimate). Each sample
// is matched, by its scrollers, to a native frame of the starfield from
// order 23 on simulated time, whose song time is known. Picture minus song:
// the median and nine samples in ten within 100 ms; the median and the
// largest are reported. On a loaded machine the page can show a frame
// late, and a scene's phase that begins while the page is busy (the first
// show in a fresh browser) runs some 50 ms behind its song throughout; the
// faults this catches are offsets of half a second and more.
//   node --experimental-websocket tests/web/sync_test.mjs ENGINE PAGE_URL FINE_FRAMES SHOW_FRAMES
// FINE_FRAMES and SHOW_FRAMES are the output of glimmerhorn-frame-hashes
// --scrollers for order 23, at 500 frames a second (a frame for every 2 ms
// of scroller motion) and at the show's 70 for its first second. The
// scrollers move on the time since their phase began, which begins after
// the frames of the phases before it: later at 70 frames a second than at
// 500. The fine frames are moved to where the show's own frames place
// that beginning.
import { readFileSync } from 'node:fs';
import { launchBrowser, sleep } from './browser.mjs';

const [engine, page, fineFile, showFile] = process.argv.slice(2);
const medianToleranceMs = 100, toleranceMs = 100;

// Native frames: [[song ms, hash]] after the line of star colours.
const readFrames = (file) => readFileSync(file, 'utf8').trim().split('\n');
const [starLine, ...fineLines] = readFrames(fineFile);
const fine = fineLines.map((line) => line.split(' ')).map(([ms, hash]) => [Number(ms), hash]);
const show = readFrames(showFile).slice(1).map((line) => line.split(' ')).map(([ms, hash]) => [Number(ms), hash]);
const starColours = starLine.split(' ').slice(1).map((rgb) => rgb.split(',').map(Number))
  .map(([r, g, b]) => (r << 16) | (g << 8) | b);
// The first picture of the scrollers' phase, in both runs.
const [phaseStartMs, phaseHash] = show.find(([, hash]) => hash !== show[0][1]);
const shiftMs = phaseStartMs - fine.find(([, hash]) => hash === phaseHash)[0];
const songTimesOf = new Map();
for (const [ms, hash] of fine) {
  if (!songTimesOf.has(hash)) songTimesOf.set(hash, []);
  songTimesOf.get(hash).push(ms + shiftMs);
}

// The canvas's hash as the native tool makes it (stars black), and the
// sample frame being heard, read in one go.
const sample = `(() => {
  const stars = new Set(${JSON.stringify(starColours)});
  const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
  const heard = glimmerhorn.audioHeardFrame();
  let hash = 0x811c9dc5;
  for (let i = 0; i < data.length; i += 4) {
    const star = stars.has((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    for (let c = 0; c < 3; ++c) hash = Math.imul(hash ^ (star ? 0 : data[i + c]), 0x01000193);
  }
  return [(hash >>> 0).toString(16).padStart(8, '0'), heard];
})()`;

// The song time a picture belongs to: the middle of the native frames that
// show it, in the run nearest the song time heard.
function pictureMs(hash, heardMs) {
  const times = songTimesOf.get(hash);
  if (!times) return null;
  const runs = [];
  for (const t of times) {
    if (runs.length && t - runs.at(-1).at(-1) < 20) runs.at(-1).push(t);
    else runs.push([t]);
  }
  const middles = runs.map((run) => (run[0] + run.at(-1)) / 2);
  return middles.reduce((best, m) => (Math.abs(m - heardMs) < Math.abs(best - heardMs) ? m : best));
}

async function measure(browser) {
  const offsets = [];
  let unmatched = 0;
  for (const end = Date.now() + 4000; Date.now() < end; await sleep(60)) {
    const [hash, heard] = await browser.evaluate(sample);
    if (heard < 0) continue;
    const heardMs = heard * 1000 / 44100, shownMs = pictureMs(hash, heardMs);
    if (shownMs === null) ++unmatched;
    else offsets.push(shownMs - heardMs);
  }
  return { offsets, unmatched };
}

const failures = [];
function report(name, { offsets, unmatched }) {
  const sorted = [...offsets].sort((a, b) => a - b);
  const median = sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
  const largest = sorted.length ? sorted.reduce((m, v) => (Math.abs(v) > Math.abs(m) ? v : m)) : NaN;
  const within = offsets.filter((v) => Math.abs(v) <= toleranceMs).length;
  const ok = sorted.length >= 20 && unmatched <= sorted.length / 5 && Math.abs(median) <= medianToleranceMs &&
             within >= 0.9 * sorted.length;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${engine}: ${name}: picture minus song median ${median.toFixed(1)} ms, ` +
              `largest ${largest.toFixed(1)} ms, ${within} of ${sorted.length} samples within ${toleranceMs} ms ` +
              `(${unmatched} unmatched)`);
  if (!ok) failures.push(name);
}

async function startAndHear(browser, query) {
  await browser.open(`${page}${query}`);
  await browser.waitFor(`document.getElementById('message').textContent.startsWith('Click')`);
  await browser.click();
  await browser.waitFor('glimmerhornStats.presents > 0 && glimmerhorn.audioHeardFrame() >= 0', 30);
}

const cases = {
  'a plain start': async (browser) => {
    await startAndHear(browser, '?start-order=23');
    await sleep(1000);
  },
  'the sound held back 1.5 s': async (browser) => {
    await startAndHear(browser, '?start-order=23&audio-delay=1.5');
    await sleep(1000);
  },
  'the tab frozen for 10 s': async (browser) => {
    await startAndHear(browser, '?start-order=23');
    await sleep(2000);
    await browser.freeze(true);
    await sleep(10000);
    await browser.freeze(false);
    await sleep(1000);
  },
  'a second show in the same page': async (browser) => {
    await startAndHear(browser, '?start-order=23');
    await sleep(2000);
    await browser.key('Escape');
    await browser.waitFor('state === "ended"');
    await browser.click();
    await browser.waitFor('glimmerhornStats.presents > 0 && glimmerhorn.audioHeardFrame() >= 0', 30);
    await sleep(1000);
  },
};
const casesOf = {
  chromium: ['a plain start', 'the sound held back 1.5 s', 'the tab frozen for 10 s'],
  firefox: ['a plain start', 'a second show in the same page'],
};

const browser = await launchBrowser(engine);
try {
  for (const name of casesOf[engine]) {
    await cases[name](browser);
    report(name, await measure(browser));
    await browser.key('Escape');
    await browser.waitFor('state === "ended"', 20);
  }
} finally {
  await browser.close();
}
if (failures.length) {
  console.log(`sync test (${engine}): ${failures.length} failed`);
  process.exit(1);
}
console.log(`sync test (${engine}): passed`);
