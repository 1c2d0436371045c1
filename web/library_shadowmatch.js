// JavaScript the browser backend calls. Linking sm_web_link_helpers brings in the helpers SDL's
// audio and callbacks use from emscripten's library (its own build leaves them out).
mergeInto(LibraryManager.library, {
  sm_web_link_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  sm_web_link_helpers: function () {},

  // 1 on a phone or tablet (a finger is the main pointer).
  sm_web_coarse_pointer: function () {
    return (typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches) ? 1 : 0;
  },

  // One GET through the page's fetch, held to the limits; the answer goes to sm_web_fetch_done
  // (body and length, or a reason). No cookies and no referrer are sent.
  sm_web_fetch__deps: ['malloc', 'free', 'sm_web_fetch_done'],
  sm_web_fetch: function (id, urlPtr, maxBytes, connectMs, totalMs, lowBytes, lowMs) {
    const url = UTF8ToString(urlPtr);
    const requests = Module.smRequests || (Module.smRequests = {});
    const controller = new AbortController();
    const request = { controller: controller, reason: '', timers: [] };
    requests[id] = request;
    const stop = reason => { if (!request.reason) request.reason = reason; controller.abort(); };
    const seconds = ms => (ms / 1000) + ' s';
    let answered = false;
    request.timers.push(setTimeout(() => { if (!answered) stop('no answer within ' + seconds(connectMs)); }, connectMs));
    request.timers.push(setTimeout(() => stop('not done within ' + seconds(totalMs)), totalMs));
    const sizeText = n => (n % 1048576 === 0) ? (n / 1048576) + ' MiB' : n + ' bytes';
    const overCap = 'the body is larger than ' + sizeText(maxBytes);

    const finish = (bytes, reason) => {
      request.timers.forEach(clearTimeout);
      if (request.slowTimer) clearInterval(request.slowTimer);
      delete requests[id];
      let body = 0, length = 0, why = 0;
      if (reason) {
        const n = lengthBytesUTF8(reason) + 1;
        why = _malloc(n);
        stringToUTF8(reason, why, n);
      } else if (bytes && bytes.length) {
        length = bytes.length;
        body = _malloc(length);
        HEAPU8.set(bytes, body);
      }
      _sm_web_fetch_done(id, body, length, why);  // takes the body
      if (why) _free(why);
    };

    fetch(url, { signal: controller.signal, credentials: 'omit', referrerPolicy: 'no-referrer', redirect: 'follow',
                 cache: 'no-cache', mode: 'cors' })
      .then(async response => {
        answered = true;
        if (!response.url.startsWith('https://')) { stop('refused a redirect to a scheme other than https'); throw 0; }
        if (!response.ok) { controller.abort(); finish(null, 'HTTP status ' + response.status); return; }
        const declared = Number(response.headers.get('Content-Length'));
        if (declared > maxBytes) { stop(overCap); throw 0; }
        const reader = response.body.getReader();
        const chunks = [];
        let total = 0, sinceCheck = 0;
        // Below lowBytes a second for lowMs: too slow.
        request.slowTimer = setInterval(() => {
          if (sinceCheck < lowBytes * lowMs / 1000) stop('slower than ' + lowBytes + ' bytes a second for ' + seconds(lowMs));
          sinceCheck = 0;
        }, lowMs);
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          total += value.length;
          sinceCheck += value.length;
          if (total > maxBytes) { stop(overCap); throw 0; }
          chunks.push(value);
        }
        const bytes = new Uint8Array(total);
        let at = 0;
        for (const c of chunks) { bytes.set(c, at); at += c.length; }
        finish(bytes, '');
      })
      .catch(err => {
        if (!(id in requests)) return;  // answered already
        finish(null, request.reason ||
               (err && err.name === 'AbortError' ? 'cancelled'
                : 'the request failed (no network, or the server does not allow this page\'s origin)'));
      });
  },

  // Fetches one on-demand data pack (the page's file `name`: a line of JSON naming each file
  // and its size, then the files) and writes its files into the folder `dest`; then calls
  // sm_web_pack_done(id, 1), or (id, 2) when the server has no such pack, or (id, 0) when it could
  // not be fetched now, with the reason in the console.
  sm_web_fetch_pack__deps: ['sm_web_pack_done'],
  sm_web_fetch_pack: function (id, namePtr, destPtr) {
    const name = UTF8ToString(namePtr), dest = UTF8ToString(destPtr);
    fetch(name)
      .then(response => {
        if (response.status === 404) { _sm_web_pack_done(id, 2); return null; }
        if (!response.ok) throw new Error('HTTP status ' + response.status);
        return response.arrayBuffer();
      })
      .then(buffer => {
        if (!buffer) return;
        const bytes = new Uint8Array(buffer);
        const end = bytes.indexOf(10);
        if (end < 0) throw new Error('no index');
        const index = JSON.parse(new TextDecoder().decode(bytes.subarray(0, end)));
        let at = end + 1;
        // (No destructuring here: emscripten's minifier mangles it.)
        const files = index.files.map(entry => {
          const file = entry[0], size = entry[1];
          if (!/^[A-Za-z0-9_.-]+$/.test(file) || file.startsWith('.') || !(size >= 0) || at + size > bytes.length)
            throw new Error('a damaged index');
          const part = bytes.subarray(at, at + size);
          at += size;
          return { file: file, part: part };
        });
        if (at !== bytes.length) throw new Error('a damaged pack');
        // Under a name of its own first, so the folder appears whole or not at all.
        const partial = dest + '.partial';
        FS.mkdirTree(partial);
        files.forEach(f => FS.writeFile(partial + '/' + f.file, f.part));
        FS.rename(partial, dest);
        _sm_web_pack_done(id, 1);
      })
      .catch(err => {
        console.warn('shadowmatch: ' + name + ' could not be loaded: ' + (err && err.message ? err.message : err));
        _sm_web_pack_done(id, 0);
      });
  },

  sm_web_fetch_abort: function (id) {
    const request = Module.smRequests && Module.smRequests[id];
    if (request) { if (!request.reason) request.reason = 'cancelled'; request.controller.abort(); }
  },
});
