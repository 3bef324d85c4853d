// One small driver over three engines, each Debian's own browser through its
// own automation (nothing is downloaded):
//   chromium   /usr/bin/chromium-headless-shell through playwright-core (the
//              DevTools protocol); the full /usr/bin/chromium where a
//              profile's settings block site data
//   firefox    /usr/bin/firefox-esr through puppeteer-core over WebDriver BiDi
//   webkit     WebKitGTK's MiniBrowser through /usr/bin/WebKitWebDriver
//              (classic W3C WebDriver, through selenium-webdriver), in an Xvfb
//              of its own: MiniBrowser has no headless mode
// A test sees the same few verbs in each: profiles, tabs, evaluate, mouse and
// keys at page points, files in and out, dialogs, the viewport, hiding a tab.
// Where an engine's automation cannot do a thing, `can` says so.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { WebDir, serve, launch: launchChromium, blockedProfile } = require('./helpers');

const Firefox = process.env.VERDLOW_FIREFOX || '/usr/bin/firefox-esr';
const WebKitDriver = process.env.VERDLOW_WEBKITDRIVER || '/usr/bin/WebKitWebDriver';
const MiniBrowser = process.env.VERDLOW_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// The built page under /sub/, with the harness in it.
const serveGame = () => serve(WebDir, '/sub/', { harness: true });

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A temporary folder, gone when the process ends if not before.
const folders = new Set();
function tempFolder(what) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `verdlow-${what}-`));
  folders.add(dir);
  return dir;
}
function removeFolder(dir) {
  folders.delete(dir);
  fs.rmSync(dir, { recursive: true, force: true, maxRetries: 5 });
}
process.on('exit', () => {
  for (const dir of folders) fs.rmSync(dir, { recursive: true, force: true });
});

// Each chosen file is written under its own name, as a person's would be.
function writeFile(dir, { name, bytes }) {
  const sub = fs.mkdtempSync(path.join(dir, 'f'));
  const file = path.join(sub, name);
  fs.writeFileSync(file, bytes);
  return file;
}

// The file a download leaves in dir, once it is whole: browsers first write
// beside it (a .part file, an empty stand-in under the final name), so the
// file counts once nothing partial is left and its size holds still. The
// page's downloads are never empty. The file is then taken away, so the
// next download gets the same name.
async function downloaded(dir, before, timeout = 30000) {
  let last = '';
  for (const end = Date.now() + timeout; Date.now() < end; await sleep(50)) {
    const names = fs.readdirSync(dir).filter((f) => !before.has(f));
    if (names.some((f) => /\.(part|download)$/.test(f)) || names.length === 0) continue;
    if (names.length > 1) throw new Error(`more than one download: ${names.join(', ')}`);
    const file = path.join(dir, names[0]);
    const size = fs.statSync(file).size;
    const seen = `${names[0]} ${size}`;
    if (size > 0 && seen === last) {
      const bytes = fs.readFileSync(file);
      fs.rmSync(file);
      return { name: names[0], bytes };
    }
    last = seen;
  }
  throw new Error('no download arrived');
}

// Where the automation cannot hide a tab, the page is told as a browser
// would tell it.
function tellVisibility(tab, state) {
  return tab.evaluate((state) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => state === 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
}

// What every engine's tab does the same way, over its evaluate and mouse.
class Tab {
  constructor(profile) {
    this.profile = profile;
    this.answer = true; // for the page's confirm()
    this.dialogs = []; // what the page asked, in order
  }

  // Polls a function in the page (with one argument) until it returns
  // something true; that comes back.
  async waitFor(fn, arg, { timeout = 15000, what = String(fn) } = {}) {
    return this.waitUntil(() => this.evaluate(fn, arg), { timeout, what });
  }
  async waitUntil(check, { timeout = 15000, what = String(check) } = {}) {
    for (const end = Date.now() + timeout; ; await sleep(25)) {
      const got = await check();
      if (got) return got;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    }
  }

  // The centre of the first element the selector finds, in page points.
  async centre(selector) {
    const box = await this.box(selector);
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }
  // Read once the page has fitted itself to the viewport as it now is.
  async box(selector) {
    await this.waitFor(() => !window.__harness || window.__harness.settled(), null, {
      what: 'the page to hear that its viewport changed',
    });
    return this.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    }, selector);
  }
  // A real press and release of a mouse button over the element.
  async click(selector, button = 'left') {
    const p = await this.centre(selector);
    await this.move(p.x, p.y);
    await this.down(button);
    await this.up(button);
  }

  // The harness's clock (pages opened with ?clock).
  runFor(ms) {
    return this.evaluate((ms) => window.__harness.runFor(ms), ms);
  }
  // What the page reported as errors since it loaded.
  errors() {
    return this.evaluate(() => (window.__harness ? window.__harness.errors.slice() : ['no harness']));
  }
}

// A tab of playwright-core or puppeteer-core, whose pages answer alike.
class PageTab extends Tab {
  constructor(profile, page) {
    super(profile);
    this.page = page;
    // Noted once answered, so that a test that sees it sees the answer's effect.
    page.on('dialog', async (d) => {
      await (this.answer ? d.accept() : d.dismiss());
      this.dialogs.push(d.message());
    });
  }
  async goto(url) {
    await this.page.goto(url);
  }
  async reload() {
    await this.page.reload();
  }
  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }
  async addScript(source) {
    await this.page.evaluate(source);
  }
  move(x, y) {
    return this.page.mouse.move(x, y);
  }
  down(button = 'left') {
    return this.page.mouse.down({ button });
  }
  up(button = 'left') {
    return this.page.mouse.up({ button });
  }
  async close({ unload = true } = {}) {
    await this.page.close({ runBeforeUnload: unload });
  }
}

// ---- Chromium: playwright-core ----------------------------------------------

class ChromiumTab extends PageTab {
  press(keys) {
    return this.page.keyboard.press(keys);
  }
  setFiles(selector, file) {
    return this.page.setInputFiles(selector, {
      name: file.name,
      mimeType: 'application/octet-stream',
      buffer: file.bytes,
    });
  }
  async download(action) {
    const [download] = await Promise.all([this.page.waitForEvent('download'), action()]);
    return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
  }
  // Through the DevTools protocol, as a phone's screen would be.
  async setViewport({ width, height, ratio = 1 }) {
    this.cdp = this.cdp || (await this.page.context().newCDPSession(this.page));
    await this.cdp.send('Emulation.setDeviceMetricsOverride', {
      width,
      height,
      deviceScaleFactor: ratio,
      mobile: ratio > 1,
    });
  }
  // Touches through the DevTools protocol, as a touch screen sends them.
  async touch(type, ...points) {
    this.cdp = this.cdp || (await this.page.context().newCDPSession(this.page));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  }
  // Headless chromium never hides a tab.
  hide() {
    return tellVisibility(this, 'hidden');
  }
  show() {
    return tellVisibility(this, 'visible');
  }
  front() {
    return this.page.bringToFront();
  }
}

class ChromiumProfile {
  constructor(context) {
    this.context = context;
  }
  async newTab(url) {
    const tab = new ChromiumTab(this, await this.context.newPage());
    if (url) await tab.goto(url);
    return tab;
  }
  close() {
    return this.context.close();
  }
}

const chromium = {
  name: 'chromium',
  can: { ratio: true, rightButton: true, touch: true, blockSiteData: true },
  // With siteDataBlocked, a browser whose profile blocks cookies and with
  // them all site data, as its settings do; its one profile is that one.
  async launch({ siteDataBlocked = false } = {}) {
    if (siteDataBlocked) {
      const folder = blockedProfile();
      folders.add(folder);
      const context = await launchChromium(folder, { settings: true });
      return {
        newProfile: async () => new ChromiumProfile(context),
        async close() {
          await context.close();
          removeFolder(folder);
        },
      };
    }
    const browser = await launchChromium();
    return {
      // A phone's screen (a ratio above 1, touch) is one from the start.
      async newProfile({ width = 800, height = 600, ratio = 1, touch = false } = {}) {
        return new ChromiumProfile(
          await browser.newContext({
            viewport: { width, height },
            deviceScaleFactor: ratio,
            isMobile: ratio > 1,
            hasTouch: touch,
          }),
        );
      },
      // Its profiles go with it.
      close: () => browser.close(),
    };
  },
};

// ---- Firefox ESR: puppeteer-core over WebDriver BiDi ----------------------------

class FirefoxTab extends PageTab {
  async press(keys) {
    const parts = keys.split('+');
    const key = parts.pop();
    for (const m of parts) await this.page.keyboard.down(m);
    await this.page.keyboard.press(key);
    for (const m of parts.reverse()) await this.page.keyboard.up(m);
  }
  async setFiles(selector, file) {
    const input = await this.page.$(selector);
    await input.uploadFile(writeFile(this.profile.browser.files, file));
    await input.dispose();
  }
  async download(action) {
    const dir = this.profile.browser.downloads;
    const before = new Set(fs.readdirSync(dir));
    await action();
    return downloaded(dir, before);
  }
  setViewport({ width, height, ratio = 1 }) {
    return this.page.setViewport({ width, height, deviceScaleFactor: ratio });
  }
  // Touch actions over WebDriver BiDi, one input source per finger.
  async touch(type, ...points) {
    this.fingers = this.fingers || [];
    if (type === 'touchStart') {
      for (const [x, y] of points.slice(this.fingers.length))
        this.fingers.push(await this.page.touchscreen.touchStart(x, y));
    } else if (type === 'touchMove') {
      for (let i = 0; i < points.length; ++i) await this.fingers[i].move(...points[i]);
    } else {
      while (this.fingers.length > points.length) await this.fingers.pop().end();
    }
  }
  // A tab in front of this one hides it, as in any desktop browser.
  async hide() {
    this.cover = await this.profile.context.newPage();
    await this.waitFor(() => document.visibilityState === 'hidden', null, { what: 'the tab hidden' });
  }
  async show() {
    await this.cover.close();
    this.cover = null;
    await this.page.bringToFront();
    await this.waitFor(() => document.visibilityState === 'visible', null, { what: 'the tab shown' });
  }
  // In front of the others, as a person brings a tab back to play in it.
  async front() {
    await this.page.bringToFront();
    await this.waitFor(() => document.visibilityState === 'visible', null, { what: 'the tab in front' });
  }
}

class FirefoxProfile {
  constructor(browser, context) {
    this.browser = browser;
    this.context = context;
    this.size = { width: 800, height: 600, ratio: 1 };
  }
  async newTab(url) {
    const tab = new FirefoxTab(this, await this.context.newPage());
    await tab.setViewport(this.size);
    if (url) await tab.goto(url);
    return tab;
  }
  close() {
    return this.context.close();
  }
}

const firefox = {
  name: 'firefox',
  can: { ratio: true, rightButton: true, touch: true, blockSiteData: true },
  // With siteDataBlocked, cookies and with them all site data are blocked,
  // as the settings' "block all cookies" does.
  async launch({ siteDataBlocked = false } = {}) {
    const puppeteer = require('puppeteer-core');
    const downloads = tempFolder('firefox-downloads');
    const files = tempFolder('firefox-files');
    const browser = await puppeteer.launch({
      browser: 'firefox',
      protocol: 'webDriverBiDi',
      executablePath: Firefox,
      headless: true,
      extraPrefsFirefox: {
        // Downloads land in a folder of the test's, without a question.
        'browser.download.dir': downloads,
        'browser.download.folderList': 2,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        'browser.download.start_downloads_in_tmp_dir': false,
        // The closed network here: no updates, reports or studies.
        'app.update.disabledForTesting': true,
        'datareporting.policy.dataSubmissionEnabled': false,
        'toolkit.telemetry.reportingpolicy.firstRun': false,
        ...(siteDataBlocked ? { 'network.cookie.cookieBehavior': 2 } : {}),
      },
      env: { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1' },
    });
    const self = {
      downloads,
      files,
      async newProfile({ width = 800, height = 600, ratio = 1 } = {}) {
        const profile = new FirefoxProfile(self, await browser.createBrowserContext());
        profile.size = { width, height, ratio };
        return profile;
      },
      async close() {
        await browser.close();
        removeFolder(downloads);
        removeFolder(files);
      },
    };
    return self;
  },
};

// ---- WebKitGTK: MiniBrowser through WebKitWebDriver ----------------------------

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// An X server of its own on a free display, big enough for a 1920 x 1080
// viewport under MiniBrowser's toolbar.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2560x1600x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    });
    let said = '';
    let errors = '';
    xvfb.stderr.on('data', (d) => {
      errors += d;
    });
    xvfb.stdio[3].on('data', (d) => {
      said += d;
      if (said.includes('\n')) resolve({ display: `:${said.trim()}`, stop: () => xvfb.kill() });
    });
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${errors}`)));
  });
}

// WebKitWebDriver now and then never answers a command (on a loaded machine,
// a pointer action above all). A command unanswered this long fails with
// NoAnswer, which the scenarios' runner (engine_pages.js) tells apart.
const AnswerMs = 45000;
class NoAnswer extends Error {}
async function answered(command, what = command) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => {
      const said = String(what).replace(/\s+/g, ' ').slice(0, 160);
      reject(new NoAnswer(`WebKitWebDriver gave no answer in ${AnswerMs / 1000} s to ${said}`));
    }, AnswerMs);
  });
  try {
    return await Promise.race([command(), late]);
  } finally {
    clearTimeout(timer);
  }
}

class WebKitTab extends Tab {
  constructor(profile, handle) {
    super(profile);
    this.handle = handle;
  }
  get driver() {
    return this.profile.driver;
  }

  // Every command goes to this tab. A confirm() the page opened stops any
  // command with "unexpected alert open": it is answered, noted, and the
  // command goes again.
  run(command) {
    return answered(() => this.runAnswering(command), command);
  }
  async runAnswering(command) {
    const { error } = require('selenium-webdriver');
    for (let tries = 0; ; ++tries) {
      if (this.profile.current !== this.handle) {
        await this.driver.switchTo().window(this.handle);
        this.profile.current = this.handle;
      }
      try {
        return await command();
      } catch (e) {
        if (!(e instanceof error.UnexpectedAlertOpenError) || tries > 5) throw e;
        await this.answerDialog();
      }
    }
  }
  async answerDialog() {
    const alert = await this.driver.switchTo().alert();
    const message = await alert.getText();
    await (this.answer ? alert.accept() : alert.dismiss());
    this.dialogs.push(message);
  }

  goto(url) {
    return this.run(() => this.driver.get(url));
  }
  reload() {
    return this.run(() => this.driver.navigate().refresh());
  }
  evaluate(fn, arg) {
    return this.run(() => this.driver.executeScript(`return (${fn}).apply(null, arguments)`, arg));
  }
  // A script's whole source, run as the body of a function.
  async addScript(source) {
    await this.run(() => this.driver.executeScript(source));
  }
  actions() {
    return this.driver.actions({ async: true });
  }
  move(x, y) {
    const { Origin } = require('selenium-webdriver/lib/input');
    // WebDriver moves to whole pixels.
    return this.run(() =>
      this.actions()
        .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })
        .perform(),
    );
  }
  down(button = 'left') {
    return this.run(() => this.actions().press(this.button(button)).perform());
  }
  up(button = 'left') {
    return this.run(() => this.actions().release(this.button(button)).perform());
  }
  button(name) {
    const { Button } = require('selenium-webdriver/lib/input');
    return { left: Button.LEFT, middle: Button.MIDDLE, right: Button.RIGHT }[name];
  }
  press(keys) {
    const { Key } = require('selenium-webdriver');
    const names = {
      Alt: Key.ALT,
      Shift: Key.SHIFT,
      Control: Key.CONTROL,
      ArrowDown: Key.ARROW_DOWN,
      ArrowUp: Key.ARROW_UP,
      ArrowLeft: Key.ARROW_LEFT,
      ArrowRight: Key.ARROW_RIGHT,
      Home: Key.HOME,
      End: Key.END,
      Escape: Key.ESCAPE,
      Enter: Key.ENTER,
      Delete: Key.DELETE,
      Backspace: Key.BACK_SPACE,
      Tab: Key.TAB,
    };
    const parts = keys.split('+').map((k) => names[k] || k);
    const key = parts.pop();
    return this.run(() => {
      let a = this.actions();
      for (const m of parts) a = a.keyDown(m);
      a = a.keyDown(key).keyUp(key);
      for (const m of parts.reverse()) a = a.keyUp(m);
      return a.perform();
    });
  }
  setFiles(selector, file) {
    const { By } = require('selenium-webdriver');
    const name = writeFile(this.profile.files, file);
    return this.run(async () => (await this.driver.findElement(By.css(selector))).sendKeys(name));
  }
  async download(action) {
    const dir = this.profile.downloads;
    const before = new Set(fs.readdirSync(dir));
    await action();
    return downloaded(dir, before);
  }
  // The window's size less what MiniBrowser's toolbar takes; a screen's
  // pixel ratio cannot be set.
  async setViewport({ width, height, ratio = 1 }) {
    if (ratio !== 1) throw new Error('WebKitWebDriver cannot set a pixel ratio');
    const window = this.driver.manage().window();
    for (let tries = 0; tries < 3; ++tries) {
      const [w, h] = await this.evaluate(() => [innerWidth, innerHeight]);
      if (w === width && h === height) return;
      const rect = await this.run(() => window.getRect());
      await this.run(() => window.setRect({ width: rect.width + width - w, height: rect.height + height - h }));
      await this.waitFor(([w0, h0]) => innerWidth !== w0 || innerHeight !== h0, [w, h], { timeout: 2000 }).catch(
        () => {},
      );
    }
    throw new Error(`the viewport would not become ${width} x ${height}`);
  }
  // WebDriver opens a new tab behind this one, and a window over it leaves
  // it shown (and a minimized one needs a window manager).
  hide() {
    return tellVisibility(this, 'hidden');
  }
  show() {
    return tellVisibility(this, 'visible');
  }
  // Every tab here is a window of its own, and shown.
  async front() {}
  // Closing a tab unloads its page.
  async close() {
    await this.run(() => this.driver.close());
    this.profile.current = null;
  }
}

class WebKitProfile {
  async open(browser, { width, height }) {
    const { Builder } = require('selenium-webdriver');
    this.downloads = tempFolder('webkit-downloads');
    this.files = tempFolder('webkit-files');
    // Where MiniBrowser keeps downloads: the XDG download folder, here the test's.
    const home = tempFolder('webkit-home');
    fs.mkdirSync(path.join(home, '.config'));
    fs.writeFileSync(path.join(home, '.config/user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${this.downloads}"\n`);
    this.home = home;
    const port = await freePort();
    const runtime = path.join(home, 'runtime');
    fs.mkdirSync(runtime, { mode: 0o700 });
    this.process = spawn(WebKitDriver, [`--port=${port}`], {
      stdio: 'ignore',
      env: {
        ...process.env,
        DISPLAY: browser.display,
        HOME: home,
        XDG_CONFIG_HOME: path.join(home, '.config'),
        XDG_RUNTIME_DIR: runtime,
        XDG_CACHE_HOME: path.join(home, '.cache'),
        XDG_DATA_HOME: path.join(home, '.local/share'),
        // No accessibility bus to look for here, no shader cache to keep.
        NO_AT_BRIDGE: '1',
        GTK_A11Y: 'none',
        MESA_SHADER_CACHE_DISABLE: 'true',
      },
    });
    const capabilities = {
      browserName: 'MiniBrowser',
      unhandledPromptBehavior: 'ignore',
      'webkitgtk:browserOptions': { binary: MiniBrowser, args: ['--automation'] },
    };
    // The driver's port opens a moment after it starts; the session, with
    // MiniBrowser's start, may never come on a loaded machine.
    await answered(async () => {
      for (let tries = 0; ; ++tries) {
        try {
          this.driver = await new Builder()
            .usingServer(`http://127.0.0.1:${port}`)
            .withCapabilities(capabilities)
            .build();
          break;
        } catch (e) {
          if (tries > 40) throw e;
          await sleep(100);
        }
      }
    }, 'a new session');
    this.first = await answered(() => this.driver.getWindowHandle());
    this.firstHandle = this.first;
    this.current = this.first;
    this.size = { width, height };
    await new WebKitTab(this, this.first).setViewport(this.size);
    return this;
  }
  // The session's own window is the first tab; later ones are windows of
  // their own, since WebDriver opens a tab behind the others, where input
  // never arrives (a pointer action waits for ever).
  async newTab(url) {
    let handle = this.first;
    this.first = null;
    if (!handle) {
      await answered(() => this.driver.switchTo().newWindow('window'));
      handle = await answered(() => this.driver.getWindowHandle());
      this.current = handle;
    }
    const tab = new WebKitTab(this, handle);
    if (handle !== this.firstHandle) await tab.setViewport(this.size);
    if (url) await tab.goto(url);
    return tab;
  }
  // A driver that stopped answering (a scenario that timed out) is given a
  // few seconds to quit, and then killed, so that the run goes on.
  async close() {
    this.closed?.();
    await Promise.race([this.driver?.quit().catch(() => {}), sleep(10000)]);
    if (this.process.exitCode === null && this.process.signalCode === null) {
      const ended = new Promise((resolve) => this.process.once('exit', resolve));
      this.process.kill();
      const killer = setTimeout(() => this.process.kill('SIGKILL'), 5000);
      await ended;
      clearTimeout(killer);
    }
    for (const dir of [this.downloads, this.files, this.home]) removeFolder(dir);
  }
}

// WebKitWebDriver releases the right and middle buttons as the left one (a
// mouseup with button 0, and the right button's bit still held), so it can
// neither right-click nor press the left button cleanly after trying; its
// touch actions arrive as a mouse.
const webkit = {
  name: 'webkit',
  can: { ratio: false, rightButton: false, touch: false, blockSiteData: false },
  async launch() {
    const x = await startXvfb();
    const open = new Set();
    return {
      display: x.display,
      async newProfile({ width = 800, height = 600 } = {}) {
        const profile = new WebKitProfile();
        open.add(profile);
        profile.closed = () => open.delete(profile);
        return profile.open(this, { width, height });
      },
      // Closes every profile still open, as a scenario that failed may
      // have left its own.
      async closeProfiles() {
        for (const profile of [...open]) await profile.close();
      },
      // A test that failed may have left its profile open: its driver goes
      // too, or its process would keep the test run alive.
      async close() {
        await this.closeProfiles();
        x.stop();
      },
    };
  },
};

const Engines = { chromium, firefox, webkit };

module.exports = { Engines, NoAnswer, serveGame, tempFolder, removeFolder };
