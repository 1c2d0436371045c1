// The browser build in Debian's headless chromium (software WebGL): the time from opening the page
// to the menu shown, and the time the game takes for one frame of a level while a picture is
// dragged (the game's own work in the animation frame, drawing included). Medians of five fresh
// page loads. Needs build-web/site (scripts/web-build) and the test's npm packages (tests/web).
//   node bench/bench_web.mjs [--screenshot FILE]
import { centre, drag, find, inScene, itemsAndStencils, launch, openGame, serve, ui, waitFor } from '../tests/web/lib.mjs';

const args = process.argv.slice(2);
const shotAt = args.indexOf('--screenshot');
const screenshot = shotAt >= 0 ? args[shotAt + 1] : null;
const runs = 5;
const median = xs => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const packButton = t => find(t, o => o.components.includes('MenuButtonController') && /Animals$/.test(o.sprite || ''));

const server = await serve();
const loads = [], frames = [], intervals = [];
try {
  for (let r = 0; r < runs; ++r) {
    const { browser, close } = await launch();  // a fresh profile: nothing cached
    try {
      const start = Date.now();
      const game = await openGame(browser, server.url + 'index.html?lang=en&seed=5',
                                  screenshot && r === 0 ? { width: 1280, height: 800, ratio: 1 } : undefined);
      await waitFor(game.page, 'the menu', t => inScene('Menu')(t) && packButton(t) && t, 60000);
      loads.push(Date.now() - start);
      await new Promise(res => setTimeout(res, 900));
      const menu = await ui(game.page);
      const { tap } = await import('../tests/web/lib.mjs');
      await tap(game.page, game.cdp, centre(packButton(menu)));
      await waitFor(game.page, 'the level', t => inScene('Game')(t) && itemsAndStencils(t).length > 0 && t);
      await new Promise(res => setTimeout(res, 1500));
      const before = await game.page.evaluate(() => window.shadowmatch.frameStats().frames);
      const [first] = itemsAndStencils(await ui(game.page));
      // A slow drag, back and forth: a frame for every move.
      const from = centre(first.picture), to = centre(first.stencil);
      const away = { x: (from.x + to.x) / 2, y: from.y - 120 };
      // The page's own frame intervals meanwhile (drawing and compositing included).
      await game.page.evaluate(() => {
        window.smIntervals = [];
        let last = performance.now();
        const step = now => { window.smIntervals.push(now - last); last = now; if (window.smIntervals.length < 600) requestAnimationFrame(step); };
        requestAnimationFrame(step);
      });
      await drag(game.page, game.cdp, [{ from, to: away }], 60);
      intervals.push(median(await game.page.evaluate(() => window.smIntervals.slice(1))));
      const stats = await game.page.evaluate(() => window.shadowmatch.frameStats());
      if (stats.frames - before < 30) throw new Error(`only ${stats.frames - before} frames drawn during the drag`);
      frames.push(stats.median);
      if (screenshot && r === 0) {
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
    } finally {
      await close();
    }
  }
} finally {
  await server.close();
}
console.log(`page load to menu shown: median ${median(loads)} ms (${loads.join(', ')})`);
console.log(`frame of a level while dragging: median ${median(frames).toFixed(2)} ms (${frames.map(f => f.toFixed(2)).join(', ')})`);
console.log(`interval between the page's frames meanwhile: median ${median(intervals).toFixed(1)} ms (${intervals.map(f => f.toFixed(1)).join(', ')})`);
