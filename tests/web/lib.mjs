// What the browser test and the browser benchmark share: a static server for the site, Debian's
// chromium through puppeteer-core, the game's tree through window.shadowmatch.dumpUi(), and real
// touch events through the DevTools protocol.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const siteDir = process.env.SM_WEB_SITE || path.resolve(here, '../../build-web/site');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.json': 'application/json', '.svg': 'image/svg+xml',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.pack': 'application/octet-stream' };

// Serves the site folder on 127.0.0.1 (a free port, or the one given); paths cannot leave the
// folder. As a plain server would: the .br or .gz copy beside a file when the browser takes that
// encoding, and `Cache-Control: no-cache`. Options: link: { kbps, latencyMs } emulates a network
// link (every request waits latencyMs before its answer, and all answers share the bandwidth);
// requests lists what was answered ({ path, status, bytes, encoding }). setRoot() changes the
// folder served; stop() and start() take the server off its port and back.
export async function serve(dir = siteDir, { link = null, port = 0 } = {}) {
  let root = fs.realpathSync(dir);
  const requests = [];
  let linkFreeAt = 0;
  // Sends the bytes at the link's pace, in pieces of 4 KiB.
  const send = (res, bytes) => {
    if (!link) { res.end(bytes); return; }
    const piece = 4096;
    let at = 0;
    const next = () => {
      if (res.destroyed) return;
      if (at >= bytes.length) { res.end(); return; }
      const chunk = bytes.subarray(at, at + piece);
      at += chunk.length;
      const now = Date.now();
      const start = Math.max(now, linkFreeAt);
      linkFreeAt = start + chunk.length * 8 / link.kbps;  // kbit/s = bits per ms
      setTimeout(() => { res.write(chunk); next(); }, linkFreeAt - now);
    };
    next();
  };
  const handle = (req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (file !== root && !file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
    if (file === root || file.endsWith(path.sep)) file = path.join(file, 'index.html');
    const accepted = String(req.headers['accept-encoding'] || '');
    const encodings = [['br', '.br'], ['gzip', '.gz']].filter(([e]) => new RegExp(`\\b${e}\\b`).test(accepted));
    let encoding = null, body = null;
    try {
      for (const [e, ext] of encodings) {
        if (fs.existsSync(file + ext)) { body = fs.readFileSync(file + ext); encoding = e; break; }
      }
      if (!body) body = fs.readFileSync(file);
    } catch (e) {
      requests.push({ path: url.pathname, status: 404, bytes: 0 });
      res.writeHead(404).end();
      return;
    }
    requests.push({ path: url.pathname, status: 200, bytes: body.length, encoding });
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
                      'Content-Length': body.length, Vary: 'Accept-Encoding' };
    if (encoding) headers['Content-Encoding'] = encoding;
    const answer = () => { res.writeHead(200, headers); send(res, body); };
    if (link) setTimeout(answer, link.latencyMs); else answer();
  };
  let server = null;
  const start = async () => {
    server = http.createServer(handle);
    await new Promise(resolve => server.listen(port, '127.0.0.1', resolve));
    port = server.address().port;
  };
  const stop = () => new Promise(r => { server.closeAllConnections(); server.close(r); });
  await start();
  return { url: `http://127.0.0.1:${port}/`, requests, start, stop, close: stop,
           setRoot: d => { root = fs.realpathSync(d); } };
}

export const chromiumPath = process.env.SM_CHROMIUM || '/usr/bin/chromium';

// A headless chromium with a fresh profile; the sandbox is off only when running as root, where it
// cannot start.
// extraArgs: more switches (those that turn a feature of the browser off).
export async function launch(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sm-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
                `--user-data-dir=${profile}`, ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath, headless: true, args });
  const close = async () => { await browser.close(); fs.rmSync(profile, { recursive: true, force: true }); };
  return { browser, close };
}

// A tablet-like page: touch, a pixel ratio of 2. before(page) runs before the page is opened.
export async function openGame(browser, url, { width = 1024, height = 640, ratio = 2, before = null } = {}) {
  const page = await browser.newPage();
  const log = [];
  page.on('console', m => log.push(m.text()));
  page.on('pageerror', e => log.push('page error: ' + e.message));
  await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: true, isMobile: false });
  if (before) await before(page);
  await page.goto(url, { waitUntil: 'load' });
  const cdp = await page.createCDPSession();
  return { page, cdp, log };
}

export const ui = page => page.evaluate(() => window.shadowmatch && Module._sm_web_dump_ui ? window.shadowmatch.dumpUi() : null);

export async function waitFor(page, what, test, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const tree = await ui(page).catch(() => null);
    const found = tree && test(tree);
    if (found) return found;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise(r => setTimeout(r, 50));
  }
}

export const frame = page => page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));

export const shown = tree => (tree.objects || []).filter(o => o.activeInHierarchy);
export const find = (tree, test) => shown(tree).find(test);
export const centre = o => ({ x: o.screen[0] + o.screen[2] / 2, y: o.screen[1] + o.screen[3] / 2 });
export const inScene = name => tree => tree.scene && tree.scene.name === name && tree;

// Touches: points are {x, y, id} in CSS pixels of the page.
export async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : points.map(p => ({ x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

export async function tap(page, cdp, at) {
  await touch(cdp, 'touchStart', [{ ...at, id: 1 }]);
  await frame(page);
  await touch(cdp, 'touchEnd', []);
  await frame(page);
}

// Drags every finger from its start to its end at once, in steps, a frame apart.
export async function drag(page, cdp, moves, steps = 16, middle = null, { keepDown = false } = {}) {
  const at = t => moves.map((m, i) => ({ x: m.from.x + (m.to.x - m.from.x) * t, y: m.from.y + (m.to.y - m.from.y) * t, id: i + 1 }));
  await touch(cdp, 'touchStart', at(0));
  await frame(page);
  for (let s = 1; s <= steps; ++s) {
    await touch(cdp, 'touchMove', at(s / steps));
    await frame(page);
    if (middle && s === Math.floor(steps / 2)) await middle();
  }
  await frame(page);
  if (keepDown) return;
  await touch(cdp, 'touchEnd', []);
  await frame(page);
}

// Pairs each picture in the tray with its own silhouette (the same picture as the stencil's).
export function itemsAndStencils(tree) {
  const pictures = shown(tree).filter(o => /\/Item\d+\/Picture$/.test(o.path));
  const stencils = shown(tree).filter(o => o.components.includes('StencilController'));
  return pictures.map(p => ({ picture: p, item: p.path.replace(/\/Picture$/, ''),
                              stencil: stencils.find(s => (s.overrideSprite || s.sprite) === p.sprite) }));
}

export const byPath = (tree, p) => tree.objects.find(o => o.path === p);
export const distance = (a, b) => Math.hypot(a.x - b.x, a.y - b.y);
