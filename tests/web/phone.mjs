#!/usr/bin/env node
// What a phone's browser gives the app: its share sheet (navigator.share with files), and where
// there is none the app's own sheet with a download and the clipboard; the calendar file's download.
//   node phone.mjs DRILL --site build/web/site --out DIR
// DRILL: share-phone | share-sheet | calendar | import | camera | camera-workout | camera-hidden | camera-offline
// (the camera drills --clip FILE.y4m; camera also --lack processor|offscreen|worker-file)
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';
import { parseArgs } from 'node:util';
import { ROOT, startServer, launchBrowser, openPage, appUrl, openApp, parseScript, play, screenshotPage,
  screenshotCanvas, pictureDifference, checkExpectations, runDrill } from './lib.mjs';

const { values: o, positionals } = parseArgs({ allowPositionals: true, options: {
  site: { type: 'string' }, out: { type: 'string' }, clip: { type: 'string' },
  // What the browser lacks for the camera drill (see LACKING).
  lack: { type: 'string', default: '' },
} });
const drill = positionals[0];
if (!o.site || !o.out || !drill) {
  console.error('usage: phone.mjs share-phone|share-sheet|calendar --site DIR --out DIR');
  process.exit(2);
}
fs.mkdirSync(o.out, { recursive: true });
const out = (name) => path.join(o.out, name);
const phone = { width: 844, height: 390, dpr: 3, mobile: true };
const stage = { width: 1280, height: 720 };
const script = (name) => parseScript(fs.readFileSync(path.join(ROOT, 'tests', 'journeys', name + '.txt'), 'utf8'));
// The first workout up to its finish screen's Share and a second after it.
const toShare = () => {
  const steps = script('first-workout');
  const share = steps.findIndex((s) => s.verb === 'touch' && s.x === 700 && s.y === 660);
  return steps.slice(0, share + 2).filter((s) => s.verb !== 'screenshot');
};
const log = (page) => page.evaluate(() => window.tapdown.readFile('debug.log')).then((t) => t || '');

// Where the browser puts downloads: a folder of this run, each download's name once it is complete.
async function catchDownloads(browser, dir) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const cdp = await browser.target().createCDPSession();
  const names = new Map(), done = [];
  cdp.on('Browser.downloadWillBegin', (e) => names.set(e.guid, e.suggestedFilename));
  cdp.on('Browser.downloadProgress', (e) => { if (e.state === 'completed') done.push(names.get(e.guid)); });
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir, eventsEnabled: true });
  return done;
}

// Until `test` holds, giving the page's timers and the browser's downloads their turn (no time
// passes for the app: its clock is virtual).
async function until(page, test, what) {
  for (let i = 0; i < 200; ++i) {
    if (await test()) return;
    await page.evaluate(() => new Promise((r) => setTimeout(r, 25)));
  }
  throw new Error('never happened: ' + what);
}

function pngSize(buffer) {
  if (buffer.length < 24 || buffer.toString('latin1', 1, 4) !== 'PNG') return null;
  return { width: buffer.readUInt32BE(16), height: buffer.readUInt32BE(20) };
}

// A browser without some of what the camera's worker needs (made so before the page's scripts run),
// and the way its pictures then come.
const LACKING = {
  '': { script: () => {}, way: 'stream' },
  processor: { script: () => { delete window.MediaStreamTrackProcessor; }, way: 'frames' },
  offscreen: { script: () => { delete window.OffscreenCanvas; }, way: 'canvas' },
  // The worker's file does not load (a stale cache, a blocked script).
  'worker-file': { script: () => {
    const Real = window.Worker;
    window.Worker = function (url, options) { return new Real(String(url).replace('camera-worker.js', 'no-such-worker.js'), options); };
  }, way: 'canvas' },
};

// The share of a screenshot's pixels that pass `test(r, g, b)`.
function share(file, test) {
  const png = PNG.sync.read(fs.readFileSync(file));
  let n = 0;
  for (let i = 0; i < png.data.length; i += 4) if (test(png.data[i], png.data[i + 1], png.data[i + 2])) ++n;
  return n / (png.width * png.height);
}

// The share of the app's blue (the buttons' face) in the corner where SELFIE sits during a rest
// (stage 1060-1260 x 530-610 of 1280x720; the stage fills these screenshots).
function blueShare(file) {
  const png = PNG.sync.read(fs.readFileSync(file));
  const sx = png.width / 1280, sy = png.height / 720;
  let blue = 0, all = 0;
  for (let y = Math.round(530 * sy); y < Math.round(610 * sy); ++y) {
    for (let x = Math.round(1060 * sx); x < Math.round(1260 * sx); ++x) {
      const i = (y * png.width + x) * 4;
      const [r, g, b] = [png.data[i], png.data[i + 1], png.data[i + 2]];
      ++all;
      if (b > 150 && r < 90 && g > 120 && g < 200) ++blue;
    }
  }
  return blue / all;
}

const drills = {
  // A phone's share sheet: the call gets one PNG of the card's size, the title and the text. Then
  // what the sheet reports, in turn: shared, closed by the user (nothing shown), failed (the app's
  // own sheet).
  async 'share-phone'(browser, server, failures) {
    const page = await openPage(browser, phone);
    await page.evaluateOnNewDocument(() => {
      window.__shares = [];
      const answers = [null, 'AbortError', 'NotAllowedError'];
      navigator.canShare = (data) => !!(data && data.files && data.files.length);
      navigator.share = async (data) => {
        const files = await Promise.all((data.files || []).map(async (f) => ({ name: f.name, type: f.type,
          bytes: Array.from(new Uint8Array(await f.arrayBuffer()).subarray(0, 32)), size: f.size })));
        window.__shares.push({ title: data.title, text: data.text, files });
        const answer = answers.shift();
        if (answer) throw new DOMException('as the drill says', answer);
      };
    });
    await openApp(page, appUrl(server.url, 'share-phone', '&share=browser'));
    await play(page, toShare(), { view: phone, from: stage });
    await screenshotPage(page, out('1-after-share.png'));
    let shares = await page.evaluate(() => window.__shares);
    console.log('navigator.share got: ' + JSON.stringify(shares.map((s) => ({ ...s, files: s.files.map((f) => ({ name: f.name, type: f.type, size: f.size })) }))));
    if (shares.length !== 1) { failures.push(`navigator.share was called ${shares.length} times, expected once`); return; }
    const [s] = shares;
    if (s.files.length !== 1 || s.files[0].type !== 'image/png') failures.push('the share holds no single PNG file');
    const size = s.files[0] && pngSize(Buffer.from(s.files[0].bytes));
    if (!size || size.width !== 800 || size.height !== 800) failures.push(`the shared picture is ${JSON.stringify(size)}, not the 800x800 card`);
    if (s.title !== 'Just Finished a Workout!') failures.push(`the share's title is "${s.title}"`);
    if (!/#\w/.test(s.text || '') || !/push.?ups?/i.test(s.text || '')) failures.push(`the share's text is "${s.text}"`);
    const outcomes = [['shared through the device', false], ['closed without sharing', false], ['failed (NotAllowedError', true]];
    for (let i = 0; i < outcomes.length; ++i) {
      if (i > 0) await play(page, [{ verb: 'touch', ...SHARE }, { verb: 'wait', s: 1 }], { view: phone, from: stage });
      await until(page, async () => (await log(page)).includes(outcomes[i][0]), `the share log line "${outcomes[i][0]}"`);
      await play(page, [{ verb: 'wait', s: 0.5 }], { view: phone, from: stage });
      await screenshotPage(page, out(`${i + 2}-outcome.png`));
      if (i === 0) continue;
      // Against the screen after the first share: the app's sheet covers the screen's middle.
      const { share } = pictureDifference(out('2-outcome.png'), out(`${i + 2}-outcome.png`), 40);
      console.log(`${outcomes[i][0]}: ${(share * 100).toFixed(1)} % of the screen changed`);
      if (outcomes[i][1] !== share > 0.1) failures.push(`after "${outcomes[i][0]}" the app's sheet ${outcomes[i][1] ? 'does not show' : 'shows'}`);
    }
    shares = await page.evaluate(() => window.__shares);
    if (shares.length !== 3) failures.push(`navigator.share was called ${shares.length} times for three shares`);
  },

  // No share sheet in the browser: the app's sheet; Save Picture downloads the card, Copy Text puts
  // the text on the clipboard.
  async 'share-sheet'(browser, server, failures) {
    const downloads = await catchDownloads(browser, out('downloads'));
    const page = await openPage(browser, stage);
    const url = appUrl(server.url, 'share-sheet', '&share=browser');
    await browser.defaultBrowserContext().overridePermissions(new URL(url).origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await openApp(page, url);
    if (await page.evaluate(() => !!navigator.share)) failures.push('this browser has navigator.share: the drill tests nothing');
    await play(page, toShare(), { view: stage });
    await screenshotPage(page, out('1-sheet.png'));
    await play(page, [{ verb: 'touch', x: SAVE.x, y: SAVE.y }, { verb: 'wait', s: 0.5 }], { view: stage });
    await until(page, async () => downloads.length > 0, 'a download of the picture');
    await screenshotPage(page, out('2-saved.png'));
    const file = path.join(out('downloads'), downloads[0]);
    const size = pngSize(fs.readFileSync(file));
    console.log(`downloaded ${downloads[0]}: ${JSON.stringify(size)}`);
    if (!/^Tapdown-.*\.png$/.test(downloads[0])) failures.push(`the download is named ${downloads[0]}`);
    if (!size || size.width !== 800 || size.height !== 800) failures.push(`the downloaded picture is ${JSON.stringify(size)}, not the 800x800 card`);
    await play(page, [{ verb: 'touch', x: COPY.x, y: COPY.y }, { verb: 'wait', s: 0.5 }], { view: stage });
    await screenshotPage(page, out('3-copied.png'));
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    console.log(`copied: ${JSON.stringify(copied)}`);
    if (!/#\w/.test(copied) || !/push.?ups?/i.test(copied)) failures.push(`the clipboard holds "${copied}"`);
  },

  // Add to Calendar downloads the .ics of the chosen reminders.
  async calendar(browser, server, failures) {
    const downloads = await catchDownloads(browser, out('downloads'));
    const page = await openPage(browser, stage);
    await openApp(page, appUrl(server.url, 'calendar', '&share=browser'));
    const steps = script('settings-reminders');
    const every = steps.findIndex((s) => s.verb === 'touch' && s.x === 194 && s.y === 461);
    await play(page, steps.slice(0, every + 2).filter((s) => s.verb !== 'screenshot'), { view: stage });
    await screenshotPage(page, out('1-every.png'));
    await play(page, [{ verb: 'touch', x: CALENDAR.x, y: CALENDAR.y }, { verb: 'wait', s: 0.5 }], { view: stage });
    await until(page, async () => downloads.length > 0, 'a download of the calendar');
    await screenshotPage(page, out('2-downloaded.png'));
    const text = fs.readFileSync(path.join(out('downloads'), downloads[0]), 'utf8');
    console.log(`downloaded ${downloads[0]}: ${text.length} bytes`);
    if (!/\.ics$/.test(downloads[0])) failures.push(`the download is named ${downloads[0]}`);
    if (!text.startsWith('BEGIN:VCALENDAR') || !/RRULE:/.test(text) || !/BEGIN:VALARM/.test(text)) failures.push('the download is no calendar with a repeating event and an alarm');
  },

  // Import History opens the browser's own file picker; the chosen CSV's workouts are summed up,
  // taken on Yes, and stored.
  async import(browser, server, failures) {
    const page = await openPage(browser, stage);
    await openApp(page, appUrl(server.url, 'import', '&share=browser'));
    const steps = script('settings-reminders');
    const settings = steps.findIndex((s) => s.verb === 'touch' && s.x === 1220 && s.y === 60);
    await play(page, steps.slice(0, settings + 2).filter((s) => s.verb !== 'screenshot'), { view: stage });
    const csv = out('history.csv');
    fs.writeFileSync(csv, 'date,kind,pushups\r\n2025-03-01T08:00:00+00:00,freestyle,12\r\n' +
      '2025-03-04T08:00:00+00:00,planned,9\r\nnot a date,freestyle,5\r\n');
    const chooser = page.waitForFileChooser({ timeout: 10000 });
    await play(page, [{ verb: 'touch', x: IMPORT.x, y: IMPORT.y }, { verb: 'wait', s: 0.5 }], { view: stage });
    await (await chooser).accept([csv]);
    await play(page, [{ verb: 'wait', s: 0.5 }], { view: stage });
    await screenshotPage(page, out('1-summary.png'));
    await play(page, [{ verb: 'touch', x: BOX_YES.x, y: BOX_YES.y }, { verb: 'wait', s: 0.5 }], { view: stage });
    await screenshotPage(page, out('2-imported.png'));
    let history = '';
    await until(page, async () => {
      history = await page.evaluate(() => window.tapdown.readFile('WorkoutHistory.his')) || '';
      return /%12\n/.test(history) && /%9\n/.test(history);
    }, 'the imported workouts in the history');
    console.log('history: ' + history.trim().split('\n').join(' | '));
  },

  // The fake camera playing a clip: with leave given, SELFIE shows in the first rest, the preview
  // shows the camera's pictures and the picture is taken; refused, the button stays hidden.
  async camera(browser, server, failures) {
    const steps = script('selfie-workout');
    const rest = steps.findIndex((s) => s.verb === 'screenshot' && s.file.endsWith('1-rest.png'));
    const cdp = await browser.target().createCDPSession();
    const setCamera = (url, setting) => cdp.send('Browser.setPermission', { origin: new URL(url).origin,
      permission: { name: 'camera' }, setting });
    const frames = (page) => page.evaluate(() => (window.Module.tapdownCamera && window.Module.tapdownCamera.frames) || 0);

    const page = await openPage(browser, phone);
    const lacking = LACKING[o.lack];
    if (!lacking) throw new Error(`--lack ${o.lack}: not one of ${Object.keys(LACKING).join(', ')}`);
    await page.evaluateOnNewDocument(lacking.script);
    const url = appUrl(server.url, 'camera-granted', '&camera=browser');
    await setCamera(url, 'granted');
    await openApp(page, url);
    await play(page, steps.slice(0, rest).filter((s) => s.verb !== 'screenshot'), { view: phone, from: stage });
    await screenshotPage(page, out('1-rest-granted.png'));
    if (await frames(page) > 0) failures.push('the camera delivered pictures before anything asked for them');
    // SELFIE, then the camera's pictures arrive in real time while the app's clock moves a frame
    // at a time.
    await play(page, [steps[rest + 1]], { view: phone, from: stage });
    await until(page, async () => {
      await page.evaluate(() => window.tapdown.advance(1 / 60));
      return (await frames(page)) >= 5;
    }, 'five pictures from the camera');
    await play(page, [{ verb: 'wait', s: 1 }], { view: phone, from: stage });
    await screenshotPage(page, out('2-preview.png'));
    const preview = pictureDifference(out('1-rest-granted.png'), out('2-preview.png'), 40).share;
    console.log(`the selfie preview covers ${(preview * 100).toFixed(1)} % of the rest screen`);
    if (preview < 0.5) failures.push('the selfie preview does not show over the rest screen');
    // The preview is in colour whichever way the pictures came: the clip's face is skin-coloured.
    const skin = share(out('2-preview.png'), (r, g, b) => r > 170 && r - b > 50 && g > 110 && g < r - 20);
    console.log(`skin-coloured: ${(skin * 100).toFixed(1)} % of the preview`);
    if (skin < 0.01) failures.push('the selfie preview shows no colour');
    await play(page, [{ verb: 'wait', s: 4.05 }], { view: phone, from: stage });
    await screenshotPage(page, out('3-after-shutter.png'));
    const said = (await log(page)).split('\n').filter((l) => l.includes('camera:'));
    console.log(said.join('\n'));
    const way = said.filter((l) => /\((stream|frames|canvas)\)$/.test(l)).pop() || '';
    if (!way.endsWith(`(${lacking.way})`)) failures.push(`the pictures came "${way}", not the ${lacking.way} way`);
    const analytics = (await page.evaluate(() => window.tapdown.readFile('analytics.jsonl'))) || '';
    if (!analytics.includes('"category":"SELFIE","action":"snapped"')) failures.push('no selfie was snapped');
    await page.close();

    const denied = await openPage(browser, phone);
    const deniedUrl = appUrl(server.url, 'camera-denied', '&camera=browser');
    await setCamera(deniedUrl, 'denied');
    await openApp(denied, deniedUrl);
    await play(denied, steps.slice(0, rest).filter((s) => s.verb !== 'screenshot'), { view: phone, from: stage });
    await screenshotPage(denied, out('4-rest-denied.png'));
    const deniedLog = await log(denied);
    if (!deniedLog.includes('camera: the browser was refused the camera')) failures.push('a refused camera leaves no debug line');
    // SELFIE's blue in the bottom right corner of the rest, with leave and without.
    const shown = [blueShare(out('1-rest-granted.png')), blueShare(out('4-rest-denied.png'))];
    console.log(`SELFIE's corner is ${shown.map((x) => (x * 100).toFixed(0) + ' %').join(' blue with the camera, ')} blue without`);
    if (shown[0] < 0.3) failures.push('the rest with the camera shows no SELFIE');
    if (shown[1] > 0.05) failures.push('the rest with the camera refused still shows SELFIE');
  },

  // camera-workout.txt with the clip playing through the fake camera: the workout after GO is
  // counted with no touch. The app's clock moves 0.1 s (a clip frame) for each new camera picture.
  async 'camera-workout'(browser, server, failures) {
    const text = fs.readFileSync(path.join(ROOT, 'tests', 'journeys', 'camera-workout.txt'), 'utf8');
    const steps = parseScript(text);
    const trainer = steps.findIndex((s) => s.verb === 'screenshot' && s.file.endsWith('2-trainer.png'));
    const page = await openPage(browser, stage);
    const url = appUrl(server.url, 'camera-workout', '&camera=browser');
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setPermission', { origin: new URL(url).origin, permission: { name: 'camera' }, setting: 'granted' });
    await openApp(page, url);
    await play(page, steps.slice(0, trainer + 2), { outDir: o.out, view: stage });
    let seen = 0, missed = 0;
    for (const step of steps.slice(trainer + 2)) {
      if (step.verb !== 'wait') { await play(page, [step], { outDir: o.out, view: stage, shot: screenshotCanvas }); continue; }
      for (let i = 0; i < Math.round(step.s * 10); ++i) {
        const got = await page.evaluate((before) => new Promise((resolve) => {
          const start = performance.now();
          const poll = () => {
            const cam = window.Module.tapdownCamera || {};
            const n = cam.frames || 0;
            // Off the workout screen the camera is stopped: time runs on without it.
            if (n > before || !cam.wanted || performance.now() - start > 1000) resolve(n);
            else setTimeout(poll, 2);
          };
          poll();
        }), seen);
        if (got === seen && await page.evaluate(() => !!(window.Module.tapdownCamera || {}).wanted)) ++missed;
        seen = got;
        await page.evaluate(() => window.tapdown.advance(0.1));
      }
    }
    console.log(`camera pictures: ${seen}, steps without a new one: ${missed}`);
    const history = (await page.evaluate(() => window.tapdown.readFile('WorkoutHistory.his'))) || '';
    console.log('history: ' + history.trim().split('\n').join(' | '));
    failures.push(...await checkExpectations(page, text));
  },

  // The camera is given back while the tab is hidden and taken again when it shows, on the workout
  // screen; leaving the workout screen gives it back for good. Counting keeps the camera wanted
  // (camera-workout.txt up to GO, the fake camera playing the clip).
  async 'camera-hidden'(browser, server, failures) {
    const steps = parseScript(fs.readFileSync(path.join(ROOT, 'tests', 'journeys', 'camera-workout.txt'), 'utf8'))
      .filter((s) => s.verb !== 'screenshot');
    // The toggle beside GO (camera counting on), then GO.
    const toggle = steps.findIndex((s) => s.verb === 'touch' && s.x === 887 && s.y === 59);
    const go = steps.findIndex((s, i) => i > toggle && s.verb === 'touch' && s.x === 1106);
    const page = await openPage(browser, stage);
    const url = appUrl(server.url, 'camera-hidden', '&camera=browser');
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setPermission', { origin: new URL(url).origin, permission: { name: 'camera' }, setting: 'granted' });
    await openApp(page, url);
    await play(page, steps.slice(0, go + 1), { view: stage });
    // The camera as the page holds it; `track` is the one seen last, kept to see it end.
    const camera = () => page.evaluate(() => {
      const cam = window.Module.tapdownCamera || {};
      if (cam.stream) window.__track = cam.stream.getVideoTracks()[0];
      return { frames: cam.frames || 0, wanted: !!cam.wanted, streaming: !!cam.stream,
        track: window.__track ? window.__track.readyState : 'none', hidden: document.hidden };
    });
    // New pictures reach the app while its clock moves a frame at a time.
    const pictures = async (what) => {
      const before = (await camera()).frames;
      await until(page, async () => {
        await page.evaluate(() => window.tapdown.advance(1 / 60));
        return (await camera()).frames >= before + 5;
      }, what);
    };
    // No new picture for half a second of the clip's 30 a second (the app's clock moving too).
    const noPictures = async (what) => {
      const before = (await camera()).frames;
      for (let i = 0; i < 10; ++i) {
        await page.evaluate(() => window.tapdown.advance(1 / 60));
        await page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
      }
      const after = await camera();
      if (after.frames !== before) failures.push(`${what}: ${after.frames - before} pictures still came`);
      if (after.streaming || after.track !== 'ended') failures.push(`${what}: the camera still runs (${JSON.stringify(after)})`);
      return after;
    };

    await pictures('pictures while counting');
    const counting = await camera();
    console.log('counting: ' + JSON.stringify(counting));
    if (counting.track !== 'live') failures.push('no live camera while counting');
    await screenshotPage(page, out('1-counting.png'));

    const other = await browser.newPage();
    await other.bringToFront();
    await until(page, async () => (await camera()).hidden, 'the tab hidden');
    const hidden = await noPictures('the tab hidden');
    console.log('hidden: ' + JSON.stringify(hidden));
    if (!hidden.wanted) failures.push('hidden, the camera is no longer wanted: showing the tab again would not bring it back');

    await page.bringToFront();
    await pictures('pictures again once the tab shows');
    const back = await camera();
    console.log('visible again: ' + JSON.stringify(back));
    if (back.track !== 'live') failures.push('the tab shows again, but the camera did not come back');
    await screenshotPage(page, out('2-visible-again.png'));

    // Still in the first set: Stop opens the pause layer, its red stop button ends the workout.
    await play(page, [{ verb: 'touch', ...STOP }, { verb: 'wait', s: 1 }, { verb: 'touch', ...PAUSE_STOP },
      { verb: 'wait', s: 6 }], { view: stage });
    await screenshotPage(page, out('3-left.png'));
    const left = await noPictures('the workout screen left');
    console.log('left: ' + JSON.stringify(left));
    if (left.wanted) failures.push('the workout screen left, the camera is still wanted');
  },

  // The camera's worker comes from the service worker's cache like the rest of the page: with the
  // server gone the page starts again and the worker turns a picture into RGBA rows.
  async 'camera-offline'(browser, server, failures) {
    const page = await openPage(browser, stage);
    const url = appUrl(server.url, 'camera-offline');
    await openApp(page, url);
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 120000, polling: 100 });
    // A second visit, the worker controlling the page, keeps the whole package (advance waits for it).
    await openApp(page, url);
    await page.evaluate(() => window.tapdown.advance(0));
    server.stop();
    await openApp(page, url);
    const got = await page.evaluate(() => new Promise((resolve) => {
      const worker = new Worker('camera-worker.js');
      worker.onerror = (e) => resolve('no worker: ' + (e.message || 'camera-worker.js did not load'));
      worker.onmessage = (e) => resolve(e.data.type !== 'frame' ? e.data.type + ' ' + (e.data.why || '')
        : `${e.data.width}x${e.data.height} ${Array.from(new Uint8Array(e.data.buffer).slice(0, 4))}`);
      createImageBitmap(new ImageData(new Uint8ClampedArray(8 * 4 * 4).fill(200), 8, 4)).then((picture) => {
        worker.postMessage({ type: 'start', gen: 1, width: 640, fps: 0 });
        worker.postMessage({ type: 'picture', gen: 1, picture }, [picture]);
      });
    }));
    console.log('offline, the camera worker gave: ' + got);
    if (got !== '8x4 200,200,200,200') failures.push(`offline, the camera worker gave "${got}", not an 8x4 picture`);
  },
};
// The app's sheet and the reminders screen, in stage points (their screenshots show them).
const SAVE = { x: 463, y: 316 }, COPY = { x: 816, y: 316 }, CALENDAR = { x: 766, y: 576 }, SHARE = { x: 700, y: 660 };
// The settings screen's import tile and the message box's Yes.
const IMPORT = { x: 960, y: 411 }, BOX_YES = { x: 450, y: 470 };
// A set's Stop and the pause layer's red stop button.
const STOP = { x: 120, y: 570 }, PAUSE_STOP = { x: 820, y: 360 };

await runDrill(drills, drill, o.site, o.clip ? ['--use-fake-device-for-media-stream',
  '--use-file-for-fake-video-capture=' + path.resolve(o.clip)] : []);
