// The browser build end to end in Debian's headless chromium, with real touch events: the menu
// comes up, a tap on the first pack starts a level, touch drags place every picture on its own
// silhouette, balloons and the next button follow, the sound switch set off outlives a reload,
// and two fingers drag two pictures at once. Exit 77 (skipped) when the site is not built.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { byPath, centre, distance, drag, find, frame, inScene, itemsAndStencils, launch, openGame, serve, siteDir,
         tap, ui, waitFor } from './lib.mjs';

if (!fs.existsSync(path.join(siteDir, 'index.html'))) {
  console.log(`skipped: no browser build in ${siteDir} (scripts/web-build makes it)`);
  process.exit(77);
}

const repoDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
let failures = 0;
async function check(name, body) {
  try {
    await body();
    console.log(`ok - ${name}`);
  } catch (e) {
    ++failures;
    console.log(`not ok - ${name}\n  ${e && e.stack ? e.stack : e}`);
  }
}
const assert = (cond, what) => { if (!cond) throw new Error(what); };

const server = await serve();
const { browser, close } = await launch();
let game;
const packButton = tree => find(tree, o => o.components.includes('MenuButtonController') && /Animals$/.test(o.sprite || ''));

try {
  await check('the page shows its loading screen at once, the bar reaches 100 %, then the menu', async () => {
    // Every percentage the page shows, and whether the bar was there before the game's files.
    const watchLoading = page => page.evaluateOnNewDocument(() => {
      window.smPercents = [];
      new MutationObserver(() => {
        const p = document.getElementById('percent');
        if (p && window.smPercents[window.smPercents.length - 1] !== p.textContent) window.smPercents.push(p.textContent);
      }).observe(document, { subtree: true, childList: true, characterData: true });
    });
    game = await openGame(browser, server.url + 'index.html?lang=en&seed=5', { before: watchLoading });
    // The menu's packs come from its pack list a few frames after the scene.
    const tree = await waitFor(game.page, 'the menu with its packs', t => inScene('Menu')(t) && packButton(t) && t);
    const title = find(tree, o => o.path === 'Canvas/CongratulationText');
    assert(title && title.text === "Let's play!", `menu title: ${title && title.text}`);
    // The canvas has the page's size in CSS pixels and the device's pixels behind it.
    const size = await game.page.evaluate(() => { const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight }; });
    assert(size.cssW === 1024 && size.cssH === 640 && size.w === 2048 && size.h === 1280, `canvas ${JSON.stringify(size)}`);
    // The speech waits for the first word.
    assert(!server.requests.some(q => /^\/voices-/.test(q.path)), 'the speech was fetched at start-up');
    const percents = await game.page.evaluate(() => window.smPercents);
    const numbers = percents.map(p => Number(p.replace(/\s*%$/, '')));
    assert(numbers[0] === 0 && numbers[numbers.length - 1] === 100 && numbers.every((n, i) => i === 0 || n >= numbers[i - 1]),
           `the percentages shown: ${percents}`);
    assert(await game.page.evaluate(() => document.getElementById('loading').hidden), 'the loading screen stays over the game');
  });

  await check('a touch tap on the first pack starts a level, and the sound', async () => {
    const tree = await waitFor(game.page, 'the menu', inScene('Menu'));
    await new Promise(r => setTimeout(r, 900));  // the carousel settles
    await tap(game.page, game.cdp, centre(packButton(await ui(game.page))));
    // The sound device is open and playing (headless chromium lets it start without a touch).
    await game.page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext &&
                                          Module.SDL2.audioContext.state === 'running', { timeout: 5000 });
    const level = await waitFor(game.page, 'the level', t => inScene('Game')(t) && itemsAndStencils(t).length > 0 && t);
    assert(tree.scene.name === 'Menu' && level.scene.name === 'Game', 'not in the level');
  });

  await check('touch drags place every picture on its own silhouette; the speech arrives with the first word', async () => {
    await new Promise(r => setTimeout(r, 1200));  // the tray has dealt
    const pairs = itemsAndStencils(await ui(game.page));
    assert(pairs.length >= 2, `only ${pairs.length} pictures`);
    for (const p of pairs) {
      assert(p.stencil, `no silhouette for ${p.picture.sprite}`);
      const now = await ui(game.page);
      const picture = byPath(now, p.picture.path);
      const target = centre(byPath(now, p.stencil.path));
      await drag(game.page, game.cdp, [{ from: centre(picture), to: target }], 20);
      const placed = await waitFor(game.page, `${p.picture.sprite} placed`, t => {
        const at = byPath(t, p.picture.path);
        return at && distance(centre(at), target) < 12 && at;
      }, 4000);
      assert(placed, `${p.picture.sprite} not placed`);
    }
    // The pack's name was the first word: its tap fetched the speech, once.
    const speech = () => server.requests.filter(q => q.path === '/voices-English.pack');
    await game.page.waitForFunction(() => Module.FS.analyzePath('/assets/Audio/Voices/English/Praise1.ogg').exists,
                                    { timeout: 10000 });
    assert(speech().length === 1 && speech()[0].status === 200, `speech requests: ${JSON.stringify(speech())}`);
    assert(!game.log.some(l => /voices: no speech/.test(l)), 'the speech was said to be missing');
  });

  await check('balloons and the next button follow', async () => {
    const balloon = await waitFor(game.page, 'a balloon', t => find(t, o => o.components.includes('BalloonController')
        && o.screen[1] > 0 && o.screen[1] + o.screen[3] < 640), 15000);
    await tap(game.page, game.cdp, centre(balloon));
    const next = await waitFor(game.page, 'the next button', t => find(t, o => o.path === 'Canvas/Buttons/NextButton'), 30000);
    await tap(game.page, game.cdp, centre(next));
    // A fresh level: its pictures back in the tray, away from their silhouettes.
    await waitFor(game.page, 'the next level', t => {
      const pairs = itemsAndStencils(t);
      return pairs.length > 0 && pairs.every(p => p.stencil && distance(centre(p.picture), centre(p.stencil)) > 40) && t;
    }, 15000);
  });

  await check('two fingers drag two pictures at once', async () => {
    await new Promise(r => setTimeout(r, 1200));
    const pairs = itemsAndStencils(await ui(game.page)).filter(p => p.stencil);
    assert(pairs.length >= 2, 'fewer than two pictures');
    const [a, b] = pairs;
    const moves = [{ from: centre(a.picture), to: centre(a.stencil) }, { from: centre(b.picture), to: centre(b.stencil) }];
    let halfway = null;
    await drag(game.page, game.cdp, moves, 20, async () => { halfway = await ui(game.page); });
    // Half way, both pictures have left the tray together.
    for (const [p, m] of [[a, moves[0]], [b, moves[1]]]) {
      const mid = centre(byPath(halfway, p.picture.path));
      assert(distance(mid, m.from) > 0.3 * distance(m.from, m.to), `${p.picture.sprite} did not follow its finger`);
    }
    for (const [p, m] of [[a, moves[0]], [b, moves[1]]])
      await waitFor(game.page, `${p.picture.sprite} placed`, t => distance(centre(byPath(t, p.picture.path)), m.to) < 12, 4000);
  });

  await check('the sound switch set off outlives a reload', async () => {
    const soundSwitch = t => find(t, o => /Textures\/UI\/sound_(on|off)$/.test(o.overrideSprite || o.sprite || ''));
    const openSettings = async () => {
      const menu = await waitFor(game.page, 'the menu', t => inScene('Menu')(t) && find(t, o => o.path === 'Canvas/SettingsButton') && t);
      await new Promise(r => setTimeout(r, 500));
      await tap(game.page, game.cdp, centre(find(menu, o => o.path === 'Canvas/SettingsButton')));
      return waitFor(game.page, 'the sound switch', soundSwitch);
    };
    const spriteOf = o => o.overrideSprite || o.sprite;
    await game.page.goto(server.url + 'index.html?lang=en');
    let sw = await openSettings();
    if (/sound_off$/.test(spriteOf(sw))) {  // on by default; put it on first should it not be
      await tap(game.page, game.cdp, centre(sw));
      sw = await waitFor(game.page, 'sound on', t => /sound_on$/.test(spriteOf(soundSwitch(t))) && soundSwitch(t));
    }
    await tap(game.page, game.cdp, centre(sw));
    await waitFor(game.page, 'sound off', t => /sound_off$/.test(spriteOf(soundSwitch(t))));
    await game.page.waitForFunction(() => !window.shadowmatch.saving(), { timeout: 5000 });
    await game.page.reload({ waitUntil: 'load' });
    sw = await openSettings();
    assert(/sound_off$/.test(spriteOf(sw)), `after the reload the switch shows ${spriteOf(sw)}`);
  });
  await check('a link opens in a new tab, only after the parental gate', async () => {
    const settings = await waitFor(game.page, 'the settings', t => find(t, o => o.path === 'Canvas/SettingsPanel/PrivacyButton'));
    const opened = [];
    // The new tab is closed at once: the game's tab, hidden behind it, would get no frames.
    const onTarget = async t => {
      if (t.type() !== 'page') return;
      opened.push(t.url());
      const tab = await t.page();
      if (tab) await tab.close();
      await game.page.bringToFront();
    };
    browser.on('targetcreated', onTarget);
    try {
      await tap(game.page, game.cdp, centre(settings));
      const gate = await waitFor(game.page, 'the gate', t => find(t, o => o.path === 'ParentalGate/CalculatorPanel/TaskText'));
      await new Promise(r => setTimeout(r, 500));
      assert(opened.length === 0, `a tab opened before the gate was solved: ${opened}`);
      const [a, b] = gate.text.match(/\d+/g).map(Number);
      for (const digit of String(a + b)) {
        const key = find(await ui(game.page), o => o.path === `ParentalGate/CalculatorPanel/Key${digit}`);
        await tap(game.page, game.cdp, centre(key));
      }
      await tap(game.page, game.cdp, centre(find(await ui(game.page), o => o.path === 'ParentalGate/CalculatorPanel/ConfirmButton')));
      const end = Date.now() + 5000;
      while (!opened.length && Date.now() < end) await new Promise(r => setTimeout(r, 50));
      assert(opened.length === 1 && /Privacy_Policy/.test(opened[0]), `tabs opened: ${opened}`);
      assert(game.page.url().includes('index.html'), 'the game\'s own tab navigated away');
    } finally {
      browser.off('targetcreated', onTarget);
    }
  });

  await check('the canvas follows the page\'s size; the back key and the browser\'s back button open the exit dialog', async () => {
    await game.page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1.5, hasTouch: true });
    await game.page.waitForFunction(() => { const c = document.getElementById('canvas'); return c.width === 1200 && c.height === 900; },
                                    { timeout: 5000 });
    const tree = await waitFor(game.page, 'the resized tree', t => {
      const canvas = find(t, o => o.path === 'Canvas');
      return canvas && Math.abs(canvas.screen[2] - 800) < 2 && t;
    });
    assert(Math.abs(tree.pixelRatio - 1.5) < 1e-6, `pixel ratio ${tree.pixelRatio}`);
    const exitShown = t => find(t, o => o.components.includes('ExitWindow'));
    // The settings are still open from the last check: the back key closes them first, then
    // asks whether to leave.
    await game.page.keyboard.press('Escape');
    await frame(game.page);
    if (!exitShown(await ui(game.page))) await game.page.keyboard.press('Escape');
    await waitFor(game.page, 'the exit dialog after Escape', exitShown, 5000);
    await game.page.keyboard.press('Escape');  // and the back key closes it again
    await waitFor(game.page, 'the exit dialog closed', t => !exitShown(t) && t, 5000);
    await game.page.goBack();
    await waitFor(game.page, 'the exit dialog after the back button', exitShown, 5000);
    assert(game.page.url().includes('index.html'), `the back button left the game: ${game.page.url()}`);
  });

  await check('installable and offline: the manifest names the icons, the service worker serves the build', async () => {
    const manifest = await game.cdp.send('Page.getAppManifest');
    assert(!manifest.errors.length, `manifest errors: ${JSON.stringify(manifest.errors)}`);
    const parsed = JSON.parse(manifest.data);
    assert(parsed.icons.some(i => i.sizes === '512x512') && parsed.icons.some(i => i.sizes === '192x192'), 'icons');
    await game.page.waitForFunction(async () => !!(await navigator.serviceWorker.ready).active, { timeout: 15000 });
    await game.page.evaluate(() => navigator.serviceWorker.ready);
    // The server stopped: nothing answers on its port.
    await server.stop();
    try {
      await game.page.goto(server.url + 'index.html?lang=de', { waitUntil: 'load' });
      const menu = await waitFor(game.page, 'the menu offline', t => inScene('Menu')(t) && packButton(t) && t, 30000);
      assert(menu, 'no menu offline');
    } finally {
      await server.start();
    }
  });

  await check('options come from the query string (language, seed, scripted player, level count)', async () => {
    const run = await openGame(browser, server.url + 'index.html?lang=fr&seed=5&autoplay=1&levels=1&dpi=150.5&bogus=1');
    const menu = await waitFor(run.page, 'the menu in French', t => {
      const title = find(t, o => o.path === 'Canvas/CongratulationText');
      return inScene('Menu')(t) && title && /^On joue\s!$/.test(title.text) && t;  // a no-break space before the '!'
    });
    assert(menu, 'no French menu');
    const args = await run.page.evaluate(() => window.shadowmatch.args);
    assert(JSON.stringify(args.slice(4)) === JSON.stringify(['--lang', 'fr', '--seed', '5', '--autoplay', '--levels', '1', '--dpi', '150.5']),
           `arguments: ${args}`);
    // The scripted player finishes one level, and the run ends as --levels 1 says.
    await run.page.waitForFunction(() => !document.getElementById('loading').hidden, { timeout: 90000 });
    assert(run.log.some(l => /unknown option \?bogus/.test(l)), 'an unknown option went unmentioned');
    await run.page.close();
  });

  await check('the mouse works as a finger: a click on a pack, a drag onto a silhouette', async () => {
    const run = await openGame(browser, server.url + 'index.html?lang=en&seed=7');
    const menu = await waitFor(run.page, 'the menu', t => inScene('Menu')(t) && packButton(t) && t);
    await new Promise(r => setTimeout(r, 900));
    const pack = centre(packButton(await ui(run.page)) || packButton(menu));
    await run.page.mouse.click(pack.x, pack.y);
    await waitFor(run.page, 'the level', t => inScene('Game')(t) && itemsAndStencils(t).length > 0 && t);
    await new Promise(r => setTimeout(r, 1200));
    const [p] = itemsAndStencils(await ui(run.page));
    const from = centre(p.picture), to = centre(p.stencil);
    await run.page.mouse.move(from.x, from.y);
    await run.page.mouse.down();
    for (let s = 1; s <= 20; ++s) {
      await run.page.mouse.move(from.x + (to.x - from.x) * s / 20, from.y + (to.y - from.y) * s / 20);
      await frame(run.page);
    }
    await run.page.mouse.up();
    await waitFor(run.page, 'the picture placed', t => distance(centre(byPath(t, p.picture.path)), to) < 12, 4000);
    await run.page.close();
  });

  await check('a phone held upright (390 x 844, touch, three pixels a point): the level is laid out upright and played to its end by drags', async () => {
    const run = await openGame(browser, server.url + 'index.html?lang=en&seed=11', { width: 390, height: 844, ratio: 3 });
    try {
      const menu = await waitFor(run.page, 'the upright menu', t => inScene('Menu')(t) && packButton(t) && t, 30000);
      await new Promise(r => setTimeout(r, 900));
      await tap(run.page, run.cdp, centre(packButton(await ui(run.page)) || packButton(menu)));
      await waitFor(run.page, 'the upright level', t => inScene('Game')(t) && itemsAndStencils(t).length > 0 && t, 20000);
      await new Promise(r => setTimeout(r, 1200));  // the tray has dealt
      const pairs = itemsAndStencils(await ui(run.page));
      assert(pairs.length === 5, `${pairs.length} pictures`);
      for (const p of pairs) {
        const [, , w, h] = p.picture.screen;
        assert(Math.min(w, h) >= 90, `${p.picture.sprite} is ${w.toFixed(0)} x ${h.toFixed(0)} points in the tray`);
        assert(p.picture.screen[0] >= 0 && p.picture.screen[0] + w <= 390.5, `${p.picture.sprite} leaves the screen`);
      }
      for (const p of pairs) {
        const now = await ui(run.page);
        const target = centre(byPath(now, p.stencil.path));
        await drag(run.page, run.cdp, [{ from: centre(byPath(now, p.picture.path)), to: target }], 20);
        await waitFor(run.page, `${p.picture.sprite} placed`, t => {
          const at = byPath(t, p.picture.path);
          return at && distance(centre(at), target) < 12 && at;
        }, 4000);
      }
      await waitFor(run.page, 'balloons', t => find(t, o => o.components.includes('BalloonController')) && t, 5000);
      await waitFor(run.page, 'the next button', t => find(t, o => o.name === 'NextButton') && t, 15000);
    } finally {
      await run.page.close();
    }
  });

  // The promotion's request goes through the page's fetch: answered with the game's origin
  // allowed, its pictures show; without that permission the request fails and says why.
  await check('the promotion loads through the page\'s fetch, and only from a server that allows the page', async () => {
    const feed = execFileSync('python3', [path.join(repoDir, 'tools/make_promo_feed'), '--demo']);
    for (const allow of [true, false]) {
      const promo = await openGame(browser, 'about:blank');
      const asked = [];
      await promo.page.setRequestInterception(true);
      promo.page.on('request', req => {
        if (!req.url().startsWith('https://promo.shadowmatch-web-test.org/')) { req.continue(); return; }
        asked.push(req.url());
        req.respond({ status: 200, contentType: 'application/xml', body: feed,
                      headers: allow ? { 'Access-Control-Allow-Origin': '*' } : {} });
      });
      await promo.page.evaluateOnNewDocument(() => { window.shadowmatchArgs = ['--promo-host', 'promo.shadowmatch-web-test.org']; });
      await promo.page.goto(server.url + 'index.html?lang=en');
      await waitFor(promo.page, 'the menu', inScene('Menu'));
      const expected = allow ? /MoreGame request: loaded/ : /promo\.shadowmatch-web-test\.org: the request failed .*origin/;
      const end = Date.now() + 15000;
      while (!promo.log.some(l => expected.test(l)) && Date.now() < end) await new Promise(r => setTimeout(r, 100));
      assert(asked.length === 1 && asked[0].startsWith('https://promo.shadowmatch-web-test.org/tamselBanner/?'), `requests: ${asked}; log:\n  ${promo.log.join("\n  ")}`);
      assert(promo.log.some(l => expected.test(l)), `no ${expected} in the log:\n  ${promo.log.join('\n  ')}`);
      await promo.page.close();
    }
  });
  // A server that says no-cache, as the test's does: the offline copy is made of what the page
  // fetched, and the second visit comes from it. Then a new version on the server: the page in use
  // runs the old one whole, the next start the new one whole, and the old copy is gone.
  await check('a second visit downloads the build no more; a new version replaces the old one whole', async () => {
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'sm-site-'));
    fs.cpSync(siteDir, copy, { recursive: true });
    const site = await serve(copy);
    const { browser: fresh, close: closeFresh } = await launch();
    try {
      const title = t => { const o = find(t, x => x.path === 'Canvas/CongratulationText'); return o && o.text; };
      let run;
      const visit = async page => {
        const menu = await waitFor(page, 'the menu', t => inScene('Menu')(t) && packButton(t) && t, 60000).catch(e => {
          throw new Error(`${e.message}; the page said:\n  ${run.log.filter(l => !/^\[info\]/.test(l)).slice(-12).join('\n  ')}`);
        });
        return { build: await page.evaluate(() => window.shadowmatch.build), title: title(menu) };
      };
      run = await openGame(fresh, site.url + 'index.html?lang=en');
      const first = await visit(run.page);
      await run.page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 20000 });
      await run.page.reload({ waitUntil: 'load' });
      assert(JSON.stringify(await visit(run.page)) === JSON.stringify(first), 'the second visit differs');
      const game = ['/shadowmatch.js', '/shadowmatch.wasm', '/shadowmatch.data'];
      const fetchedTimes = f => site.requests.filter(q => q.path === f && q.status === 200).length;
      for (const f of game) assert(fetchedTimes(f) === 1, `${f} was downloaded ${fetchedTimes(f)} times`);

      // The new version: another version name, another menu title in its data (and its digest).
      const next = 'next-version';
      const sha = bytes => crypto.createHash('sha256').update(bytes).digest('hex');
      const data = fs.readFileSync(path.join(copy, 'shadowmatch.data'));
      const oldDigest = sha(data);
      const at = data.indexOf("Let's play!");
      assert(at >= 0, 'no title in the data');
      data.write('Play again!', at);
      fs.writeFileSync(path.join(copy, 'shadowmatch.data'), data);
      for (const f of ['loader.js', 'sw.js']) {
        const text = fs.readFileSync(path.join(copy, f), 'utf8');
        fs.writeFileSync(path.join(copy, f), text.split(first.build).join(next).split(oldDigest).join(sha(data)));
      }
      for (const f of ['loader.js', 'sw.js', 'shadowmatch.data']) for (const e of ['.br', '.gz']) fs.rmSync(path.join(copy, f + e), { force: true });

      // The start that finds the new version: the old one whole, or (should the new one have
      // taken over meanwhile) the new one whole.
      await run.page.reload({ waitUntil: 'load' });
      const during = await visit(run.page);
      assert(JSON.stringify(during) === JSON.stringify(first) || (during.build === next && during.title === 'Play again!'),
             `while the new version installs: ${JSON.stringify(during)}`);
      await run.page.waitForFunction(async want => JSON.stringify(await caches.keys()) === JSON.stringify([want]),
                                     { timeout: 30000 }, 'shadowmatch-' + next);
      await run.page.reload({ waitUntil: 'load' });
      const after = await visit(run.page);
      assert(after.build === next && after.title === 'Play again!', `after the update: ${JSON.stringify(after)}`);
    } finally {
      await closeFresh();
      await site.close();
      fs.rmSync(copy, { recursive: true, force: true });
    }
  });

  // A browser without what the build needs gets a word in its language, not a blank page: no
  // WebAssembly (V8 without its compilers), no tail calls (this chromium has no switch for them
  // any more: its validator is made to refuse them, as older engines do). Without WebGL the game
  // draws on a 2D canvas.
  const noTailCalls = page => page.evaluateOnNewDocument(() => {
    const validate = WebAssembly.validate;
    WebAssembly.validate = bytes => !new Uint8Array(bytes.buffer || bytes).includes(0x12) && validate(bytes);
  });
  for (const [what, flags, before, expect] of [
    ['without WebAssembly', ['--js-flags=--jitless', '--accept-lang=de-DE'], null, { missing: 'WebAssembly', text: /Dieser Browser/ }],
    ['without tail calls', ['--accept-lang=fr-FR'], noTailCalls, { missing: 'WebAssembly tail calls', text: /Ce navigateur/ }],
    ['without WebGL', ['--disable-webgl', '--disable-3d-apis'], null, { runs: true }],
  ]) {
    await check(`${what}: ${expect.runs ? 'the game runs' : 'the page says so in the browser\'s language'}`, async () => {
      const { browser: other, close: closeOther } = await launch(flags);
      try {
        const run = await openGame(other, server.url + 'index.html', { before });
        if (expect.runs) {
          await waitFor(run.page, 'the menu', t => inScene('Menu')(t) && packButton(t) && t, 30000);
          return;
        }
        await run.page.waitForFunction(() => window.shadowmatch && window.shadowmatch.unsupported, { timeout: 10000 });
        const shown = await run.page.evaluate(() => ({ missing: window.shadowmatch.unsupported,
          text: document.getElementById('message').innerText, visible: !document.getElementById('message').hidden }));
        assert(shown.visible && shown.missing === expect.missing && expect.text.test(shown.text) && /Firefox 121/.test(shown.text),
               `shown: ${JSON.stringify(shown)}`);
      } finally {
        await closeOther();
      }
    });
  }
} finally {
  const errors = game ? game.log.filter(l => /page error|stopped|Aborted/.test(l)) : [];
  if (errors.length) { ++failures; console.log('not ok - the page ran without errors\n  ' + errors.join('\n  ')); }
  await close();
  await server.close();
}
process.exit(failures ? 1 : 0);
