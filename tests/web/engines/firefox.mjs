// Firefox ESR, headless, over WebDriver BiDi: a fresh profile that lets web
// audio start without a gesture of its own, one browsing context.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { DrivenBrowser, sleep, webDriverKeys } from '../browser.mjs';

const freePort = () => new Promise((resolve) => {
  const server = createServer().listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  });
});

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'glimmerhorn-firefox-'));
  writeFileSync(join(profile, 'user.js'), [
    'user_pref("media.autoplay.default", 0);',
    'user_pref("media.autoplay.block-webaudio", false);',
    'user_pref("browser.shell.checkDefaultBrowser", false);',
    'user_pref("datareporting.policy.dataSubmissionEnabled", false);',
    'user_pref("app.update.disabledForTesting", true);',
  ].join('\n'));
  const port = await freePort();
  const firefox = spawn('firefox-esr', ['--headless', '--remote-debugging-port', String(port),
                                        '--profile', profile, '--no-remote', 'about:blank'],
                        { stdio: 'ignore', detached: true });
  const exited = new Promise((resolve) => firefox.on('exit', resolve));
  let socket;
  for (let i = 0; i < 600 && !socket; ++i) {
    try {
      socket = await new Promise((resolve, reject) => {
        const s = new WebSocket(`ws://127.0.0.1:${port}/session`);
        s.onopen = () => resolve(s);
        s.onerror = reject;
      });
    } catch {
      await sleep(100);
    }
  }
  const browser = new Firefox(socket, async () => {
    await Promise.race([browser.send('browser.close').catch(() => {}), sleep(5000)]);
    socket.close();
    try { process.kill(-firefox.pid); } catch { /* already gone */ }
    await exited;
    rmSync(profile, { recursive: true, force: true });
  });
  await browser.send('session.new', { capabilities: {} });
  const { contexts } = await browser.send('browsingContext.getTree', {});
  browser.context = contexts[0].context;
  await browser.send('session.subscribe', { events: ['log.entryAdded'] });
  await browser.setViewport(1280, 800, 1);
  return browser;
}

class Firefox extends DrivenBrowser {
  constructor(socket, close) {
    super('firefox');
    this.socket = socket;
    this.close = close;
    this.nextId = 1;
    this.waiting = new Map();
    socket.onmessage = (event) => this.receive(JSON.parse(event.data));
  }

  receive(message) {
    if (message.id && this.waiting.has(message.id)) {
      const { resolve, reject } = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.type === 'error') reject(new Error(`${message.error}: ${message.message}`));
      else resolve(message.result);
    } else if (message.method === 'log.entryAdded' && message.params.level === 'error') {
      this.errors.push(message.params.text);
    }
  }

  send(method, params = {}) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }

  navigate(url) { return this.send('browsingContext.navigate', { context: this.context, url, wait: 'complete' }); }

  async evaluateJson(expression) {
    const answer = await this.send('script.evaluate', { expression, target: { context: this.context },
                                                       awaitPromise: true, resultOwnership: 'none' });
    if (answer.type === 'exception') throw new Error(`${expression}: ${answer.exceptionDetails.text}`);
    return answer.result.value;
  }

  async perform(actions) {
    await this.send('input.performActions', { context: this.context, actions: [actions] });
    await this.send('input.releaseActions', { context: this.context });
  }

  pointer(kind, x, y) {
    return this.perform({ type: 'pointer', id: kind, parameters: { pointerType: kind }, actions: [
      { type: 'pointerMove', x, y }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] });
  }

  press(key) {
    const value = webDriverKeys[key] ?? key;
    return this.perform({ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] });
  }

  async capture() {
    const { data } = await this.send('browsingContext.captureScreenshot', { context: this.context });
    return Buffer.from(data, 'base64');
  }

  setViewport(width, height, ratio) {
    return this.send('browsingContext.setViewport', { context: this.context, viewport: { width, height },
                                                       devicePixelRatio: ratio });
  }
}
