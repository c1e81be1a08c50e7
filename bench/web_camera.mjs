#!/usr/bin/env node
// What one camera picture costs the web build's main thread, in headless Chromium with the fake
// camera playing the push-up clip (Y4M, 640x360, 30 a second), median and p95 per picture:
//   copy in   the page's side of getting the picture into the app's memory;
//   hand-off  the frame buffer and the frame tap (the counter's, when counting);
//   draw      the selfie preview's texture upload;
//   cells     the counter's reduction and measuring of the picture, timed by the camera on every
//             picture (counting runs them once more itself; the figure is one run).
// Two scenarios, the selfie preview (SELFIE in the first rest) and counting (the first set with
// camera counting on), each for every way the pictures can come: "canvas" (the page reads its video
// back itself, the only way before the worker), "stream" and "frames" (camera-worker.js). The app's
// clock moves 1/60 s per new picture, so every picture is taken.
//   node bench/web_camera.mjs [--site build/web/site] [--clip FILE.y4m] [--ways canvas,stream,frames] [--warmup 10]
// (--warmup: pictures left out at the start of each run)
// Needs tests/web's packages (npm ci in tests/web) and, without --clip, the desktop build's
// make_pushup_clip (build/release/tests/make_pushup_clip) to write the clip.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { ROOT, startServer, launchBrowser, openPage, appUrl, openApp, parseScript, play } from '../tests/web/lib.mjs';

const { values: o } = parseArgs({ options: {
  site: { type: 'string', default: path.join(ROOT, 'build', 'web', 'site') },
  clip: { type: 'string' },
  'clip-tool': { type: 'string', default: path.join(ROOT, 'build', 'release', 'tests', 'make_pushup_clip') },
  ways: { type: 'string', default: 'canvas,stream,frames' },
  warmup: { type: 'string', default: '10' },
} });
const GOAL_MS = 2, CELLS_GOAL_MS = 1;
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'tapdown-bench-camera-'));
const clip = o.clip ? path.resolve(o.clip) : path.join(tmp, 'workout.y4m');
if (!o.clip) execFileSync(o['clip-tool'], ['workout', clip, '640x360', '30'], { stdio: 'inherit' });

// Every texture upload of a camera picture's size, timed on the page's thread.
const TIME_UPLOADS = `(() => {
  const uploads = window.__uploads = [];
  for (const proto of [WebGLRenderingContext.prototype, window.WebGL2RenderingContext && WebGL2RenderingContext.prototype]) {
    if (!proto) continue;
    for (const [name, wAt] of [['texSubImage2D', 4], ['texImage2D', 3]]) {
      const real = proto[name];
      proto[name] = function () {
        const t0 = performance.now();
        const r = real.apply(this, arguments);
        if (arguments.length > 8 && arguments[wAt] === 640) uploads.push({ at: t0, ms: performance.now() - t0 });
        return r;
      };
    }
  }
})();`;

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const at = (xs, q) => { const s = sorted(xs); return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN; };

// The journeys' steps up to where the camera is wanted: the selfie journey's SELFIE in the first
// rest, or camera-workout's GO with counting on.
function stepsTo(scenario) {
  const steps = parseScript(fs.readFileSync(path.join(ROOT, 'tests', 'journeys',
    scenario === 'selfie' ? 'selfie-workout.txt' : 'camera-workout.txt'), 'utf8'));
  if (scenario === 'selfie') {
    const rest = steps.findIndex((s) => s.verb === 'screenshot' && s.file.endsWith('1-rest.png'));
    return [steps.slice(0, rest).filter((s) => s.verb !== 'screenshot'), steps[rest + 1]];
  }
  const toggle = steps.findIndex((s) => s.verb === 'touch' && s.x === 887 && s.y === 59);
  const go = steps.findIndex((s, i) => i > toggle && s.verb === 'touch' && s.x === 1106);
  return [steps.slice(0, go).filter((s) => s.verb !== 'screenshot'), steps[go]];
}

// One way and one scenario: every picture while the camera is wanted, at most `pictures` of them.
// The selfie preview draws each; counting hands each to the counter (its cells are timed as above).
async function measure(browser, server, way, scenario, pictures = 300) {
  const [before, start] = stepsTo(scenario);
  const page = await openPage(browser, { width: 1280, height: 720 });
  await page.evaluateOnNewDocument(TIME_UPLOADS);
  const url = appUrl(server.url, `bench-camera-${scenario}-${way}`, '&camera=browser&camera-copy=' + way);
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setPermission', { origin: new URL(url).origin, permission: { name: 'camera' }, setting: 'granted' });
  await openApp(page, url);
  await play(page, before);
  await page.evaluate(() => { window.Module.tapdownCamera.costs = []; });
  await play(page, [start]);
  // The stream starts once the app's frame first wants a picture.
  for (let i = 0; i < 400 && !(await page.evaluate(() => window.Module.tapdownCamera.frames > 0)); ++i) {
    await page.evaluate(() => window.tapdown.advance(1 / 60));
    await page.evaluate(() => new Promise((r) => setTimeout(r, 25)));
  }
  // The page's whole main-thread time meanwhile (the app's frames, the harness's calls), per picture.
  const pageCdp = await page.createCDPSession();
  await pageCdp.send('Performance.enable');
  const busy = async () => (await pageCdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const busy0 = await busy(), taken0 = await page.evaluate(() => window.Module.tapdownCamera.costs.length);
  // Until the preview has gone (the shutter), the camera stopped, or enough pictures.
  for (let i = 0; i < pictures; ++i) {
    const next = await page.evaluate(() => new Promise((resolve) => {
      const cam = window.Module.tapdownCamera, before = cam.frames, start = performance.now();
      const poll = () => (cam.frames > before || performance.now() - start > 2000 ? resolve(cam.frames > before) : setTimeout(poll, 1));
      poll();
    }));
    if (!next) break;
    await page.evaluate(() => window.tapdown.advance(1 / 60));
    const done = scenario === 'selfie' && await page.evaluate(() => window.__uploads.length > 0 &&
      performance.now() - window.__uploads[window.__uploads.length - 1].at > 1000);
    if (done) break;
  }
  const busy1 = await busy();
  const { costs, uploads, way: used } = await page.evaluate(() => ({ costs: window.Module.tapdownCamera.costs,
    uploads: window.__uploads, way: window.Module.tapdownCamera.copy }));
  await page.close();
  if (used !== way) throw new Error(`asked for the ${way} way, the page used ${used}`);
  // Each picture with the upload that drew it (the first one after it, before the next picture).
  const frames = costs.map((c, i) => {
    const until = i + 1 < costs.length ? costs[i + 1].at : Infinity;
    const up = uploads.find((u) => u.at >= c.at && u.at < until);
    return { ...c, draw: up ? up.ms : 0, drawn: !!up };
  }).slice(Number(o.warmup)).filter((f) => scenario !== 'selfie' || f.drawn);
  for (const f of frames) f.total = f.copy + f.handOff + f.draw + f.cells;
  return { frames, busyPerPicture: ((busy1 - busy0) * 1000) / Math.max(1, costs.length - taken0) };
}

const server = await startServer(o.site);
const { browser, close } = await launchBrowser(['--use-fake-device-for-media-stream', '--use-file-for-fake-video-capture=' + clip]);
const results = [];
try {
  for (const scenario of ['selfie', 'counting'])
    for (const way of o.ways.split(',')) results.push({ scenario, way, ...await measure(browser, server, way, scenario) });
} finally {
  await close();
  server.stop();
  fs.rmSync(tmp, { recursive: true, force: true });
}

const cell = (xs) => `${at(xs, 0.5).toFixed(2)} / ${at(xs, 0.95).toFixed(2)}`;
console.log(`main-thread ms per camera picture (640x360), median / p95; headless Chromium, ${os.cpus().length} cores, ` +
  `software GL; "page busy": the page's whole main-thread time per picture, the app's frame included`);
console.log('scenario  way      pictures  copy in       hand-off      draw          cells         total         cells\' share  page busy');
for (const { scenario, way, frames, busyPerPicture } of results) {
  const pick = (k) => frames.map((f) => f[k]);
  const share = at(pick('cells'), 0.5) / at(pick('total'), 0.5);
  console.log(`${scenario.padEnd(9)} ${way.padEnd(8)} ${String(frames.length).padStart(8)}  ` +
    ['copy', 'handOff', 'draw', 'cells', 'total'].map((k) => cell(pick(k)).padEnd(12)).join('  ') +
    `  ${(share * 100).toFixed(0).padStart(4)} %       ${busyPerPicture.toFixed(2)}`);
}
for (const { scenario, way, frames } of results) {
  const total = at(frames.map((f) => f.total), 0.95), cells = at(frames.map((f) => f.cells), 0.95);
  console.log(`${scenario}, ${way}: p95 total ${total <= GOAL_MS ? 'within' : 'over'} the ${GOAL_MS} ms goal; ` +
    `p95 cells ${cells < CELLS_GOAL_MS ? 'under' : 'over'} ${CELLS_GOAL_MS} ms`);
}
