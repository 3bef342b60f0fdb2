// The browsers the web tests and figures drive, each through its own
// protocol but with one set of verbs: open a page, evaluate an expression
// in it, click, tap and press keys, take a screenshot, set the viewport's
// size and device pixel ratio, and collect the console's errors.
//   Chromium: headless, over its DevTools protocol;
//   Firefox ESR: headless, over WebDriver BiDi;
//   WebKitGTK: MiniBrowser under Xvfb, over classic WebDriver.
// Needs node 20 started with --experimental-websocket.
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const engines = ['chromium', 'firefox', 'webkit'];

export async function launchBrowser(engine = 'chromium') {
  const { launch } = await import(`./engines/${engine}.mjs`);
  return launch();
}

// What every engine's driver shares: time-outs, waiting, and expressions
// evaluated as JSON so that each protocol hands back plain values.
export class DrivenBrowser {
  constructor(engine) {
    this.engine = engine;
    this.errors = [];  // console errors and uncaught exceptions
  }

  // A protocol command that does not answer in `seconds` is sent once
  // more; a second silence fails the test (a browser can leave a command
  // unanswered for minutes).
  async withRetry(what, command, seconds = 30) {
    for (let attempt = 1; ; ++attempt) {
      let timer;
      const silence = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`${this.engine}: ${what} got no answer in ${seconds} s`)), seconds * 1000);
      });
      try {
        return await Promise.race([command(), silence]);
      } catch (error) {
        if (attempt === 2 || !error.message.includes('got no answer')) throw error;
        console.log(`${this.engine}: ${what} got no answer; trying once more`);
      } finally {
        clearTimeout(timer);
      }
    }
  }

  // The value of `expression` (a promise is awaited), as JSON carries it.
  async evaluate(expression) {
    const json = await this.withRetry(`evaluating ${expression.slice(0, 60)}`,
      () => this.evaluateJson(`(async () => JSON.stringify(await (${expression})))()`));
    return json === undefined || json === null ? undefined : JSON.parse(json);
  }

  // Evaluates `expression` until it is true; false if it never is within
  // `seconds` (a generous bound: it only ends a wait that would hang).
  async waitFor(expression, seconds = 60) {
    for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(50))
      if (await this.evaluate(expression)) return true;
    return false;
  }

  open(url) { return this.withRetry(`opening ${url}`, () => this.navigate(url), 90); }
  click(x = 640, y = 400) { return this.withRetry('a click', () => this.pointer('mouse', x, y)); }
  tap(x, y) { return this.withRetry('a tap', () => this.pointer('touch', x, y)); }
  key(key) { return this.withRetry(`the key ${key}`, () => this.press(key)); }
  // Errors the console has shown so far (some engines must ask the page).
  async consoleErrors() {
    if (this.takeErrors) await this.takeErrors();
    return this.errors;
  }

  screenshot() { return this.withRetry('a screenshot', () => this.capture(), 60); }
}

// WebDriver's codes for the keys the tests press.
export const webDriverKeys = { Escape: '\uE00C', Enter: '\uE007' };
