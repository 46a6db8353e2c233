// A headless Chromium driven through the DevTools protocol (Node's WebSocket): enough to open pages, run
// script in them, send input and take screenshots.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

// CHROMIUM names the browser; else the first chromium on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = join(dir, name);
      try {
        if (statSyncSafe(p)) return p;
      } catch { /* next */ }
    }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium or set CHROMIUM)');
}

import { statSync } from 'node:fs';
function statSyncSafe(p) {
  try {
    return statSync(p).isFile();
  } catch {
    return false;
  }
}

export class Browser {
  static async launch({ width = 1280, height = 720 } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'reefshot-chromium-'));
    const args = [
      '--headless', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--disable-extensions', '--mute-audio',
      `--user-data-dir=${profile}`, '--remote-debugging-port=0', `--window-size=${width},${height}`,
      // Timers and frames of a page in the background are not slowed (the test's second tab).
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows',
    ];
    // Chromium's sandbox cannot start for root; anyone else keeps it.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    args.push('about:blank');
    const proc = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    const wsUrl = await new Promise((ok, fail) => {
      const timer = setTimeout(() => fail(new Error(`chromium did not start:\n${stderr}`)), 30000);
      proc.stderr.on('data', (d) => {
        stderr += d;
        const m = /DevTools listening on (ws:\/\/\S+)/.exec(stderr);
        if (m) {
          clearTimeout(timer);
          ok(m[1]);
        }
      });
      proc.once('exit', (code) => fail(new Error(`chromium exited (${code}):\n${stderr}`)));
    });
    const b = new Browser(proc, profile);
    await b.connect(wsUrl);
    return b;
  }

  constructor(proc, profile) {
    this.proc = proc;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Map();  // sessionId|'' -> [fn(method, params)]
  }

  connect(url) {
    this.ws = new WebSocket(url);
    this.ws.onmessage = (e) => {
      const msg = JSON.parse(e.data);
      if (msg.id && this.pending.has(msg.id)) {
        const { ok, fail, method } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) fail(new Error(`${method}: ${msg.error.message}`));
        else ok(msg.result);
      } else if (msg.method) {
        for (const fn of this.listeners.get(msg.sessionId || '') || []) fn(msg.method, msg.params);
      }
    };
    return new Promise((ok, fail) => {
      this.ws.onopen = ok;
      this.ws.onerror = () => fail(new Error('cannot reach chromium\'s DevTools'));
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    this.ws.send(JSON.stringify(msg));
    return new Promise((ok, fail) => this.pending.set(id, { ok, fail, method }));
  }

  on(sessionId, fn) {
    if (!this.listeners.has(sessionId)) this.listeners.set(sessionId, []);
    this.listeners.get(sessionId).push(fn);
  }

  async newPage({ width = 1280, height = 720, scale = 1 } = {}) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    await page.init(width, height, scale);
    return page;
  }

  async close() {
    try {
      await this.send('Browser.close');
    } catch { /* gone already */ }
    await new Promise((ok) => {
      if (this.proc.exitCode !== null) ok();
      else this.proc.once('exit', ok);
      setTimeout(ok, 5000);
    });
    rmSync(this.profile, { recursive: true, force: true });
  }
}

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.errors = [];
    this.console = [];
    browser.on(sessionId, (method, p) => {
      if (method === 'Runtime.consoleAPICalled') {
        const text = p.args.map((a) => a.value ?? a.description ?? '').join(' ');
        this.console.push(`${p.type}: ${text}`);
        if (p.type === 'error' || p.type === 'assert') this.errors.push(`console.${p.type}: ${text}`);
      } else if (method === 'Runtime.exceptionThrown') {
        const d = p.exceptionDetails;
        this.errors.push(`exception: ${d.exception?.description || d.text}`);
      } else if (method === 'Log.entryAdded' && p.entry.level === 'error') {
        this.errors.push(`log: ${p.entry.text} ${p.entry.url || ''}`);
      }
    });
  }

  send(method, params) {
    return this.browser.send(method, params, this.sessionId);
  }

  async init(width, height, scale) {
    await Promise.all([this.send('Runtime.enable'), this.send('Log.enable'), this.send('Page.enable')]);
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: false });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  }

  async goto(url) {
    await this.send('Page.navigate', { url });
  }

  // Returns once the new document is there (the command itself returns before the old one goes).
  async reload() {
    await this.eval('window.__beforeReload = true');
    await this.send('Page.reload', { ignoreCache: false });
    await this.waitFor('!window.__beforeReload', 'the reloaded page');
  }

  // Runs an expression in the page (awaits promises) and returns its value.
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  // Polls `expression` until it is truthy; its value, or an error naming `what` after `timeoutMs`.
  async waitFor(expression, what, timeoutMs = 30000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      let v;
      try {
        v = await this.eval(expression);
      } catch { /* the page is loading */ }
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(50);
    }
  }

  async touch(type, x, y) {
    const touchPoints = type === 'touchEnd' ? [] : [{ x, y, id: 1 }];
    await this.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async tap(x, y, holdMs = 60) {
    await this.touch('touchStart', x, y);
    await sleep(holdMs);
    await this.touch('touchEnd', x, y);
  }

  // A mouse click with no move before it.
  async click(x, y) {
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
    await sleep(50);
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
  }

  async key(key, code, keyCode) {
    for (const type of ['keyDown', 'keyUp'])
      await this.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode });
  }

  // PNG bytes of what the page shows.
  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  // The next file chooser the page opens gets `files` (paths) as if the player picked them.
  async chooseFilesNext(files) {
    await this.send('Page.setInterceptFileChooserDialog', { enabled: true });
    return new Promise((ok) => {
      this.browser.on(this.sessionId, async (method, p) => {
        if (method !== 'Page.fileChooserOpened' || !files) return;
        const chosen = files;
        files = null;
        await this.send('DOM.setFileInputFiles', { files: chosen, backendNodeId: p.backendNodeId });
        await this.send('Page.setInterceptFileChooserDialog', { enabled: false });
        ok();
      });
    });
  }

  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }
}

export function sleep(ms) {
  return new Promise((ok) => setTimeout(ok, ms));
}
