// The page's loader (web/loader.js, the build writes in its version and its files): checks that
// this browser can run the build (or says so, in its language), fetches the game's files with a
// progress bar that moves with the bytes received (or says what failed, with a button that tries
// again), starts the game, and once it runs keeps the build for offline play.
'use strict';
(function () {
  // What the build wrote in: its version (the offline copy's name) and the files the game needs
  // with their sizes as they are (whatever encoding the server sends them in) and their SHA-256.
  const BUILD = '@SM_BUILD@';
  const FILES = @SM_FILES@;

  // Options from the query string: ?lang=fr&seed=5&autoplay=1&levels=2. Only the game's own
  // options are passed on, each checked for its kind; the rest is left out with a warning.
  const valueOptions = { lang: /^[A-Za-z]{2,3}([-_][A-Za-z0-9]{2,8})?$/, seed: /^\d{1,10}$/,
                         levels: /^\d{1,6}$/, pack: /^[A-Za-z0-9_-]{1,64}$/, dpi: /^\d{1,4}(\.\d+)?$/ };
  const flagOptions = ['autoplay', 'log-window', 'fps'];
  const args = ['--assets', '/assets', '--data-dir', '/data'];
  let langOption = null;
  for (const [key, value] of new URLSearchParams(location.search)) {
    if (valueOptions[key]) {
      if (valueOptions[key].test(value)) { args.push('--' + key, value); if (key === 'lang') langOption = value; }
      else console.warn('shadowmatch: ignored ?' + key + '=' + value);
    } else if (flagOptions.includes(key)) {
      if (value !== '0' && value !== 'false') args.push('--' + key);
    } else {
      console.warn('shadowmatch: unknown option ?' + key);
    }
  }

  // Arguments an embedding page or a test sets before this script runs (window.shadowmatchArgs).
  if (Array.isArray(window.shadowmatchArgs)) args.push(...window.shadowmatchArgs.map(String));

  // The page's own words, in the game's languages (Ukrainian and Belarusian read the Russian, as
  // the game does).
  const WORKS = 'Chrome / Edge 112+, Firefox 121+, Safari 18.2+';
  const TEXTS = {
    en: { loading: 'Loading…', failed: 'The game could not be loaded. Check the connection, then try again.',
          retry: 'Try again', cannot: 'This browser cannot run Shadow Match.',
          needs: 'It needs WebAssembly with tail calls and a canvas to draw on. It runs in: ' },
    fr: { loading: 'Chargement…', failed: 'Le jeu n’a pas pu être chargé. Vérifiez la connexion, puis réessayez.',
          retry: 'Réessayer', cannot: 'Ce navigateur ne peut pas faire tourner Shadow Match.',
          needs: 'Il faut WebAssembly avec les appels terminaux et un canevas pour dessiner. Le jeu tourne dans : ' },
    de: { loading: 'Wird geladen…', failed: 'Das Spiel konnte nicht geladen werden. Prüfen Sie die Verbindung und versuchen Sie es erneut.',
          retry: 'Erneut versuchen', cannot: 'Dieser Browser kann Shadow Match nicht ausführen.',
          needs: 'Nötig sind WebAssembly mit Endaufrufen und eine Zeichenfläche. Das Spiel läuft in: ' },
    es: { loading: 'Cargando…', failed: 'No se pudo cargar el juego. Comprueba la conexión e inténtalo de nuevo.',
          retry: 'Reintentar', cannot: 'Este navegador no puede ejecutar Shadow Match.',
          needs: 'Necesita WebAssembly con llamadas de cola y un lienzo para dibujar. Funciona en: ' },
    pt: { loading: 'Carregando…', failed: 'Não foi possível carregar o jogo. Verifique a conexão e tente novamente.',
          retry: 'Tentar novamente', cannot: 'Este navegador não consegue executar Shadow Match.',
          needs: 'É preciso WebAssembly com chamadas de cauda e uma tela para desenhar. Funciona em: ' },
    ru: { loading: 'Загрузка…', failed: 'Не удалось загрузить игру. Проверьте подключение и попробуйте ещё раз.',
          retry: 'Повторить', cannot: 'Этот браузер не может запустить Shadow Match.',
          needs: 'Нужны WebAssembly с хвостовыми вызовами и холст для рисования. Игра работает в: ' },
  };
  const language = (() => {
    for (const tag of [langOption, ...(navigator.languages || [navigator.language])]) {
      const code = String(tag || '').toLowerCase().split(/[-_]/)[0];
      if (TEXTS[code]) return code;
      if (code === 'uk' || code === 'be') return 'ru';
    }
    return 'en';
  })();
  const T = TEXTS[language];
  document.documentElement.lang = language;

  const loading = document.getElementById('loading');
  const bar = document.getElementById('bar');
  const fill = document.getElementById('fill');
  const percent = document.getElementById('percent');
  const message = document.getElementById('message');
  const retry = document.getElementById('retry');
  const canvas = document.getElementById('canvas');
  bar.setAttribute('aria-label', T.loading);

  function say(text, detail) {
    message.textContent = text;
    if (detail) { const small = document.createElement('small'); small.textContent = detail; message.appendChild(small); }
    message.hidden = false;
  }

  // What keeps the build from running here, or null: WebAssembly, its tail calls (the routines
  // hand over to each other with them) and a canvas the game can draw on (WebGL, else 2D).
  function missingFeature() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.validate !== 'function') return 'WebAssembly';
    // A module of one function that tail-calls itself.
    const tailCall = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 10, 6, 1, 4, 0, 18, 0, 11]);
    try { if (!WebAssembly.validate(tailCall)) return 'WebAssembly tail calls'; } catch (e) { return 'WebAssembly tail calls'; }
    // The 2D check first: it is cheap, where making a WebGL context would hold up the first paint.
    if (document.createElement('canvas').getContext('2d')) return null;
    const gl = document.createElement('canvas');
    if (gl.getContext('webgl2') || gl.getContext('webgl')) return null;
    return 'canvas';
  }
  const missing = missingFeature();
  if (missing) {
    bar.hidden = true; percent.hidden = true;
    say(T.cannot, T.needs + WORKS + '.');
    loading.dataset.unsupported = missing;
    console.warn('shadowmatch: this browser lacks ' + missing);
    window.shadowmatch = { unsupported: missing };
    return;
  }

  // The game's files, fetched with their progress: the bar moves with the bytes received.
  const names = Object.keys(FILES);
  const total = names.reduce((sum, n) => sum + FILES[n][0], 0);
  const received = {}, fetched = {};
  let shownPercent = -1;
  function progress() {
    const bytes = names.reduce((sum, n) => sum + Math.min(received[n] || 0, FILES[n][0]), 0);
    const p = Math.floor(100 * bytes / total);
    if (p === shownPercent) return;
    shownPercent = p;
    fill.style.width = p + '%';
    percent.textContent = p + ' %';
    bar.setAttribute('aria-valuenow', String(p));
  }
  async function fetchFile(name) {
    received[name] = 0;
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    const reader = response.body.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      size += value.length;
      received[name] = size;
      progress();
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const c of chunks) { bytes.set(c, at); at += c.length; }
    // Only this build's own bytes: not a file of another build (a server half updated, or a newer
    // build's worker that took over while this page loaded), not a damaged one.
    if (size !== FILES[name][0] || (crypto.subtle && hex(await crypto.subtle.digest('SHA-256', bytes)) !== FILES[name][1]))
      throw new BuildMismatch(name);
    fetched[name] = bytes;
  }
  class BuildMismatch extends Error { constructor(name) { super(name + ' is not the one of build ' + BUILD); } }
  const hex = digest => Array.from(new Uint8Array(digest), b => b.toString(16).padStart(2, '0')).join('');
  async function load() {
    message.hidden = true; retry.hidden = true;
    const failures = [];
    // What arrived before a failure is kept: a retry fetches only what is missing.
    await Promise.all(names.filter(n => !fetched[n]).map(n => fetchFile(n).catch(e => { received[n] = 0; failures.push(e); })));
    progress();
    if (failures.length) {
      failures.forEach(e => console.error('shadowmatch: loading failed:', e && e.message ? e.message : e));
      // A newer build took over the offline copy meanwhile: the page starts again, all of it new.
      const again = 'shadowmatch-reloaded-for-' + BUILD;
      if (failures.some(e => e instanceof BuildMismatch) && navigator.serviceWorker &&
          navigator.serviceWorker.controller && !sessionStorage.getItem(again)) {
        sessionStorage.setItem(again, '1');
        location.reload();
        return;
      }
      say(T.failed);
      retry.textContent = T.retry;
      retry.hidden = false;
      retry.focus();
      return;
    }
    start();
  }
  retry.addEventListener('click', load);

  let syncing = false, syncAgain = false;
  let resolveReady;
  const ready = new Promise(r => { resolveReady = r; });

  // The data folder on IndexedDB: read in before the game starts, written back after each
  // change and when the page goes away.
  function syncData() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, err => {
      syncing = false;
      if (err) console.error('shadowmatch: saving the data folder failed', err);
      if (syncAgain) { syncAgain = false; syncData(); }
    });
  }

  function start() {
    window.Module = {
      canvas: canvas,
      arguments: args,
      wasmBinary: fetched['shadowmatch.wasm'],
      // The data package the loader would fetch again: the bytes are here already.
      getPreloadedPackage: name => fetched[name] ? fetched[name].buffer : null,
      print: text => console.log(text),
      printErr: text => console.warn(text),
      syncData: syncData,
      preRun: [function () {
        Module.FS.mkdir('/data');
        Module.FS.mount(IDBFS, {}, '/data');
        Module.addRunDependency('data-folder');
        Module.FS.syncfs(true, err => {
          if (err) console.error('shadowmatch: reading the data folder failed', err);
          Module.removeRunDependency('data-folder');
        });
      }],
      onRuntimeInitialized: function () {
        loading.hidden = true;
        canvas.focus();
        resolveReady();
        Module.callMain(args);
        // The offline copy once the game runs, so it never competes with the first start.
        setTimeout(keepOffline, 2000);
      },
      onGameEnd: function () {
        syncData();
        loading.hidden = false;
        bar.hidden = true; percent.hidden = true;
        retry.textContent = '▶';
        retry.hidden = false;
        retry.onclick = () => location.reload();
      },
      onAbort: what => {
        loading.hidden = false; bar.hidden = true; percent.hidden = true;
        say('☹');
        console.error('shadowmatch: stopped:', what);
      },
    };
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([fetched['shadowmatch.js']], { type: 'text/javascript' }));
    script.onerror = () => { say(T.failed); retry.textContent = T.retry; retry.hidden = false; };
    document.body.appendChild(script);
  }

  // Offline: the files this page fetched go into the build's cache as they are (nothing is
  // downloaded twice), then the service worker is registered, which adds the rest and serves
  // the build from that cache from then on.
  async function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.caches || !window.isSecureContext) return;
    try {
      if (!navigator.serviceWorker.controller) {
        const cache = await caches.open('shadowmatch-' + BUILD);
        const types = { js: 'text/javascript', wasm: 'application/wasm' };
        for (const name of names) {
          if (!fetched[name] || await cache.match(name)) continue;
          const type = types[name.split('.').pop()] || 'application/octet-stream';
          await cache.put(name, new Response(fetched[name], { headers: { 'Content-Type': type } }));
        }
      }
      for (const name of names) if (name !== 'shadowmatch.wasm') delete fetched[name];
      await navigator.serviceWorker.register('sw.js');
    } catch (err) {
      console.warn('shadowmatch: no offline copy:', err);
    }
  }

  // For tests and for people who debug: the shown tree as --dump-ui writes it (CSS pixels).
  window.shadowmatch = {
    build: BUILD,
    ready: ready,
    args: args,
    dumpUi: () => JSON.parse(Module.UTF8ToString(Module._sm_web_dump_ui())),
    back: () => Module._sm_web_back(),
    // True while the data folder is being written to IndexedDB.
    saving: () => syncing || syncAgain,
    // Times of the last frames the game drew, in milliseconds: {frames, median, p90, max}.
    frameStats: () => JSON.parse(Module.UTF8ToString(Module._sm_web_frame_stats())),
  };

  // Sound may start only after a touch or a click; some browsers want the end of the touch.
  for (const type of ['touchend', 'pointerup', 'keydown']) {
    document.addEventListener(type, () => {
      const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
      if (ctx && ctx.state === 'suspended') ctx.resume();
    }, { passive: true });
  }

  // The browser's (or the phone's) back button is the game's back key.
  if (history.pushState) {
    history.pushState({ shadowmatch: true }, '');
    window.addEventListener('popstate', () => {
      if (window.Module && Module._sm_web_back) Module._sm_web_back();
      history.pushState({ shadowmatch: true }, '');
    });
  }
  document.addEventListener('visibilitychange', () => { if (document.hidden && window.Module && Module.FS) syncData(); });
  window.addEventListener('pagehide', () => { if (window.Module && Module.FS) syncData(); });

  load();
})();
