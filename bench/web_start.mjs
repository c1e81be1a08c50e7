#!/usr/bin/env node
// The web build's start, measured in headless Chromium with the network throttled to 10 Mbit/s and
// 40 ms latency: bytes fetched before the first screen, time to the first screen against a page
// that only draws a WebGL clear, the second visit from the service worker's cache, an offline
// visit, and a frame's main-thread CPU time during a set against a WebGL loop drawing quads.
//   node bench/web_start.mjs [--site build/web/site] [--runs 3] [--quads N] [--shot set.png]
// Needs tests/web's packages (npm ci in tests/web).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { ROOT, startServer, launchBrowser, openPage, cdpOf, appUrl, openApp, parseScript, play, tap, screenshotPage } from '../tests/web/lib.mjs';

const { values: o } = parseArgs({ options: {
  site: { type: 'string', default: path.join(ROOT, 'build', 'web', 'site') },
  runs: { type: 'string', default: '3' }, quads: { type: 'string', default: '' }, shot: { type: 'string' },
} });
const runs = Number(o.runs);
const THROTTLE = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };

// The baseline pages, served the same way from a folder of their own.
const baseDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tapdown-bench-'));
fs.writeFileSync(path.join(baseDir, 'index.html'), `<!DOCTYPE html><html><body style="margin:0;overflow:hidden">
<canvas id="c" style="width:100vw;height:100vh;display:block"></canvas><script>
const c = document.getElementById('c'); c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
const gl = c.getContext('webgl');
requestAnimationFrame(() => { gl.clearColor(1, 1, 1, 1); gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(() => performance.mark('tapdown-first-screen')); });
</script></body></html>`);
fs.writeFileSync(path.join(baseDir, 'quads.html'), `<!DOCTYPE html><html><body style="margin:0;overflow:hidden">
<canvas id="c" style="width:100vw;height:100vh;display:block"></canvas><script>
// Textured quads from one atlas, moved every frame and sent as one buffer and one draw, as a batching
// 2D renderer does.
const N = Number(new URLSearchParams(location.search).get('quads') || 200);
const c = document.getElementById('c'); c.width = innerWidth; c.height = innerHeight;
const gl = c.getContext('webgl');
const vs = 'attribute vec2 p; attribute vec2 t; attribute vec4 k; varying vec2 vt; varying vec4 vk; uniform vec2 s;' +
  'void main(){ gl_Position = vec4(p / s * 2.0 - 1.0, 0, 1); gl_Position.y = -gl_Position.y; vt = t; vk = k; }';
const fs = 'precision mediump float; varying vec2 vt; varying vec4 vk; uniform sampler2D a; void main(){ gl_FragColor = texture2D(a, vt) * vk; }';
const prog = gl.createProgram();
for (const [type, src] of [[gl.VERTEX_SHADER, vs], [gl.FRAGMENT_SHADER, fs]]) { const sh = gl.createShader(type); gl.shaderSource(sh, src); gl.compileShader(sh); gl.attachShader(prog, sh); }
gl.linkProgram(prog); gl.useProgram(prog);
const tex = gl.createTexture(); gl.bindTexture(gl.TEXTURE_2D, tex);
const px = new Uint8Array(256 * 256 * 4).map((_, i) => (i * 37) & 255);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 256, 256, 0, gl.RGBA, gl.UNSIGNED_BYTE, px);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
const stride = 8, verts = new Float32Array(N * 6 * stride), buf = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, buf);
const attr = (name, size, off) => { const l = gl.getAttribLocation(prog, name); gl.enableVertexAttribArray(l); gl.vertexAttribPointer(l, size, gl.FLOAT, false, stride * 4, off * 4); };
attr('p', 2, 0); attr('t', 2, 2); attr('k', 4, 4);
gl.uniform2f(gl.getUniformLocation(prog, 's'), c.width, c.height);
gl.enable(gl.BLEND); gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
let frame = 0;
function draw() {
  ++frame;
  for (let q = 0; q < N; ++q) {
    const x = (q * 53 + frame * 2) % c.width, y = (q * 29 + Math.sin(frame / 20 + q) * 20 + c.height) % c.height, w = 64, h = 64;
    const corners = [[x, y, 0, 0], [x + w, y, 1, 0], [x, y + h, 0, 1], [x + w, y, 1, 0], [x + w, y + h, 1, 1], [x, y + h, 0, 1]];
    corners.forEach((v, i) => verts.set([v[0], v[1], v[2], v[3], 1, 1, 1, 0.9], (q * 6 + i) * stride));
  }
  gl.clearColor(1, 1, 1, 1); gl.clear(gl.COLOR_BUFFER_BIT);
  gl.bufferData(gl.ARRAY_BUFFER, verts, gl.STREAM_DRAW);
  gl.drawArrays(gl.TRIANGLES, 0, N * 6);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
</script></body></html>`);

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

// One visit: the bytes over the network until the first screen, and the time to it.
async function visit(page, url, { throttle = THROTTLE } = {}) {
  const cdp = await cdpOf(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', throttle);
  let bytes = 0, fromWorker = 0, done = false;
  const sizes = new Map();
  const onResponse = (e) => { if (e.response.fromServiceWorker) sizes.set(e.requestId, 'worker'); };
  const onFinished = (e) => {
    if (done) return;
    if (sizes.get(e.requestId) === 'worker') ++fromWorker; else bytes += e.encodedDataLength;
  };
  cdp.on('Network.responseReceived', onResponse);
  cdp.on('Network.loadingFinished', onFinished);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => performance.getEntriesByName('tapdown-first-screen').length > 0, { timeout: 300000, polling: 50 });
  done = true;
  const ms = await page.evaluate(() => performance.getEntriesByName('tapdown-first-screen')[0].startTime);
  cdp.off('Network.responseReceived', onResponse);
  cdp.off('Network.loadingFinished', onFinished);
  return { ms, bytes, fromWorker };
}

async function freshVisits(url, n, { second = false } = {}) {
  const first = [], again = [], offline = [];
  for (let i = 0; i < n; ++i) {
    const { browser, close } = await launchBrowser();
    try {
      const page = await openPage(browser, { width: 1280, height: 720 });
      first.push(await visit(page, url));
      if (second) {
        await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 120000, polling: 100 });
        again.push(await visit(page, url));
        const off = await visit(page, url, { throttle: { ...THROTTLE, offline: true } }).catch(() => null);
        offline.push(off);
      }
    } finally {
      await close();
    }
  }
  return { first, again, offline };
}

// Counts, per animation frame, the triangles WebGL was asked to draw: frames that drew, and quads.
const COUNT_DRAWS = `(() => {
  const stats = window.__draws = { ticks: 0, frames: 0, quads: 0, pending: 0 };
  for (const proto of [WebGLRenderingContext.prototype, window.WebGL2RenderingContext && WebGL2RenderingContext.prototype]) {
    if (!proto) continue;
    for (const name of ['drawArrays', 'drawElements']) {
      const real = proto[name];
      proto[name] = function (mode, a, b, c) { stats.pending += name === 'drawArrays' ? b : a; return real.apply(this, arguments); };
    }
  }
  const tick = () => {
    ++stats.ticks;
    if (stats.pending) { ++stats.frames; stats.quads += stats.pending / 6; stats.pending = 0; }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
})();`;

// Main-thread CPU time (the renderer's TaskDuration) per frame that drew, over a few seconds.
async function frameCpu(page, seconds = 4, during = async () => {}) {
  const cdp = await cdpOf(page);
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const draws = () => page.evaluate(() => ({ ...window.__draws }));
  const t0 = await task(), d0 = await draws();
  await Promise.all([new Promise((r) => setTimeout(r, seconds * 1000)), during(seconds)]);
  const t1 = await task(), d1 = await draws();
  if (process.env.TAPDOWN_BENCH_DEBUG) console.error(JSON.stringify(d0), JSON.stringify(d1));
  // Where the draws cannot be seen (a context that bypasses the prototypes), every animation frame counts.
  const drew = d1.frames - d0.frames;
  const frames = Math.max(1, drew || d1.ticks - d0.ticks);
  return { ms: ((t1 - t0) * 1000) / frames, perSecond: frames / seconds, quads: drew ? Math.round((d1.quads - d0.quads) / drew) : 0,
    counted: drew ? 'drawn frame' : 'animation frame' };
}

const app = await startServer(o.site);
const base = await startServer(baseDir);
try {
  const a = await freshVisits(app.url, runs, { second: true });
  const b = await freshVisits(base.url, runs);
  const mb = (x) => (x / 1e6).toFixed(2) + ' MB';
  const appMs = median(a.first.map((v) => v.ms)), baseMs = median(b.first.map((v) => v.ms));
  const againMs = median(a.again.map((v) => v.ms));
  console.log(`throttled to 10 Mbit/s, 40 ms latency; medians of ${runs} fresh browsers`);
  console.log(`first visit: ${mb(median(a.first.map((v) => v.bytes)))} fetched before the first screen (goal <= 6 MB)`);
  console.log(`first visit: first screen after ${appMs.toFixed(0)} ms; WebGL clear page ${baseMs.toFixed(0)} ms: ${(appMs / baseMs).toFixed(2)}x (goal <= 3x)`);
  console.log(`second visit: first screen after ${againMs.toFixed(0)} ms, ${mb(median(a.again.map((v) => v.bytes)))} over the network, ` +
    `${median(a.again.map((v) => v.fromWorker))} files from the service worker: ${(againMs / baseMs).toFixed(2)}x the WebGL clear page (goal <= 1.5x)`);
  const offline = a.offline.filter(Boolean);
  console.log(`offline visit: ${offline.length}/${runs} reached the first screen` + (offline.length ? `, after ${median(offline.map((v) => v.ms)).toFixed(0)} ms` : ''));

  // A frame during a set: the calibration on the virtual clock, then the real clock from the
  // stored plan: the reminders offer, Start Workout, GO, and the trainer's set running.
  const { browser, close } = await launchBrowser();
  try {
    const page = await openPage(browser, { width: 1280, height: 720 });
    await page.evaluateOnNewDocument(COUNT_DRAWS);
    await openApp(page, appUrl(app.url, 'bench-frame'));
    const steps = parseScript(fs.readFileSync(path.join(ROOT, 'tests', 'journeys', 'first-run.txt'), 'utf8')).filter((s) => s.verb !== 'screenshot');
    await play(page, steps, { outDir: baseDir });
    await page.evaluate(() => window.tapdown.advance(1));
    const url = `${app.url}?storage=bench-frame`;
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => !!(window.tapdown && window.tapdown.ready), { timeout: 120000 });
    await page.evaluate(() => window.tapdown.ready);
    const sleep = (s) => new Promise((r) => setTimeout(r, s * 1000));
    // The second start offers reminders first: OK, then Next to the main screen.
    await sleep(2);
    await tap(page, 640, 450);
    await sleep(1);
    await tap(page, 1106, 59);
    await sleep(3);
    await tap(page, 270, 500);
    await new Promise((r) => setTimeout(r, 4000));
    await tap(page, 1106, 59);
    await new Promise((r) => setTimeout(r, 4000));
    if (o.shot) await screenshotPage(page, o.shot);
    // Nothing moves in a set between push-ups, so nothing is drawn: a nose touch every 1.2 s, as a
    // person's push-ups come, keeps the trainer and the counter moving.
    const appFrame = await frameCpu(page, 4.8, async (s) => {
      for (let t = 0; t < s - 0.5; t += 1.2) {
        await tap(page, 640, 400);
        await sleep(1.2);
      }
    });
    const quads = Number(o.quads || appFrame.quads || 200);
    const loop = await openPage(browser, { width: 1280, height: 720 });
    await loop.evaluateOnNewDocument(COUNT_DRAWS);
    await loop.goto(`${base.url}quads.html?quads=${quads}`);
    await new Promise((r) => setTimeout(r, 1000));
    const loopFrame = await frameCpu(loop);
    console.log(`a frame during a set: ${appFrame.ms.toFixed(3)} ms of main-thread CPU per ${appFrame.counted} ` +
      `(${appFrame.perSecond.toFixed(0)} a second` + (appFrame.quads ? `, ${appFrame.quads} quads each); ` : '); ') +
      `a WebGL loop drawing ${quads} quads: ${loopFrame.ms.toFixed(3)} ms (${loopFrame.perSecond.toFixed(0)} a second): ` +
      `${(appFrame.ms / loopFrame.ms).toFixed(2)}x`);
  } finally {
    await close();
  }
} finally {
  app.stop();
  base.stop();
  fs.rmSync(baseDir, { recursive: true, force: true });
}
