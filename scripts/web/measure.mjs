// Figures of the web build in one engine (measured, never asserted): page
// weight gzipped, time from the click to the first frame, presents per
// second and the 99th-percentile frame time in the starfield with the
// machine as it is and under an added load, the Julia flight, the console's
// errors; in Chromium also the longest stretch the show keeps the main
// thread and its busy share while the end picture is held. Screenshots:
// the page before the click, the starfield, the end picture at 150 %
// display scaling, and (Chromium) an emulated phone upright and on its
// side.
//   node --experimental-websocket scripts/web/measure.mjs ENGINE SITE_URL WEB_DIR OUT_DIR
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchBrowser, sleep } from '../../tests/web/browser.mjs';

const [engine, url, webDir, outDir] = process.argv.slice(2);
mkdirSync(outDir, { recursive: true });
const say = (line) => console.log(`${engine}: ${line}`);

if (engine === 'chromium') {
  const gzipped = (files) => files.reduce((sum, f) => sum + gzipSync(readFileSync(f), { level: 9 }).length, 0);
  const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;
  const assets = readdirSync(join(webDir, 'show')).map((f) => join(webDir, 'show', f));
  const scripts = readdirSync(webDir).filter((f) => /\.(js|html)$/.test(f)).map((f) => join(webDir, f));
  const wasm = gzipped([join(webDir, 'glimmerhorn.wasm')]), js = gzipped(scripts), data = gzipped(assets);
  console.log(`page weight gzipped: wasm ${kb(wasm)}, scripts and page ${kb(js)}, assets ${kb(data)}, ` +
              `total ${kb(wasm + js + data)}`);
}

// Counts the display refreshes that show a new present and, in Chromium,
// times each stretch the show runs between its yields to the browser.
const instrument = `(() => {
  window.shownFrames = [];
  window.showTasks = [];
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
})()`;

async function screenshot(browser, name) {
  writeFileSync(join(outDir, `${engine}-${name}`), await browser.screenshot());
}

async function start(browser, query) {
  await browser.open(`${url}${query}`);
  await browser.waitFor(`document.getElementById('message').textContent.length > 20`);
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
  const load = loadavg()[0];
  const from = await browser.evaluate('performance.now()');
  await sleep(5000);
  const to = await browser.evaluate('performance.now()');
  const seconds = (to - from) / 1000;
  const times = await browser.evaluate(`glimmerhornStats.presentTimes.filter((t) => t >= ${from} && t < ${to})`);
  const shown = await browser.evaluate(`shownFrames.filter((t) => t >= ${from} && t < ${to})`);
  const gaps = times.slice(1).map((t, i) => t - times[i]);
  const tasks = await browser.evaluate('showTasks');
  say(`${name}: ${(times.length / seconds).toFixed(1)} presents/s over ${seconds.toFixed(1)} s ` +
      `(${(shown.length / seconds).toFixed(1)} animation frames/s with a new picture), ` +
      `present interval p99 ${percentile(gaps, 0.99).toFixed(1)} ms, max ${Math.max(...gaps).toFixed(1)} ms, ` +
      `longest show task ${Math.max(...tasks).toFixed(1)} ms; load average ${load.toFixed(1)}`);
}

// Busy loops on every core, as other programs would keep them.
function addLoad(count) {
  const loops = [];
  for (let i = 0; i < count; ++i) loops.push(spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
  return () => loops.forEach((loop) => loop.kill());
}

const browser = await launchBrowser(engine);
try {
  await browser.open(url);
  await browser.waitFor(`document.getElementById('message').textContent.length > 20`);
  await screenshot(browser, 'before-click.png');

  const firsts = [];
  for (let i = 0; i < 3; ++i) {
    await start(browser, '');
    firsts.push(await browser.evaluate('glimmerhornStats.firstFrameAt - glimmerhornStats.clickAt'));
  }
  say(`click to first frame: ${firsts.map((t) => t.toFixed(0)).join(', ')} ms (three loads, assets cached after the first)`);

  await pace(browser, 'starfield (order 24)', '?start-order=24');
  await screenshot(browser, 'starfield.png');
  const stopLoad = addLoad(4);
  try {
    await pace(browser, 'starfield (order 24) with 4 busy loops added', '?start-order=24');
  } finally {
    stopLoad();
  }
  await pace(browser, 'Julia flight (order 73)', '?start-order=73');
  const errors = await browser.consoleErrors();
  say(`console: ${errors.length ? errors.join('; ') : 'no errors'}`);

  if (engine !== 'webkit') {
    await browser.setViewport(1280, 800, 1.5);
    await start(browser, '?start-order=79');
    await sleep(1500);
    await screenshot(browser, 'end-picture-150.png');
    await browser.setViewport(1280, 800, 1);
  }
  if (engine === 'chromium') {
    await start(browser, '?start-order=79');
    await sleep(500);
    const busy0 = await browser.taskSeconds(), cpu0 = browser.cpuSeconds(), wall0 = Date.now();
    await sleep(3000);
    const busy = await browser.taskSeconds() - busy0, wall = (Date.now() - wall0) / 1000;
    const cpu = browser.cpuSeconds() - cpu0;
    say(`end picture held: main thread busy ${(100 * busy / wall).toFixed(1)} % of ${wall.toFixed(1)} s, ` +
        `Chromium's processes ${(100 * cpu / wall).toFixed(1)} % of one core`);
    for (const [name, width, height] of [['phone-upright', 390, 844], ['phone-on-its-side', 844, 390]]) {
      await browser.setViewport(width, height, 3, true);
      await browser.open(`${url}?start-order=24`);
      await browser.waitFor(`document.getElementById('message').textContent.length > 20`);
      await screenshot(browser, `${name}-before.png`);
      await browser.tap(width / 2, height / 2);
      await browser.waitFor('glimmerhornStats.presents > 0');
      await sleep(1500);
      await screenshot(browser, `${name}.png`);
      await browser.tap(width / 2, height / 2);
      await sleep(300);
      await screenshot(browser, `${name}-bar.png`);
    }
  }
} finally {
  await browser.close();
}
