// Before main: the single-instance lock, the storage folder read back from IndexedDB, and the
// files the first screen shows fetched into the package folder. After the first screen the rest of
// the package comes in the background; an atlas asked for earlier is fetched first (FilesWeb.cpp).
// window.tapdown is the page's and the browser tests' handle (web/HOOKS.md).
'use strict';
var TAPDOWN_PACKAGE = '/tapdown';
var TAPDOWN_STORAGE = '/storage';

(function () {
  const args = Module['arguments'] || [];
  const arg = (name) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : null;
  };
  const storageName = arg('--storage-db') || 'tapdown';
  const virtualClock = arg('--clock') === 'virtual';
  let lang = (arg('--lang') || navigator.language || '').replace('-', '_');

  let resolveReady, rejectReady;
  const ready = new Promise((res, rej) => { resolveReady = res; rejectReady = rej; });

  // What the package holds (files.json, written by the web build) and what has arrived of it.
  const files = {
    manifest: null,  // path -> size
    have: new Set(),
    inFlight: new Map(), // path -> Promise
    background: null,    // Promise of the whole package
  };
  const packagePath = (rel) => 'package/' + rel;

  function fetchOne(rel) {
    if (files.have.has(rel)) return Promise.resolve();
    if (files.inFlight.has(rel)) return files.inFlight.get(rel);
    const p = fetch(packagePath(rel)).then((r) => {
      if (!r.ok) throw new Error(rel + ': HTTP ' + r.status);
      return r.arrayBuffer();
    }).then((buf) => {
      FS.writeFile(TAPDOWN_PACKAGE + '/' + rel, new Uint8Array(buf));
      files.have.add(rel);
      files.inFlight.delete(rel);
    }, (e) => {
      files.inFlight.delete(rel);
      console.warn('tapdown: cannot fetch ' + rel + ': ' + e);
    });
    files.inFlight.set(rel, p);
    return p;
  }
  // A few at a time, in order.
  async function fetchAll(list, parallel) {
    let next = 0;
    const worker = async () => {
      while (next < list.length) await fetchOne(list[next++]);
    };
    await Promise.all(Array.from({ length: parallel }, worker));
  }
  // An atlas description brings its pages: the files of the same stem.
  function withPages(rel) {
    if (!rel.endsWith('.xml')) return [rel];
    const stem = rel.slice(0, -4);
    return [rel].concat(['.png', '.jpg', '.jpeg'].map((e) => stem + e).filter((p) => p in files.manifest));
  }

  // The first screen: the locale files, the pictures beside the folders, the fonts of the language.
  function bootList() {
    // The faces the app's font names stand for; the fallbacks only for the scripts that need them.
    const fonts = ['Lato-Regular.ttf', 'RobotoCondensed-Bold.ttf', 'DejaVuSans.ttf'];
    if (/^(he|ru)/i.test(lang)) fonts.push('LiberationSans-Regular.ttf');
    if (/^zh/i.test(lang)) fonts.push('ukai.ttc');
    if (/^ja/i.test(lang)) fonts.push('ipag.ttf');
    const picture = (p) => p.startsWith('assets/') && p.indexOf('/', 7) < 0 && /\.(png|jpg)$/.test(p) &&
      !p.startsWith('assets/notif'); // the notifications' pictures: reminders are not shown here
    return Object.keys(files.manifest).filter((p) =>
      p.startsWith('locale/') || picture(p) || fonts.some((f) => p === 'assets/fonts/' + f));
  }
  // The rest, sounds first (small, heard soon), then the trainers and the other fonts.
  function backgroundList() {
    const rank = (p) => (p.endsWith('.mp3') ? 0 : p.startsWith('assets/trainers/') ? 1 : 2);
    return Object.keys(files.manifest).filter((p) => !files.have.has(p)).sort((a, b) => rank(a) - rank(b));
  }

  function makeTree() {
    const made = new Set();
    const mkdirs = (dir) => {
      if (made.has(dir)) return;
      const parent = dir.slice(0, dir.lastIndexOf('/'));
      if (parent) mkdirs(parent);
      try { FS.mkdir(dir); } catch (e) { /* exists */ }
      made.add(dir);
    };
    for (const rel of Object.keys(files.manifest)) {
      const full = TAPDOWN_PACKAGE + '/' + rel;
      mkdirs(full.slice(0, full.lastIndexOf('/')));
      // An empty stand-in until the file arrives, so the package's listing is whole from the start.
      FS.writeFile(full, new Uint8Array(0));
    }
  }

  // One tab per storage: the Web Lock is held for the life of the page.
  function takeLock() {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks.request('tapdown-storage-' + storageName, { ifAvailable: true }, (lock) => {
        resolve(!!lock);
        return lock ? new Promise(() => {}) : undefined;
      });
    });
  }

  function mountStorage() {
    FS.mkdir(TAPDOWN_STORAGE);
    // IndexedDB database per storage name (IDBFS names it after the mount point otherwise).
    const getDB = IDBFS.getDB;
    IDBFS.getDB = (name, callback) => getDB('tapdown-' + storageName, callback);
    FS.mount(IDBFS, {}, TAPDOWN_STORAGE);
    return new Promise((resolve) => FS.syncfs(true, (err) => {
      if (err) console.warn('tapdown: storage could not be read back: ' + err);
      resolve();
    }));
  }

  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    // SDL looks for "#canvas"; the page's canvas may have any id.
    if (typeof specialHTMLTargets !== 'undefined' && Module['canvas']) specialHTMLTargets['#canvas'] = Module['canvas'];
    addRunDependency('tapdown-boot');
    (async () => {
      const primary = await takeLock();
      window.tapdown.instance = primary ? 'primary' : 'second';
      Module['tapdownPrimary'] = primary;
      FS.mkdir(TAPDOWN_PACKAGE);
      if (primary) await mountStorage();
      // A language chosen in the settings outranks the browser's for the first screen's fonts.
      try {
        const stored = JSON.parse(FS.readFile(TAPDOWN_STORAGE + '/UserPrefs.json', { encoding: 'utf8' }));
        if (stored && typeof stored.Language === 'string' && stored.Language) lang = stored.Language;
      } catch (e) { /* first visit, or no language stored */ }
      const r = await fetch(packagePath('files.json'));
      files.manifest = await r.json();
      makeTree();
      await fetchAll(bootList(), 6);
      removeRunDependency('tapdown-boot');
    })().catch((e) => rejectReady(e));
  }]);

  // The first touch unlocks the sound (browsers keep WebAudio silent until a gesture).
  const unlock = () => {
    const ctx = Module['SDL2'] && Module['SDL2'].audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (ctx && ctx.state === 'running') {
      for (const t of ['pointerdown', 'touchend', 'keydown']) document.removeEventListener(t, unlock, true);
    }
  };
  for (const t of ['pointerdown', 'touchend', 'keydown']) document.addEventListener(t, unlock, true);

  document.addEventListener('visibilitychange', () => {
    if (Module['_tapdown_visible']) Module['_tapdown_visible'](document.visibilityState === 'visible' ? 1 : 0);
  });
  window.addEventListener('pagehide', () => {
    if (Module['_tapdown_visible']) Module['_tapdown_visible'](0);
  });

  let syncWaiters = [];
  const tapdown = {
    ready: ready,
    instance: 'primary',
    virtualClock: virtualClock,
    async advance(seconds) {
      await ready;
      if (!virtualClock) throw new Error('advance needs clock=virtual');
      // Background loading finishes first, as a headless wait's does.
      if (files.background) await files.background;
      await Promise.all(files.inFlight.values());
      Module['_tapdown_advance'](seconds);
      Module['_tapdown_draw']();
      await tapdown.synced();
    },
    async readFile(rel) {
      try {
        return FS.readFile(Module['tapdownStorageDir'] + '/' + rel, { encoding: 'utf8' });
      } catch (e) {
        return null;
      }
    },
    async sharedPicture(n) {
      try {
        const bytes = FS.readFile('/shared/shared-' + n + '.png');
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(text);
      } catch (e) {
        return null;
      }
    },
    stageRect() {
      const c = Module['canvas'];
      const box = c.getBoundingClientRect();
      const sw = Module['_tapdown_stage_width'] ? Module['_tapdown_stage_width']() : 0;
      const sh = Module['_tapdown_stage_height'] ? Module['_tapdown_stage_height']() : 0;
      if (!sw || !sh) return { x: box.left, y: box.top, width: box.width, height: box.height, stageWidth: 0, stageHeight: 0, scale: 1 };
      const scale = Math.min(box.width / sw, box.height / sh);
      const w = sw * scale, h = sh * scale;
      return { x: box.left + (box.width - w) / 2, y: box.top + (box.height - h) / 2, width: w, height: h,
               stageWidth: sw, stageHeight: sh, scale: scale };
    },
    // Resolves when every durable write so far is in IndexedDB.
    synced() {
      if (!Module['_tapdown_storage_idle'] || Module['_tapdown_storage_idle']()) return Promise.resolve();
      return new Promise((res) => syncWaiters.push(res));
    },
  };
  window.tapdown = tapdown;

  Module['tapdownFiles'] = {
    // Fetches what `paths` (package paths, absolute) need, then calls back into the app with `id`.
    want(paths, id) {
      const rels = [];
      for (const p of paths) {
        const rel = p.startsWith(TAPDOWN_PACKAGE + '/') ? p.slice(TAPDOWN_PACKAGE.length + 1) : p;
        if (files.manifest && rel in files.manifest) rels.push(...withPages(rel));
      }
      if (rels.every((r) => files.have.has(r))) return true;
      Promise.all(rels.map(fetchOne)).then(() => Module['_tapdown_files_arrived'](id));
      return false;
    },
    pending: () => files.inFlight.size,
  };
  Module['tapdownStorageIdle'] = () => {
    const waiting = syncWaiters;
    syncWaiters = [];
    for (const res of waiting) res();
  };
  Module['tapdownFirstScreen'] = () => {
    files.background = fetchAll(backgroundList(), 3);
    resolveReady();
  };
  Module['tapdownFailed'] = (why) => rejectReady(new Error(why));
})();
