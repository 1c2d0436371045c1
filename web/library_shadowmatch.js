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

  sm_web_fetch_abort: function (id) {
    const request = Module.smRequests && Module.smRequests[id];
    if (request) { if (!request.reason) request.reason = 'cancelled'; request.controller.abort(); }
  },
});
