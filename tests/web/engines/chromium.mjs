// Headless Chromium over its DevTools protocol: a fresh profile, one page.
// Beyond the shared verbs: `send` for any protocol command (the figures and
// the frozen-tab test use it) and the main thread's busy time.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { DrivenBrowser, sleep } from '../browser.mjs';

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'glimmerhorn-chromium-'));
  const chromium = spawn('chromium', [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run',
    '--autoplay-policy=no-user-gesture-required', '--remote-debugging-port=0',
    `--user-data-dir=${profile}`, '--window-size=1280,800', 'about:blank',
  ], { stdio: 'ignore', detached: true });
  const portFile = join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 600 && !existsSync(portFile); ++i) await sleep(100);
  const [port] = readFileSync(portFile, 'utf8').split('\n');
  let targets = [];
  for (let i = 0; i < 100 && !targets.some((t) => t.type === 'page'); ++i) {
    targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    if (!targets.some((t) => t.type === 'page')) await sleep(100);
  }
  const page = targets.find((t) => t.type === 'page');
  const socket = new WebSocket(page.webSocketDebuggerUrl);
  await new Promise((resolve, reject) => { socket.onopen = resolve; socket.onerror = reject; });
  const exited = new Promise((resolve) => chromium.on('exit', resolve));
  const browser = new Chromium(socket, chromium.pid, async () => {
    socket.close();
    process.kill(-chromium.pid);  // the browser and its helper processes
    await exited;
    for (let tries = 0; ; ++tries, await sleep(100)) {
      try {
        rmSync(profile, { recursive: true, force: true });
        break;
      } catch (error) {
        if (tries === 50) throw error;
      }
    }
  });
  for (const domain of ['Runtime', 'Log', 'Page', 'Performance']) await browser.send(`${domain}.enable`);
  return browser;
}

class Chromium extends DrivenBrowser {
  constructor(socket, group, close) {
    super('chromium');
    this.socket = socket;
    this.group = group;
    this.close = close;
    this.nextId = 1;
    this.waiting = new Map();
    this.loaded = null;
    socket.onmessage = (event) => this.receive(JSON.parse(event.data));
  }

  receive(message) {
    if (message.id && this.waiting.has(message.id)) {
      const { resolve, reject } = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.error) reject(new Error(message.error.message));
      else resolve(message.result);
    } else if (message.method === 'Runtime.consoleAPICalled' && message.params.type === 'error') {
      this.errors.push(message.params.args.map((a) => a.value ?? a.description).join(' '));
    } else if (message.method === 'Runtime.exceptionThrown') {
      const details = message.params.exceptionDetails;
      this.errors.push(details.exception?.description ?? details.text);
    } else if (message.method === 'Log.entryAdded' && message.params.entry.level === 'error') {
      this.errors.push(`${message.params.entry.text} ${message.params.entry.url ?? ''}`);
    } else if (message.method === 'Page.loadEventFired' && this.loaded) {
      this.loaded();
    }
  }

  send(method, params = {}) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }

  async navigate(url) {
    const loaded = new Promise((resolve) => { this.loaded = resolve; });
    await this.send('Page.navigate', { url });
    await loaded;
  }

  async evaluateJson(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description}`);
    return result.value;
  }

  async pointer(kind, x, y) {
    if (kind === 'touch') {
      await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
      await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      return;
    }
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }

  async press(key) {
    const codes = { Escape: ['Escape', 27], Enter: ['Enter', 13] };
    const [code, keyCode] = codes[key] ?? [`Key${key.toUpperCase()}`, key.toUpperCase().charCodeAt(0)];
    for (const type of ['keyDown', 'keyUp'])
      await this.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode, text: type === 'keyDown' && key.length === 1 ? key : undefined });
  }

  async capture() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  // A desktop viewport at `ratio` device pixels per CSS pixel, or (with
  // `phone`) a touch screen that says it is a phone.
  async setViewport(width, height, ratio, phone = false) {
    await this.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor: ratio, mobile: phone,
      screenOrientation: phone ? { type: width > height ? 'landscapePrimary' : 'portraitPrimary', angle: width > height ? 90 : 0 }
                               : undefined,
    });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: phone, maxTouchPoints: phone ? 5 : 1 });
  }

  // The page frozen as a phone or a power-saving browser freezes a tab
  // (no tasks, no timers, no animation frames), then active again.
  freeze(frozen) { return this.send('Page.setWebLifecycleState', { state: frozen ? 'frozen' : 'active' }); }

  // Processor seconds used so far by the browser and its helper processes.
  cpuSeconds() {
    let ticks = 0;
    for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
      let stat;
      try { stat = readFileSync(`/proc/${pid}/stat`, 'utf8'); } catch { continue; }
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(fields[2]) === this.group) ticks += Number(fields[11]) + Number(fields[12]);
    }
    return ticks / 100;
  }

  // The main thread's busy seconds so far.
  async taskSeconds() {
    const { metrics } = await this.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  }
}
