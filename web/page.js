// Starts the WebAssembly app on the page's canvas; the contract with the app is in HOOKS.md.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const status = document.getElementById('status');
  const canvas = document.getElementById('stage');

  function say(text, failed) {
    status.textContent = text;
    status.classList.toggle('failed', !!failed);
  }

  // The app's command line, from the page's address (see HOOKS.md, "URL parameters").
  const args = [];
  const storage = params.get('storage');
  if (storage && /^[A-Za-z0-9_.-]{1,64}$/.test(storage)) args.push('--storage-db', storage);
  if (params.get('clock') === 'virtual') args.push('--clock', 'virtual');
  if (params.get('analytics') === '1') args.push('--analytics-log', '/storage/analytics.jsonl');
  const lang = params.get('lang');
  if (lang && /^[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})?$/.test(lang)) args.push('--lang', lang);
  if (params.get('share') === 'browser') args.push('--share', 'browser');
  if (params.get('camera') === 'browser') args.push('--camera', 'browser');
  if (params.get('notify') === 'browser') args.push('--notify', 'browser');

  window.Module = {
    canvas: canvas,
    arguments: args,
    locateFile: (path) => path,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => say('Tapdown stopped: ' + what, true),
  };
  // How the camera's pictures reach the app, for tests and benchmarks (HOOKS.md).
  if (/^(stream|frames|canvas)$/.test(params.get('camera-copy') || '')) window.Module.cameraCopy = params.get('camera-copy');

  // Long presses, pinches and double taps belong to the app, not to the browser.
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());
  document.addEventListener('dblclick', (e) => e.preventDefault(), { passive: false });
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

  // In full screen a phone can be held in landscape by the browser (Android); elsewhere the
  // "turn your device" picture stays up until the phone is turned.
  const fullscreenButton = document.getElementById('turn-fullscreen');
  function lockLandscape() {
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
  }
  if (document.documentElement.requestFullscreen && screen.orientation && screen.orientation.lock) {
    fullscreenButton.hidden = false;
    fullscreenButton.addEventListener('click', () => {
      document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(lockLandscape, () => {});
    });
  }
  document.addEventListener('fullscreenchange', () => {
    if (document.fullscreenElement) lockLandscape();
  });
  if (matchMedia('(display-mode: fullscreen)').matches) lockLandscape();

  function registerWorker() {
    // Only after the first screen, so the worker's own fetches never slow the first visit.
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch((e) => console.warn('service worker: ' + e));
  }

  const script = document.createElement('script');
  script.src = 'tapdown.js';
  script.async = true;
  script.onerror = () => say('Tapdown could not be loaded. Check the connection and reload.', true);
  script.onload = () => {
    if (!window.tapdown || !window.tapdown.ready) return;
    window.tapdown.ready.then(() => {
      performance.mark('tapdown-first-screen');
      // A second tab keeps the app's "open elsewhere" line in the status.
      if (window.tapdown.instance === 'second') {
        status.classList.add('elsewhere');
        return;
      }
      say('');
      registerWorker();
    }, (e) => say('Tapdown could not start: ' + e, true));
  };
  document.body.appendChild(script);
})();
