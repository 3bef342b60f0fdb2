// The page around the show: starts it on a click, a tap or Enter (calm if
// the viewer chose so), hands the show the page's clock, keys and sound
// (the `glimmerhorn` object its platform calls), and says when it has
// ended or could not start. screen_fit.js places the canvas; controls.js
// holds the words, the calm choice, full screen and the touch bar.
'use strict';

const canvas = document.getElementById('screen');
const startPanel = document.getElementById('start');
const message = document.getElementById('message');
const warning = document.getElementById('warning');
const context2d = canvas.getContext('2d', { alpha: false });
const image = context2d.createImageData(320, 200);
const imageWords = new Uint32Array(image.data.buffer);
const colourWords = new Uint32Array(256);
const query = new URLSearchParams(location.search);
const startOrder = query.get('start-order');
// For the tests only: the sound held back this many seconds after the song
// starts, as an audio device that is slow to wake holds it.
const audioDelaySeconds = Number(query.get('audio-delay')) || 0;

let state = 'idle';  // idle, starting, playing, ended
let audio = null;    // { context, node }
let assets = null;   // [[name, bytes]] once fetched
let keys = [];
let lines = [];      // what the show wrote, shown if it fails

// Figures for anyone measuring the page (the browser test reads them).
const stats = window.glimmerhornStats = { presents: 0, clickAt: 0, firstFrameAt: 0, presentTimes: [],
                                          exitStatus: null, arguments: [] };

// Says `text` in place of the picture; an invitation to start comes with
// the flash warning and the calm choice.
function say(text, invitingStart = false) {
  message.textContent = text;
  warning.hidden = !invitingStart;
  startPanel.hidden = false;
  canvas.hidden = true;
  hideControlBar();
}

// A turn of the event loop without a timer's clamping.
const channel = new MessageChannel();
const turns = [];
channel.port1.onmessage = () => turns.shift()();
const nextTurn = () => new Promise((resolve) => { turns.push(resolve); channel.port2.postMessage(0); });

// The display's refreshes as animation frames see them, counted from the
// page's start, whether the show runs or waits for the click: the gaps
// between the latest ones (none across a time without animation frames, as
// while hidden) and who waits for the next.
const refreshes = { count: 0, last: 0, gaps: [], waiting: [] };
function forgetRefreshGaps() {
  refreshes.gaps = [];
  refreshes.last = 0;
}
function wakeRefreshWaiters() {
  const waiting = refreshes.waiting;
  refreshes.waiting = [];
  for (const resolve of waiting) resolve();
}
function onRefresh(time) {
  requestAnimationFrame(onRefresh);
  if (refreshes.last) refreshes.gaps.push(time - refreshes.last);
  if (refreshes.gaps.length > 64) refreshes.gaps.shift();
  refreshes.last = time;
  ++refreshes.count;
  wakeRefreshWaiters();
}
requestAnimationFrame(onRefresh);
document.addEventListener('visibilitychange', () => {
  forgetRefreshGaps();
  wakeRefreshWaiters();
});

// What the show's web platform and sound output call.
const glimmerhorn = {
  async sleepUntil(until) {
    await nextTurn();
    for (let left = until - performance.now(); left > 0; left = until - performance.now()) {
      if (left > 5) await new Promise((resolve) => setTimeout(resolve, left - 4));
      else await nextTurn();
    }
  },

  // Goes on with the show where it slept. The show ends through exit(),
  // which unwinds out of the resumed code as an ExitStatus exception after
  // onExit has told the page; caught here, since Firefox reports a promise
  // rejected by it whatever an unhandledrejection handler says.
  resumeShow(wakeUp, value) {
    try {
      wakeUp(value);
    } catch (error) {
      if (!error || error.name !== 'ExitStatus') throw error;
    }
  },

  draw(heap, pixels, colours, x, y, w, h) {
    for (let i = 0; i < 256; ++i) {
      const c = colours + 4 * i;
      colourWords[i] = 0xff000000 | heap[c + 2] << 16 | heap[c + 1] << 8 | heap[c];
    }
    for (let row = y; row < y + h; ++row)
      for (let at = row * 320 + x, end = at + w; at < end; ++at) imageWords[at] = colourWords[heap[pixels + at]];
    context2d.putImageData(image, 0, 0, x, y, w, h);
    const now = performance.now();
    if (!stats.presents++) {
      stats.firstFrameAt = now;
      canvas.hidden = false;
      startPanel.hidden = true;
    }
    stats.presentTimes.push(now);
    if (stats.presentTimes.length > 4096) stats.presentTimes.splice(0, 2048);
  },

  // A page whose animation frames stop (hidden, or a frame scrolled out of
  // sight) has no refresh to wait for.
  async untilRefresh(target) {
    while (!document.hidden) {
      const refreshed = await new Promise((resolve) => {
        const stalled = setTimeout(() => resolve(false), 100);
        refreshes.waiting.push(() => { clearTimeout(stalled); resolve(true); });
      });
      if (!refreshed) forgetRefreshGaps();
      if (!refreshed || refreshes.count >= target) return refreshes.count;
    }
    await nextTurn();
    return refreshes.count;
  },
  refreshGaps(heapF64, at, most) {
    const gaps = refreshes.gaps.slice(-most);
    heapF64.set(gaps, at >> 3);
    return gaps.length;
  },

  nextKey() { return keys.length ? keys.shift() : 0; },

  generation: 0,
  pushed: 0,
  report: null,

  audioOpen() { return audio !== null; },
  audioReset() {
    this.report = null;
    this.pushed = 0;
    audio.node.port.postMessage({ reset: ++this.generation });
    if (audioDelaySeconds && state === 'playing') holdSoundBack();
  },
  audioPush(heap16, samples, frames) {
    const copy = heap16.slice(samples >> 1, (samples >> 1) + 2 * frames);
    audio.node.port.postMessage({ samples: copy }, [copy.buffer]);
    this.pushed += frames;
  },
  // Mixing runs further ahead while the page is hidden, where its timers
  // fire late.
  audioLeadFrames() { return document.hidden ? 4 * 44100 : 44100 / 2; },
  // The sample frame being heard now, or -1 before the first.
  audioHeardFrame() {
    const r = this.report;
    if (!r) return -1;
    const latency = (audio.context.outputLatency || 0) + (audio.context.baseLatency || 0);
    const heard = r.frame + (audio.context.currentTime - r.time - latency) * 44100;
    return Math.min(heard, this.pushed - 1);
  },
};

async function openAudio() {
  const context = new AudioContext({ sampleRate: 44100, latencyHint: 'interactive' });
  context.resume();
  await context.audioWorklet.addModule('song_worklet.js');
  const node = new AudioWorkletNode(context, 'song-queue', { numberOfInputs: 0, outputChannelCount: [2] });
  node.connect(context.destination);
  node.port.onmessage = (e) => {
    if (e.data.generation === glimmerhorn.generation) glimmerhorn.report = e.data;
  };
  audio = { context, node };
}

let soundHeldAt = 0;
function holdSoundBack() {
  if (soundHeldAt === stats.clickAt) return;
  soundHeldAt = stats.clickAt;
  audio.context.suspend();
  setTimeout(() => audio.context.resume(), audioDelaySeconds * 1000);
}

async function fetchAssets() {
  const list = await fetch('show/files.txt');
  if (!list.ok) throw new Error('show/files.txt: ' + list.status);
  const names = (await list.text()).split('\n').filter((name) => name);
  // A file that cannot be fetched is left out: the show then says which
  // one it missed, as it does on the desktop.
  return Promise.all(names.map(async (name) => {
    const response = await fetch('show/' + name).catch(() => null);
    return [name, response && response.ok ? new Uint8Array(await response.arrayBuffer()) : null];
  }));
}

function ended(status) {
  if (state !== 'playing') return;
  state = 'ended';
  stats.exitStatus = status;
  if (audio) audio.node.port.postMessage({ reset: ++glimmerhorn.generation });
  if (status === 0) say(invitation(true), true);
  else say(lines.join('\n') + '\n\nThe show could not go on. ' + (touchScreen ? 'Tap' : 'Click') + ' to try again.', true);
}

async function start() {
  if (state === 'starting' || state === 'playing') return;
  state = 'starting';
  stats.clickAt = performance.now();
  stats.presents = 0;
  stats.presentTimes = [];
  stats.exitStatus = null;
  lines = [];
  keys = [];
  say('Starting…');
  try {
    if (!audio) await openAudio();
    else audio.context.resume();
    if (!assets) assets = await fetchAssets();
  } catch (error) {
    state = 'ended';
    say('The show could not be loaded (' + error.message + '). ' + (touchScreen ? 'Tap' : 'Click') + ' to try again.', true);
    return;
  }
  fitCanvas();
  state = 'playing';
  const args = stats.arguments = (startOrder === null ? [] : ['--start-order', startOrder])
    .concat(calmBox.checked ? ['--calm'] : []);
  createGlimmerhorn({
    arguments: args,
    glimmerhorn,
    print: (line) => { lines.push(line); console.log(line); },
    printErr: (line) => { lines.push(line); console.warn(line); },
    preRun: [(module) => {
      for (const [name, bytes] of assets) if (bytes) module.FS.writeFile(name, bytes);
    }],
    onExit: ended,
    onAbort: (what) => { lines.push(String(what)); ended(1); },
  }).catch((error) => { lines.push(String(error)); ended(1); });
}

// Ends the show as Escape does.
function endShow() {
  if (state === 'playing') keys.push(27);
}

function supported() {
  return typeof WebAssembly === 'object' && typeof AudioWorkletNode === 'function' &&
         typeof AudioContext === 'function' && window.isSecureContext !== false;
}

if (!supported()) {
  say('This browser cannot play the show: it needs WebAssembly and AudioWorklet support.');
} else {
  const script = document.createElement('script');
  script.src = 'glimmerhorn.js';
  script.onload = () => say(invitation(false), true);
  script.onerror = () => say('The show could not be loaded (glimmerhorn.js is missing).');
  document.body.appendChild(script);
  // A click on the calm choice is a choice, not a start.
  document.addEventListener('click', (e) => {
    if (!warning.contains(e.target) && (state === 'idle' || state === 'ended')) start();
  });
  document.addEventListener('dblclick', toggleFullScreen);
  document.addEventListener('keydown', (e) => {
    if (e.key === 'f' || e.key === 'F') toggleFullScreen();
    else if (e.key === 'Enter' && (state === 'idle' || state === 'ended') && e.target !== calmBox) start();
    else if (state === 'playing' && (e.key === 'Escape' || e.key === 'q' || e.key === 'Q')) {
      keys.push(e.key === 'Escape' ? 27 : 113);
      e.preventDefault();
    }
  });
  document.getElementById('end').addEventListener('click', (e) => {
    e.stopPropagation();
    endShow();
  });
  watchTouches(() => state === 'playing');
}
