// The page in one browser engine (chromium, firefox or webkit):
//  - before the click, the invitation and the flash warning with its calm
//    choice; the choice (or ?calm=1) passes --calm to the show;
//  - started at order 79 it shows the end picture exactly, every picture
//    pixel a square of whole device pixels at every display scaling the
//    engine can be given, re-fitted when the scaling changes; the song
//    plays;
//  - started at the starfield, frames keep coming; Escape ends the show and
//    the page says so, a click plays it again, q ends it;
//  - the console shows no error throughout;
//  - without the end picture the page shows the line the native show
//    writes; a bad start order, the show's refusal; without AudioWorklet,
//    a plain sentence;
//  - in Chromium's phone emulation: tap words, a tap starts the show, the
//    largest whole multiple in landscape, and touch alone brings up the
//    bar, goes full screen and ends the show; where no element can go full
//    screen, the picture still fills the screen and the bar offers none.
//   node --experimental-websocket tests/web/browser_test.mjs ENGINE SITE PICTURE_DIR MISSING_LINE
// SITE serves the page at page/ and a copy without the end picture at broken/.
import { join } from 'node:path';
import { launchBrowser, sleep } from './browser.mjs';
import { decodePng } from './png.mjs';
import { readBmp, mismatchedPixels } from './pictures.mjs';

const [engine, site, pictures, missingLine] = process.argv.slice(2);
const failures = [];
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${engine}: ${what}`);
  if (!ok) failures.push(what);
};
const message = `document.getElementById('message').textContent`;

const canvasRgb = `(() => {
  const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
  const rgb = [];
  for (let i = 0; i < data.length; i += 4) rgb.push(data[i], data[i + 1], data[i + 2]);
  return rgb;
})()`;

async function openPage(browser, query, folder = 'page') {
  await browser.open(`${site}/${folder}/${query}`);
  check(await browser.waitFor(`${message}.startsWith('Click') || ${message}.startsWith('Tap')`),
        `${query || 'no query'}: the page invites a start`);
}

async function startShow(browser, query, folder = 'page') {
  await openPage(browser, query, folder);
  await browser.click();
  check(await browser.waitFor('glimmerhornStats.presents > 0'), `${query}: the show presents frames`);
}

// Where the canvas lies in device pixels, how many device pixels a picture
// pixel takes, and the most that would fit.
const placement = `(() => {
  const c = document.getElementById('screen'), r = devicePixelRatio;
  return { left: Number(c.dataset.deviceLeft), top: Number(c.dataset.deviceTop),
           scale: Number(c.dataset.devicePixelsPerPixel),
           fits: Math.floor(Math.min(Math.round(innerWidth * r) / 320, Math.round(innerHeight * r) / 200)) };
})()`;

// Layout may round the canvas's place to the device pixel beside the one
// the page asked for: a shift, not an uneven pixel, so the best of the
// nine places around it counts.
async function checkPixels(browser, expected, what) {
  const where = await browser.evaluate(placement);
  const shot = decodePng(await browser.screenshot());
  let mismatched = Infinity;
  for (const dy of [0, -1, 1])
    for (const dx of [0, -1, 1])
      if (mismatched) mismatched = Math.min(mismatched, mismatchedPixels(shot, expected, where.left + dx, where.top + dy, where.scale));
  check(where.scale === where.fits && mismatched === 0,
        `${what}: each picture pixel ${where.scale}x${where.scale} device pixels (${where.fits} fit), ` +
        `${mismatched} device pixels differ from the end picture`);
}

async function endPicture(browser) {
  await startShow(browser, '?start-order=79');
  const expected = readBmp(join(pictures, 'endansi.bmp')).rgb;
  let mismatched = expected.length;
  for (let tries = 0; tries < 200 && mismatched; ++tries, await sleep(50)) {
    const shown = await browser.evaluate(canvasRgb);
    mismatched = shown.filter((v, i) => v !== expected[i]).length;
  }
  check(mismatched === 0, `order 79: the canvas shows the end picture exactly (${mismatched} values differ)`);
  check(await browser.evaluate('audio.context.state') === 'running', 'order 79: the audio context runs');
  const heard = await browser.evaluate('glimmerhorn.audioHeardFrame()');
  check(await browser.waitFor(`glimmerhorn.audioHeardFrame() > ${heard} + 4410`), 'order 79: the song advances');

  // Display scalings: Chromium and Firefox are given each ratio in turn
  // while the picture is held; WebKit keeps its display's. Firefox tells
  // the page of a new ratio as a real monitor change does; Chromium's
  // emulation does not, so there the window's width changes with it.
  const ratios = engine === 'webkit' ? [1] : [1, 1.25, 1.5, 1.75, 2, 3];
  for (const [i, ratio] of ratios.entries()) {
    if (engine !== 'webkit') await browser.setViewport(engine === 'chromium' ? 800 + i : 800, 520, ratio);
    await browser.waitFor(`devicePixelRatio === ${ratio}`, 10);
    await sleep(200);
    await checkPixels(browser, expected, `at ${ratio * 100} %`);
  }
  if (engine !== 'webkit') await browser.setViewport(1280, 800, 1);
}

async function starfieldAndKeys(browser) {
  await startShow(browser, '?start-order=19');
  let presents = await browser.evaluate('glimmerhornStats.presents');
  for (let second = 1; second <= 3; ++second) {
    await sleep(1000);
    const now = await browser.evaluate('glimmerhornStats.presents');
    check(now > presents, `starfield: frames keep coming (${now - presents} in second ${second})`);
    presents = now;
  }
  await browser.key('Escape');
  check(await browser.waitFor('glimmerhornStats.exitStatus === 0'), 'Escape ends the show with status 0');
  check(await browser.waitFor(`${message}.startsWith('The show has ended')`), 'the page says the show has ended');
  check(await browser.evaluate(`!document.getElementById('warning').hidden`), 'the flash warning shows again');
  await browser.click();
  check(await browser.waitFor('glimmerhornStats.presents > 0 && state === "playing"'), 'a click plays the show again');
  await browser.key('q');
  check(await browser.waitFor('glimmerhornStats.exitStatus === 0'), 'q ends the show with status 0');
}

// The show refuses --calm until it knows it; what matters here is that the
// page passes it.
async function warningAndCalm(browser) {
  await openPage(browser, '');
  const warning = await browser.evaluate(`(() => { const w = document.getElementById('warning');
    return { shown: !w.hidden && w.getBoundingClientRect().height > 0, text: w.textContent.replace(/\\s+/g, ' ').trim(),
             box: w.querySelector('label').getBoundingClientRect().toJSON() }; })()`);
  check(warning.shown && /flashing/.test(warning.text) && /Calm/.test(warning.text),
        `before the click: the flash warning with the calm choice ("${warning.text}")`);
  await browser.click(warning.box.x + warning.box.width / 2, warning.box.y + warning.box.height / 2);
  await sleep(300);
  check(await browser.evaluate(`document.getElementById('calm').checked && state === 'idle'`),
        'a click on the calm choice chooses it and does not start the show');
  await browser.click();
  check(await browser.waitFor(`glimmerhornStats.arguments.includes('--calm')`), 'the calm choice passes --calm to the show');
  await browser.waitFor('state === "ended"', 20);
  await openPage(browser, '?calm=1&start-order=79');
  check(await browser.evaluate(`document.getElementById('calm').checked`), '?calm=1 ticks the calm choice');
  await browser.click();
  check(await browser.waitFor(`JSON.stringify(glimmerhornStats.arguments) === '["--start-order","79","--calm"]'`),
        '?calm=1 passes --calm to the show');
  await browser.waitFor('state === "ended"', 20);
  await openPage(browser, '?start-order=79');
  await browser.click();
  check(await browser.waitFor(`glimmerhornStats.presents > 0 && !glimmerhornStats.arguments.includes('--calm')`),
        'without the choice, no --calm');
  await browser.key('Escape');
  await browser.waitFor('state === "ended"', 20);
}

async function refusals(browser) {
  await openPage(browser, '', 'broken');
  await browser.click();
  check(await browser.waitFor('glimmerhornStats.exitStatus === 1'), 'without the end picture: the show ends with status 1');
  const said = await browser.evaluate(message);
  check(missingLine.startsWith('could not load endansi.bmp') && said.split('\n')[0] === missingLine,
        `without the end picture: the page shows the native line "${missingLine}" (it says "${said.split('\n')[0]}")`);
  const others = (await browser.consoleErrors()).filter((e) => !/404|Not Found|File not found/i.test(e));
  check(others.length === 0, `without the end picture: no console error but its 404${others.length ? ': ' + others.join('; ') : ''}`);

  await openPage(browser, '?start-order=300');
  await browser.click();
  check(await browser.waitFor('glimmerhornStats.exitStatus === 2'), 'a bad start order: the show ends with status 2');
  const refused = await browser.evaluate(message);
  check(refused.startsWith("glimmerhorn: --start-order needs a whole number from 0 to 255, not '300'"),
        `a bad start order: the page shows the show's line (it says "${refused.split('\n')[0]}")`);

  if (engine === 'chromium') {
    const { identifier } = await browser.send('Page.addScriptToEvaluateOnNewDocument',
                                              { source: 'delete window.AudioWorkletNode' });
    await browser.open(`${site}/page/`);
    const plain = await browser.evaluate(message);
    check(plain.includes('needs WebAssembly and AudioWorklet'), `without AudioWorklet: a plain sentence ("${plain}")`);
    await browser.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  }
}

// An emulated phone (390x844 CSS pixels at 3 device pixels each).
async function phone(browser) {
  await browser.setViewport(390, 844, 3, true);
  await browser.open(`${site}/page/?start-order=79`);
  await browser.waitFor(`${message}.length > 20`);
  const words = await browser.evaluate(message);
  check(words.startsWith('Tap to start') && !/Escape|Enter|click/i.test(words), `phone: tap words ("${words.replace(/\n/g, ' ')}")`);
  await browser.tap(195, 200);
  check(await browser.waitFor('glimmerhornStats.presents > 0'), 'phone: a tap starts the show');
  const expected = readBmp(join(pictures, 'endansi.bmp')).rgb;
  await sleep(1500);
  await checkPixels(browser, expected, 'phone upright');
  check(await browser.evaluate(`document.getElementById('controls').hidden`), 'phone: nothing covers the picture');
  await browser.setViewport(844, 390, 3, true);
  await browser.waitFor('innerWidth === 844');
  await sleep(300);
  await checkPixels(browser, expected, 'phone on its side');
  await browser.tap(422, 195);
  check(await browser.waitFor(`!document.getElementById('controls').hidden`, 5), 'phone: a tap on the picture brings up the bar');
  const button = async (id) => browser.evaluate(`(() => { const r = document.getElementById('${id}').getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
  await browser.tap(...await button('fullscreen'));
  check(await browser.waitFor('document.fullscreenElement !== null', 5), 'phone: the bar\'s button goes full screen');
  check(await browser.waitFor(`document.getElementById('controls').hidden`, 10), 'phone: the bar goes away by itself');
  await browser.tap(422, 195);
  await browser.waitFor(`!document.getElementById('controls').hidden`, 5);
  await browser.tap(...await button('end'));
  check(await browser.waitFor('glimmerhornStats.exitStatus === 0'), 'phone: the bar\'s End ends the show');

  // A phone whose browser puts no element full screen (only video).
  const { identifier } = await browser.send('Page.addScriptToEvaluateOnNewDocument', {
    source: 'delete Element.prototype.requestFullscreen; delete Element.prototype.webkitRequestFullscreen;' });
  await browser.open(`${site}/page/?start-order=79`);
  await browser.waitFor(`${message}.length > 20`);
  await browser.tap(422, 195);
  check(await browser.waitFor('glimmerhornStats.presents > 0'), 'phone without element full screen: a tap starts the show');
  await sleep(1500);
  await checkPixels(browser, expected, 'phone without element full screen, on its side');
  await browser.tap(422, 195);
  check(await browser.waitFor(`!document.getElementById('controls').hidden && document.getElementById('fullscreen').hidden`, 5),
        'phone without element full screen: the bar has no full-screen button');
  await browser.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  await browser.key('Escape');
  await browser.setViewport(1280, 800, 1);
}

const browser = await launchBrowser(engine);
try {
  await warningAndCalm(browser);
  await endPicture(browser);
  await starfieldAndKeys(browser);
  const errors = await browser.consoleErrors();
  check(errors.length === 0, `no console errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  browser.errors.length = 0;
  await refusals(browser);
  if (engine === 'chromium') await phone(browser);
} finally {
  await browser.close();
}
if (failures.length) {
  console.log(`browser test (${engine}): ${failures.length} failed`);
  process.exit(1);
}
console.log(`browser test (${engine}): passed`);
