// Figures of the web build (measured, never asserted): page weight
// gzipped, time from the click to the first frame, presents per second and
// the 99th-percentile frame time in the starfield and the Julia flight, the
// longest stretch the show keeps the main thread, the main thread's busy
// share while the end picture is held; and screenshots of the page before
// the click, in the starfield and at the end picture.
//   node --experimental-websocket scripts/web/measure.mjs SITE_URL WEB_DIR OUT_DIR
import { readdirSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchBrowser, sleep } from '../../tests/web/browser.mjs';

const [url, webDir, outDir] = process.argv.slice(2);
mkdirSync(outDir, { recursive: true });

const gzipped = (files) => files.reduce((sum, f) => sum + gzipSync(readFileSync(f), { level: 9 }).length, 0);
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;
const assets = readdirSync(join(webDir, 'show')).map((f) => join(webDir, 'show', f));
const script = ['glimmerhorn.js', 'page.js', 'song_worklet.js', 'index.html'].map((f) => join(webDir, f));
const wasm = gzipped([join(webDir, 'glimmerhorn.wasm')]), js = gzipped(script), data = gzipped(assets);
console.log(`page weight gzipped: wasm ${kb(wasm)}, script and page ${kb(js)}, assets ${kb(data)}, ` +
            `total ${kb(wasm + js + data)}`);

// Times each stretch the show runs between its yields to the browser, and
// any task over 50 ms the browser reports.
const instrument = `(() => {
  window.showTasks = [];
  window.longTasks = [];
  // Display refreshes that show a new present.
  window.shownFrames = [];
  let seen = 0;
  const watch = (t) => {
    if (glimmerhornStats.presents !== seen) shownFrames.push(t);
    seen = glimmerhornStats.presents;
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
  let resumed = 0;
  for (const name of ['sleepUntil', 'untilRefresh']) {
    const yieldToBrowser = glimmerhorn[name];
    glimmerhorn[name] = async function (...args) {
      const now = performance.now();
      if (resumed && glimmerhornStats.presents > 0) showTasks.push(now - resumed);
      const result = await yieldToBrowser.apply(this, args);
      resumed = performance.now();
      return result;
    };
  }
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) if (glimmerhornStats.presents > 0) longTasks.push(e.duration);
  }).observe({ type: 'longtask' });
})()`;

async function screenshot(browser, name) {
  const { data: png } = await browser.send('Page.captureScreenshot', { format: 'png' });
  writeFileSync(join(outDir, name), Buffer.from(png, 'base64'));
}

async function start(browser, query) {
  await browser.open(`${url}${query}`);
  await browser.waitFor(`document.getElementById('message').textContent.startsWith('Click')`);
  await browser.evaluate(instrument);
  await browser.click();
  await browser.waitFor('glimmerhornStats.presents > 0');
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

async function pace(browser, name, query) {
  await start(browser, query);
  await sleep(1000);
  const from = await browser.evaluate('performance.now()');
  await sleep(5000);
  const to = await browser.evaluate('performance.now()');
  const seconds = (to - from) / 1000;
  const times = await browser.evaluate(`glimmerhornStats.presentTimes.filter((t) => t >= ${from} && t < ${to})`);
  const shown = await browser.evaluate(`shownFrames.filter((t) => t >= ${from} && t < ${to})`);
  const gaps = times.slice(1).map((t, i) => t - times[i]);
  const shownGaps = shown.slice(1).map((t, i) => t - shown[i]);
  const tasks = await browser.evaluate(`showTasks`);
  const longTasks = await browser.evaluate('longTasks');
  console.log(`${name}: ${(times.length / seconds).toFixed(1)} presents/s over ${seconds.toFixed(1)} s ` +
              `(${(shown.length / seconds).toFixed(1)} display refreshes/s with a new picture), ` +
              `present interval p99 ${percentile(gaps, 0.99).toFixed(1)} ms, max ${Math.max(...gaps).toFixed(1)} ms, ` +
              `between refreshes with a new picture p99 ${percentile(shownGaps, 0.99).toFixed(1)} ms, ` +
              `max ${Math.max(...shownGaps).toFixed(1)} ms; ` +
              `longest show task ${Math.max(...tasks).toFixed(1)} ms (p99 ${percentile(tasks, 0.99).toFixed(1)} ms), ` +
              `tasks over 50 ms: ${longTasks.length ? longTasks.map((d) => d.toFixed(0)).join(', ') : 'none'}`);
}

const browser = await launchBrowser();
try {
  await browser.open(`${url}`);
  await browser.waitFor(`document.getElementById('message').textContent.startsWith('Click')`);
  await screenshot(browser, 'before-click.png');

  const firsts = [];
  for (let i = 0; i < 5; ++i) {
    await start(browser, '');
    firsts.push(await browser.evaluate('glimmerhornStats.firstFrameAt - glimmerhornStats.clickAt'));
  }
  console.log(`click to first frame: ${firsts.map((t) => t.toFixed(0)).join(', ')} ms (five loads, assets cached after the first)`);

  await pace(browser, 'starfield (order 19)', '?start-order=19');
  await start(browser, '?start-order=24');
  await sleep(3000);
  await screenshot(browser, 'starfield.png');
  await pace(browser, 'Julia flight (order 73)', '?start-order=73');

  await start(browser, '?start-order=79');
  await sleep(500);
  const busy0 = await browser.taskSeconds(), cpu0 = browser.cpuSeconds(), wall0 = Date.now();
  await sleep(3000);
  const busy = await browser.taskSeconds() - busy0, wall = (Date.now() - wall0) / 1000;
  const cpu = browser.cpuSeconds() - cpu0;
  const held = await browser.evaluate('glimmerhornStats.exitStatus === null');
  console.log(`end picture held: main thread busy ${(100 * busy / wall).toFixed(1)} % of ${wall.toFixed(1)} s, ` +
              `Chromium's processes ${(100 * cpu / wall).toFixed(1)} % of one core` +
              (held ? '' : ' (the show ended during the measurement)'));
  await screenshot(browser, 'end-picture.png');
} finally {
  await browser.close();
}
