// WebKitGTK's MiniBrowser on an Xvfb display of its own, over classic
// WebDriver (WebKitWebDriver). In automation mode MiniBrowser reports no
// console messages, so the page's errors are gathered inside it: uncaught
// exceptions, unhandled rejections nobody dealt with, and console.error.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { DrivenBrowser, sleep, webDriverKeys } from '../browser.mjs';

const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

const freePort = () => new Promise((resolve) => {
  const server = createServer().listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  });
});

// An Xvfb display; its number once it is ready.
async function startDisplay() {
  const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'pipe', 'ignore'], detached: true });
  const display = await new Promise((resolve, reject) => {
    xvfb.stdout.on('data', (data) => resolve(`:${String(data).trim()}`));
    xvfb.on('exit', () => reject(new Error('Xvfb did not start')));
  });
  return { xvfb, display };
}

const collectErrors = `(() => {
  if (window.pageErrors) return;
  window.pageErrors = [];
  addEventListener('error', (e) => pageErrors.push(String(e.message || e.error)));
  addEventListener('unhandledrejection', (e) => { if (!e.defaultPrevented) pageErrors.push('unhandled rejection: ' + e.reason); });
  const error = console.error;
  console.error = (...args) => { pageErrors.push(args.join(' ')); error.apply(console, args); };
})()`;

export async function launch() {
  const { xvfb, display } = await startDisplay();
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: 'ignore', detached: true,
                                                                 env: { ...process.env, DISPLAY: display } });
  const base = `http://127.0.0.1:${port}`;
  let session;
  for (let i = 0; i < 300 && !session; ++i) {
    try {
      const answer = await (await fetch(`${base}/session`, { method: 'POST', body: JSON.stringify({
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } } },
      }) })).json();
      session = answer.value.sessionId;
      if (!session) throw new Error(JSON.stringify(answer.value));
    } catch (error) {
      if (i === 299) throw error;
      await sleep(100);
    }
  }
  const browser = new WebKit(`${base}/session/${session}`, async () => {
    await Promise.race([fetch(`${base}/session/${session}`, { method: 'DELETE' }).catch(() => {}), sleep(5000)]);
    for (const child of [driver, xvfb]) try { process.kill(-child.pid); } catch { /* already gone */ }
  });
  await browser.setViewport(1280, 800, 1);
  return browser;
}

class WebKit extends DrivenBrowser {
  constructor(base, close) {
    super('webkit');
    this.base = base;
    this.close = close;
  }

  async request(method, path, body) {
    const response = await fetch(`${this.base}${path}`, { method, body: body && JSON.stringify(body) });
    const { value } = await response.json();
    if (value && value.error) throw new Error(`${value.error}: ${value.message}`);
    return value;
  }

  async navigate(url) {
    await this.takeErrors();
    await this.request('POST', '/url', { url });
    await this.request('POST', '/execute/sync', { script: collectErrors, args: [] });
  }

  evaluateJson(expression) { return this.request('POST', '/execute/sync', { script: `return ${expression}`, args: [] }); }

  // The page's gathered errors, added to this.errors.
  async takeErrors() {
    const taken = await this.request('POST', '/execute/sync',
      { script: 'const e = window.pageErrors || []; window.pageErrors = []; return e;', args: [] }).catch(() => []);
    this.errors.push(...(taken ?? []));
  }

  async perform(actions) {
    await this.request('POST', '/actions', { actions: [actions] });
    await this.request('DELETE', '/actions');
  }

  pointer(kind, x, y) {
    return this.perform({ type: 'pointer', id: kind, parameters: { pointerType: kind }, actions: [
      { type: 'pointerMove', x, y, origin: 'viewport' }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] });
  }

  press(key) {
    const value = webDriverKeys[key] ?? key;
    return this.perform({ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] });
  }

  async capture() { return Buffer.from(await this.request('GET', '/screenshot'), 'base64'); }

  // The window is sized so that the page's viewport is width x height; the
  // device pixel ratio is the display's.
  async setViewport(width, height) {
    for (let tries = 0; tries < 3; ++tries) {
      const [w, h] = await this.evaluate('[innerWidth, innerHeight]');
      if (w === width && h === height) return;
      const rect = await this.request('GET', '/window/rect');
      await this.request('POST', '/window/rect', { width: rect.width + width - w, height: rect.height + height - h });
    }
  }
}
