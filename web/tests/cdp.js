// A headless Chromium driven over the DevTools protocol on a pipe
// (--remote-debugging-pipe): messages are JSON, each ended by a NUL byte,
// written to the browser's descriptor 3 and read from its descriptor 4.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

class Browser {
  static async launch() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-chromium-'));
    const args = [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-extensions', '--mute-audio', '--remote-debugging-pipe',
      '--user-data-dir=' + profile, 'about:blank',
    ];
    const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
    const child = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (d) => { stderr += d; });
    const browser = new Browser(child, profile, () => stderr);
    await browser.send('Target.setDiscoverTargets', { discover: true });
    return browser;
  }

  constructor(child, profile, stderr) {
    this.child = child;
    this.profile = profile;
    this.stderr = stderr;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.buffer = '';
    this.exited = false;
    child.on('exit', () => {
      this.exited = true;
      for (const { reject } of this.pending.values()) reject(new Error('chromium exited: ' + stderr()));
      this.pending.clear();
    });
    child.stdio[4].on('data', (chunk) => {
      this.buffer += chunk.toString('utf8');
      let end;
      while ((end = this.buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(this.buffer.slice(0, end));
        this.buffer = this.buffer.slice(end + 1);
        this.dispatch(message);
      }
    });
  }

  dispatch(message) {
    if (message.id !== undefined && this.pending.has(message.id)) {
      const { resolve, reject, method } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(method + ': ' + message.error.message));
      else resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      if (this.exited) return reject(new Error('chromium is not running: ' + this.stderr()));
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(listener) { this.listeners.push(listener); }

  // A new page (tab) with the domains a test watches enabled.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Network.enable');
    return page;
  }

  async close() {
    try { await this.send('Browser.close'); } catch (e) { /* already gone */ }
    await new Promise((resolve) => (this.exited ? resolve() : this.child.on('exit', resolve)));
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.errors = [];    // console errors and uncaught exceptions
    this.requests = [];  // every URL the page asked for
    this.dialogs = [];
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      const p = m.params;
      if (m.method === 'Runtime.consoleAPICalled' && (p.type === 'error' || p.type === 'assert'))
        this.errors.push('console: ' + p.args.map((a) => a.value !== undefined ? a.value : a.description).join(' '));
      else if (m.method === 'Runtime.exceptionThrown')
        this.errors.push('exception: ' + (p.exceptionDetails.exception ? p.exceptionDetails.exception.description : p.exceptionDetails.text));
      else if (m.method === 'Log.entryAdded' && p.entry.level === 'error')
        this.errors.push('log: ' + p.entry.text + (p.entry.url ? ' (' + p.entry.url + ')' : ''));
      else if (m.method === 'Network.requestWillBeSent')
        this.requests.push(p.request.url);
      else if (m.method === 'Page.javascriptDialogOpening') {
        this.dialogs.push(p.message);
        this.send('Page.handleJavaScriptDialog', { accept: true }).catch(() => {});
      }
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  async goto(url) { await this.send('Page.navigate', { url }); }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error('evaluate ' + expression + ': ' + r.exceptionDetails.text);
    return r.result.value;
  }

  // Waits until the expression is true; throws after timeoutMs.
  async waitFor(expression, timeoutMs) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      // While the page is still loading, the expression may not hold yet.
      if (await this.evaluate('(() => { try { return !!(' + expression + '); } catch (e) { return false; } })()')) return;
      if (Date.now() > end) throw new Error('timed out waiting for ' + expression);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  // A real click (a user gesture, so the page may start sound).
  async click(selector) {
    const box = await this.evaluate('(() => { const r = document.querySelector(' + JSON.stringify(selector) +
      ').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()');
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x: box[0], y: box[1], button: 'left', clickCount: 1 });
  }

  async key(key, code, keyCode) {
    for (const type of ['keyDown', 'keyUp'])
      await this.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode });
  }
}

module.exports = { Browser };
