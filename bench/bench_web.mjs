// The browser build in Debian's headless chromium (software WebGL), on emulated links:
//  - the site's bytes, as they are and as brotli sends them (the start-up files, then the whole site);
//  - for each link (none; fast 3G: 1.6 Mbit/s, 150 ms; slow 3G: 400 kbit/s, 400 ms), from a fresh
//    profile: the time from the navigation to the loading screen's first paint and to the menu
//    shown. The link is emulated by the local server, so what the service worker fetches pays for
//    it too. The server sends each file's .br (or .gz) copy when the browser takes that encoding;
//  - with no link emulated, the time the game takes for one frame of a level while a picture is
//    dragged (the game's own work in the animation frame, drawing included).
// Medians of three page loads each. Needs build-web/site (scripts/web-build) and the test's npm
// packages (tests/web).
//   node bench/bench_web.mjs [--runs N] [--link none|fast|slow] [--screenshot FILE]
import fs from 'node:fs';
import path from 'node:path';
import { centre, drag, find, inScene, itemsAndStencils, launch, openGame, serve, siteDir, tap, ui, waitFor } from '../tests/web/lib.mjs';

const args = process.argv.slice(2);
const option = name => { const at = args.indexOf(name); return at >= 0 ? args[at + 1] : null; };
const screenshot = option('--screenshot');
const runs = Number(option('--runs') || 3);
const median = xs => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const packButton = t => find(t, o => o.components.includes('MenuButtonController') && /Animals$/.test(o.sprite || ''));
const kb = n => (n / 1000).toFixed(0) + ' kB';

// Bytes: the files the first visit needs before the menu, and the whole site.
const files = fs.readdirSync(siteDir).filter(f => !/\.(br|gz)$/.test(f) && fs.statSync(path.join(siteDir, f)).isFile());
const startup = files.filter(f => !/^voices-/.test(f) && !/^icon-\d+\.png$/.test(f));
const size = f => fs.statSync(path.join(siteDir, f)).size;
const brSize = f => fs.existsSync(path.join(siteDir, f + '.br')) ? size(f + '.br') : size(f);
const sum = (list, by) => list.reduce((n, f) => n + by(f), 0);
console.log(`site: ${kb(sum(files, size))} as they are, ${kb(sum(files, brSize))} brotli (${files.length} files)`);
console.log(`start-up files: ${kb(sum(startup, size))} as they are, ${kb(sum(startup, brSize))} brotli`);
for (const f of startup.sort()) console.log(`  ${f}: ${kb(size(f))}, ${kb(brSize(f))} brotli`);

const links = [
  { name: 'no link emulated', link: null },
  { name: 'fast 3G (1.6 Mbit/s, 150 ms)', link: { kbps: 1600, latencyMs: 150 } },
  { name: 'slow 3G (400 kbit/s, 400 ms)', link: { kbps: 400, latencyMs: 400 } },
];

async function frameOfALevel(game) {
  await new Promise(res => setTimeout(res, 900));
  await tap(game.page, game.cdp, centre(packButton(await ui(game.page))));
  await waitFor(game.page, 'the level', t => inScene('Game')(t) && itemsAndStencils(t).length > 0 && t);
  await new Promise(res => setTimeout(res, 1500));
  const before = await game.page.evaluate(() => window.shadowmatch.frameStats().frames);
  const [first] = itemsAndStencils(await ui(game.page));
  // A slow drag, back and forth: a frame for every move.
  const from = centre(first.picture), to = centre(first.stencil);
  const away = { x: (from.x + to.x) / 2, y: from.y - 120 };
  await drag(game.page, game.cdp, [{ from, to: away }], 60);
  const stats = await game.page.evaluate(() => window.shadowmatch.frameStats());
  if (stats.frames - before < 30) throw new Error(`only ${stats.frames - before} frames drawn during the drag`);
  if (screenshot) {
    // One picture in place, the next held by a finger on its way to its silhouette.
    await new Promise(res => setTimeout(res, 1500));
    const [a, b] = itemsAndStencils(await ui(game.page));
    await drag(game.page, game.cdp, [{ from: centre(a.picture), to: centre(a.stencil) }], 20);
    await new Promise(res => setTimeout(res, 1500));
    const bFrom = centre(b.picture), bTo = centre(b.stencil);
    const held = { x: bFrom.x + (bTo.x - bFrom.x) * 0.6, y: bFrom.y + (bTo.y - bFrom.y) * 0.6 };
    await drag(game.page, game.cdp, [{ from: bFrom, to: held }], 20, null, { keepDown: true });
    await new Promise(res => setTimeout(res, 800));
    await game.page.screenshot({ path: screenshot });
  }
  return stats.median;
}

const only = option('--link');
const frames = [];
for (const { name, link } of links.filter(l => !only || l.name.startsWith({ none: 'no', fast: 'fast', slow: 'slow' }[only]))) {
  const server = await serve(siteDir, { link });
  const painted = [], menus = [], wire = [];
  try {
    for (let r = 0; r < runs; ++r) {
      const { browser, close } = await launch();  // a fresh profile: nothing cached
      try {
        const before = server.requests.length;
        const game = await openGame(browser, server.url + 'index.html?lang=en&seed=5',
                                    screenshot && !link && r === 0 ? { width: 1280, height: 800, ratio: 1 } : undefined);
        await waitFor(game.page, 'the menu', t => inScene('Menu')(t) && packButton(t) && t, 120000);
        menus.push(await game.page.evaluate(() => performance.now()));
        painted.push(await game.page.evaluate(() => {
          const paint = performance.getEntriesByName('first-contentful-paint')[0];
          return paint ? paint.startTime : NaN;
        }));
        wire.push(server.requests.slice(before).reduce((n, q) => n + q.bytes, 0));
        if (!link) frames.push(await frameOfALevel(game));
      } finally {
        await close();
      }
    }
  } finally {
    await server.close();
  }
  const encodings = [...new Set(server.requests.map(q => q.encoding || 'none'))].join(', ');
  console.log(`${name}: loading screen painted after median ${median(painted).toFixed(0)} ms (at most ${Math.max(...painted).toFixed(0)});` +
              ` menu shown after median ${median(menus).toFixed(0)} ms (${menus.map(m => m.toFixed(0)).join(', ')});` +
              ` ${kb(median(wire))} on the wire until then (encodings sent: ${encodings})`);
}
if (frames.length) console.log(`frame of a level while dragging: median ${median(frames).toFixed(2)} ms (${frames.map(f => f.toFixed(2)).join(', ')})`);
