// The browser engines the page's tests run in, behind one small interface.
//
//   const engine = await launchEngine('chromium' | 'firefox' | 'webkit', executablePath);
//   engine.name, engine.supports.{cdp, touch, beforeLoad, requests, browserKeys}
//   await engine.version(); const page = await engine.newPage(); await engine.close();
//
// `browserKeys`: the browser's own keys, the clipboard, printing to PDF and
// the question on leaving can be driven. A page offers what the tests use of
// puppeteer's Page: goto, setViewport,
// evaluate, waitForFunction, $eval, click, keyboard.press/down/up/
// sendCharacter, screenshot, cookies, on('pageerror' | 'request'), close, and
// evaluateOnNewDocument where `supports.beforeLoad`. Chromium and Firefox are
// puppeteer's own pages (Firefox through WebDriver BiDi); WebKit is
// WebKitGTK's MiniBrowser driven through WebKitWebDriver and
// selenium-webdriver, each session with a driver of its own on a port of its
// own, under the X display the caller provides (xvfb-run).
import { spawn } from 'node:child_process';
import net from 'node:net';
import process from 'node:process';

import puppeteer from 'puppeteer-core';
import { Builder, By, Key } from 'selenium-webdriver';

export const kEngineNames = ['chromium', 'firefox', 'webkit'];

export async function launchEngine(name, executablePath) {
  switch (name) {
    case 'chromium': return launchChromium(executablePath);
    case 'firefox': return launchFirefox(executablePath);
    case 'webkit': return launchWebKit(executablePath);
    default: throw new Error(`no engine named ${name}`);
  }
}

function puppeteerEngine(name, browser, supports) {
  return {
    name,
    supports,
    version: () => browser.version(),
    newPage: () => browser.newPage(),
    close: () => browser.close(),
    // For checks that need Chromium's own protocol.
    browser,
  };
}

async function launchChromium(executablePath) {
  const args = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--no-default-browser-check',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
  ];
  // Chromium will not start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, headless: true, args });
  return puppeteerEngine('chromium', browser,
                         { cdp: true, touch: true, beforeLoad: true, requests: true,
                           browserKeys: true });
}

async function launchFirefox(executablePath) {
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath, headless: true });
  // Firefox's driver does not report the page's own request, nor emulate
  // touch, nor change the device pixel ratio of an open page.
  return puppeteerEngine('firefox', browser,
                         { cdp: false, touch: false, beforeLoad: true, requests: false,
                           browserKeys: true });
}

// WebKitGTK: MiniBrowser has no headless switch and hangs without
// --automation; a driver holds one session. Sessions are kept for reuse once
// their page is closed, so that a new page costs a load rather than a browser.
const kMiniBrowserArguments = ['--automation'];
const kSessionTimeoutMs = 30000;
// Under Xvfb, GL is Mesa's software rasteriser, and WebKit's painting threads
// sharing it crash the page's process now and then (a SIGSEGV inside
// swrast_dri). Painting on the CPU keeps the page's process up; compositing
// is unchanged.
const kWebKitEnvironment = { WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1' };

// A TCP port on 127.0.0.1 that nothing listens on now.
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function startSession(miniBrowser) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`],
                       { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, ...kWebKitEnvironment } });
  // A crash of the page's process shows only here; the session then just fails.
  driver.stderr.on('data', data => {
    for (const line of String(data).split('\n')) {
      if (/CRASHED/.test(line)) console.error(`WebKitWebDriver: ${line.trim()}`);
    }
  });
  const ended = new Promise(resolve => driver.once('exit', resolve));
  const started = Date.now();
  for (;;) {
    try {
      const session = await new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': { binary: miniBrowser, args: kMiniBrowserArguments },
        })
        .build();
      return { session, driver, ended };
    } catch (error) {
      if (Date.now() - started > kSessionTimeoutMs) {
        driver.kill();
        throw new Error(`WebKitWebDriver on port ${port}: ${error.message}`);
      }
      await new Promise(resolve => setTimeout(resolve, 100));
    }
  }
}

async function endSession({ session, driver, ended }) {
  try {
    await Promise.race([session.quit(), new Promise(resolve => setTimeout(resolve, 5000))]);
  } finally {
    driver.kill();
    await Promise.race([ended, new Promise(resolve => setTimeout(resolve, 2000))]);
  }
}

async function launchWebKit(miniBrowser) {
  const idle = [];
  const all = new Set();
  let version = null;
  const engine = {
    name: 'webkit',
    supports: { cdp: false, touch: false, beforeLoad: false, requests: false,
                browserKeys: false },
    async version() {
      // The user agent names no WebKitGTK version; the session does.
      if (version === null) {
        const held = idle.pop() ?? await startSession(miniBrowser);
        all.add(held);
        const capabilities = await held.session.getCapabilities();
        version = `${capabilities.get('browserName')}/${capabilities.get('browserVersion')}`;
        idle.push(held);
      }
      return version;
    },
    async newPage() {
      let held = idle.pop();
      if (!held) {
        held = await startSession(miniBrowser);
        all.add(held);
      }
      return webKitPage(held, () => idle.push(held));
    },
    async close() {
      await Promise.all([...all].map(endSession));
    },
  };
  return engine;
}

// The WebDriver keys for the key names puppeteer's keyboard takes.
const kWebDriverKeys = {
  Enter: Key.ENTER, Escape: Key.ESCAPE, Backspace: Key.BACK_SPACE, Tab: Key.TAB,
  ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, ArrowLeft: Key.ARROW_LEFT,
  ArrowRight: Key.ARROW_RIGHT, Home: Key.HOME, End: Key.END, PageUp: Key.PAGE_UP,
  PageDown: Key.PAGE_DOWN, Insert: Key.INSERT, Delete: Key.DELETE,
  Shift: Key.SHIFT, Control: Key.CONTROL, Alt: Key.ALT, Meta: Key.META,
  ...Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, Key[`F${i + 1}`]])),
};
const webDriverKey = name => kWebDriverKeys[name] ?? name;

// A function and its arguments as a script WebDriver runs; a promise it
// returns is waited for.
const script = (fn, args) => [`return (${fn.toString()}).apply(null, arguments);`, ...args];

function webKitPage(held, release) {
  const { session } = held;
  const errorHandlers = [];
  let closed = false;
  // MiniBrowser's window includes its own bar: the viewport is set by the
  // window's size less what the bar takes.
  let chrome = null;
  const page = {
    async goto(url) {
      await session.get(url);
      // There is no browser log: the page's errors are kept in the page.
      await session.executeScript(`
        window.__errors = [];
        addEventListener('error', event => window.__errors.push(String(event.message)));
        addEventListener('unhandledrejection', event => window.__errors.push(String(event.reason)));`);
    },
    async setViewport({ width, height }) {
      if (chrome === null) {
        const outer = await session.manage().window().getRect();
        const inner = await session.executeScript('return [innerWidth, innerHeight]');
        chrome = { width: outer.width - inner[0], height: outer.height - inner[1] };
      }
      await session.manage().window().setRect({ width: width + chrome.width,
                                               height: height + chrome.height });
    },
    evaluate: (fn, ...args) => session.executeScript(...script(fn, args)),
    async waitForFunction(fn, options = {}, ...args) {
      const timeout = options.timeout ?? 30000;
      const until = Date.now() + timeout;
      for (;;) {
        const value = await page.evaluate(fn, ...args);
        if (value) return value;
        if (Date.now() > until) throw new Error(`waiting failed: ${timeout}ms exceeded`);
        await new Promise(resolve => setTimeout(resolve, typeof options.polling === 'number'
                                                          ? options.polling : 10));
      }
    },
    $eval: (selector, fn, ...args) => session.executeScript(
      `return (${fn.toString()}).apply(null, [document.querySelector(arguments[0]), ...arguments[1]]);`,
      selector, args),
    click: async selector => (await session.findElement(By.css(selector))).click(),
    keyboard: {
      press: key => session.actions().keyDown(webDriverKey(key)).keyUp(webDriverKey(key)).perform(),
      down: key => session.actions().keyDown(webDriverKey(key)).perform(),
      up: key => session.actions().keyUp(webDriverKey(key)).perform(),
      sendCharacter: character => session.actions().sendKeys(character).perform(),
    },
    async screenshot({ path: file, encoding } = {}) {
      const png = await session.takeScreenshot();
      if (file) (await import('node:fs')).writeFileSync(file, Buffer.from(png, 'base64'));
      return encoding === 'base64' ? png : Buffer.from(png, 'base64');
    },
    cookies: async () => session.manage().getCookies(),
    on(event, handler) {
      if (event === 'pageerror') errorHandlers.push(handler);
      return page;
    },
    isClosed: () => closed,
    async close() {
      if (closed) return;
      closed = true;
      try {
        const errors = await session.executeScript('return window.__errors ?? []');
        for (const message of errors) errorHandlers.forEach(handler => handler(new Error(message)));
        await session.get('about:blank');
        release();
      } catch {
        // A session that no longer answers is not used again.
      }
    },
  };
  return page;
}
