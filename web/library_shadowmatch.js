// JavaScript the browser backend calls. Linking sm_web_link_helpers brings in the helpers SDL's
// audio and callbacks use from emscripten's library (its own build leaves them out).
mergeInto(LibraryManager.library, {
  sm_web_link_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  sm_web_link_helpers: function () {},

  // 1 on a phone or tablet (a finger is the main pointer).
  sm_web_coarse_pointer: function () {
    return (typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches) ? 1 : 0;
  },
});
