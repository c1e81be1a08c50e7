// Shared by the browser journey runner, the drills and the start benchmark: the server, the
// browser, the replay steps and the screenshot comparison.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

// The site on a free loopback port, through the same server a person uses.
export async function startServer(site) {
  const child = spawn('python3', [path.join(ROOT, 'scripts', 'serve-web.py'), '--site', site, '--port', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  // The server goes with this process, however it ends.
  process.on('exit', () => child.kill('SIGTERM'));
  for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, () => process.exit(1));
  const url = await new Promise((resolve, reject) => {
    let seen = '';
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = seen.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve(m[0]);
    });
    child.on('exit', (code) => reject(new Error('serve-web.py ended with ' + code)));
  });
  return { url, stop: () => child.kill('SIGTERM') };
}

function chromiumPath() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('chromium is not on PATH (./scripts/setup.sh installs it)');
}

// Headless Chromium (puppeteer adds --headless) with a fresh profile; it talks to nothing but the
// loopback server.
export async function launchBrowser(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tapdown-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-default-apps', '--disable-extensions',
    '--no-default-browser-check', '--metrics-recording-only', '--use-gl=angle', '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required', '--user-data-dir=' + profile];
  args.push(...extraArgs);
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args,
    defaultViewport: null, protocolTimeout: 600000,
  });
  const close = async () => {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A phone (DPR 3), a tablet, or the desktop stage; touches always come as a touchscreen's.
export async function openPage(browser, view) {
  const page = await browser.newPage();
  await setView(page, view);
  page.on('console', (m) => { if (process.env.TAPDOWN_WEB_CONSOLE) console.error('page: ' + m.text()); });
  page.on('pageerror', (e) => console.error('page error: ' + e.message));
  return page;
}

export async function setView(page, { width, height, dpr = 1, mobile = false }) {
  const cdp = await cdpOf(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: dpr, mobile,
    screenOrientation: width >= height ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 } });
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r()))).catch(() => {});
}

const sessions = new WeakMap();
export async function cdpOf(page) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  return sessions.get(page);
}

export function appUrl(base, storage, extra = '') {
  return `${base}?clock=virtual&storage=${encodeURIComponent(storage)}&analytics=1${extra}`;
}

export async function openApp(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  // A start that fails shows it in the page's status line: stop there rather than at the timeout.
  await page.waitForFunction((f) => !!(window.tapdown && window.tapdown.ready) || !!document.querySelector(f),
    { timeout: Number(process.env.TAPDOWN_WEB_TIMEOUT || 120) * 1000, polling: 50 }, '#status.failed');
  const why = await page.evaluate(() => new Promise((resolve) => {
    const poll = setInterval(() => {
      const f = document.querySelector('#status.failed');
      if (f) { clearInterval(poll); resolve(f.textContent); }
    }, 50);
    if (window.tapdown && window.tapdown.ready) window.tapdown.ready.then(() => { clearInterval(poll); resolve(null); }, (e) => { clearInterval(poll); resolve(String(e)); });
  }));
  if (why) throw new Error('the app did not start: ' + why);
}

// The steps of a replay script, parsed as the desktop app parses them (README, "Headless replay scripts").
export function parseScript(text) {
  const steps = [];
  text.split('\n').forEach((raw, i) => {
    const w = raw.trim().split(/\s+/).filter(Boolean);
    if (!w.length || w[0].startsWith('#')) return;
    const line = i + 1;
    const num = (s) => { const n = Number(s); if (!Number.isFinite(n)) throw new Error(`line ${line}: not a number: ${raw}`); return n; };
    const [verb] = w;
    if (verb === 'wait' && w.length === 2) steps.push({ line, verb, s: num(w[1]) });
    else if (['touch', 'down', 'move', 'up'].includes(verb) && w.length === 3) steps.push({ line, verb, x: num(w[1]), y: num(w[2]) });
    else if (verb === 'size' && w.length === 3) steps.push({ line, verb, w: num(w[1]), h: num(w[2]) });
    else if (verb === 'key' && w.length === 2 && KEYS[w[1]]) steps.push({ line, verb, key: w[1] });
    else if (verb === 'screenshot' && w.length === 2) steps.push({ line, verb, file: w[1] });
    else throw new Error(`line ${line}: cannot read: ${raw}`);
  });
  return steps;
}

// The browser's names of the push keys and the back key.
const KEYS = { back: 'Escape', space: 'Space', return: 'Enter', enter: 'NumpadEnter', pagedown: 'PageDown', right: 'ArrowRight',
  gamepad: null };

// A stage point, or with `from` a point of a stage of that size taken in proportion (a phone's stage
// is laid out at its own size, and its elements sit where the 1280x720 stage's do, in proportion).
async function pagePoint(page, x, y, from) {
  const r = await page.evaluate(() => window.tapdown.stageRect());
  const w = from ? from.width : r.stageWidth, h = from ? from.height : r.stageHeight;
  return { x: r.x + (x * r.width) / w, y: r.y + (y * r.height) / h };
}

async function touch(page, type, x, y, from) {
  const p = await pagePoint(page, x, y, from);
  const points = type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 0, radiusX: 4, radiusY: 4, force: 1 }];
  await (await cdpOf(page)).send('Input.dispatchTouchEvent', { type, touchPoints: points });
}

// A tap at a stage point, for pages on the real clock.
export async function tap(page, x, y) {
  await touch(page, 'touchStart', x, y);
  await touch(page, 'touchEnd', x, y);
}

// Touches and keys are handled at once on the desktop; advance(0) hands them to the app and draws
// without letting time pass, so a screenshot right after shows their effect there too.
export async function play(page, steps, { outDir, shot = screenshotCanvas, view, from } = {}) {
  const shots = [];
  for (const step of steps) {
    switch (step.verb) {
      case 'wait': await page.evaluate((s) => window.tapdown.advance(s), step.s); break;
      case 'touch': await touch(page, 'touchStart', step.x, step.y, from); await touch(page, 'touchEnd', step.x, step.y, from); break;
      case 'down': await touch(page, 'touchStart', step.x, step.y, from); break;
      case 'move': await touch(page, 'touchMove', step.x, step.y, from); break;
      case 'up': await touch(page, 'touchEnd', step.x, step.y, from); break;
      case 'key': {
        if (!KEYS[step.key]) throw new Error(`line ${step.line}: a browser has no way to press "${step.key}" from a test`);
        await page.keyboard.press(KEYS[step.key]);
        break;
      }
      case 'size': await setView(page, { ...(view || {}), width: step.w, height: step.h }); break;
      case 'screenshot': {
        await page.evaluate(() => window.tapdown.advance(0));
        await presented(page);
        const file = path.join(outDir, step.file);
        fs.mkdirSync(path.dirname(file), { recursive: true });
        await shot(page, file);
        shots.push(step.file);
        break;
      }
    }
    if (['touch', 'down', 'move', 'up', 'key'].includes(step.verb)) await page.evaluate(() => window.tapdown.advance(0));
  }
  return shots;
}

// Two animation frames: the app's next frame has drawn and the compositor has shown it.
export function presented(page) {
  return page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r()))));
}

// The stage as drawn, in device pixels (what the desktop's screenshot holds).
export async function screenshotCanvas(page, file) {
  const r = await page.evaluate(() => window.tapdown.stageRect());
  const data = await (await cdpOf(page)).send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: false,
    clip: { x: r.x, y: r.y, width: r.width, height: r.height, scale: 1 } });
  fs.writeFileSync(file, Buffer.from(data.data, 'base64'));
}

// The whole viewport, overlays included (a phone's view).
export async function screenshotPage(page, file) {
  const data = await (await cdpOf(page)).send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(file, Buffer.from(data.data, 'base64'));
}

// The journey's "# expect" lines, checked against the storage read back from IndexedDB, as
// cmake/RunJourney.cmake checks them on the desktop.
export async function checkExpectations(page, text, { site } = {}) {
  const read = (name) => page.evaluate((n) => window.tapdown.readFile(n), name);
  const shared = async (n) => {
    const b64 = await page.evaluate((i) => window.tapdown.sharedPicture(i), n);
    return b64 === null ? null : Buffer.from(b64, 'base64');
  };
  const failures = [];
  for (const line of text.split('\n').filter((l) => l.startsWith('# expect '))) {
    let m;
    if ((m = line.match(/^# expect history line (\d+) matches (.+)$/))) {
      const lines = ((await read('WorkoutHistory.his')) || '').split('\n').filter((l) => l.length);
      const n = Number(m[1]);
      if (n < 1 || n > lines.length) failures.push(`the history has ${lines.length} lines, no line ${n}`);
      else if (!new RegExp(m[2]).test(lines[n - 1])) failures.push(`history line ${n} is "${lines[n - 1]}", expected ${m[2]}`);
    } else if ((m = line.match(/^# expect pref ([A-Za-z_0-9]+) is (.*)$/))) {
      let prefs = {};
      try { prefs = JSON.parse((await read('UserPrefs.json')) || '{}'); } catch (e) { failures.push('UserPrefs.json is no JSON: ' + e.message); }
      const value = prefs[m[1]] === undefined ? '' : typeof prefs[m[1]] === 'string' ? prefs[m[1]] : JSON.stringify(prefs[m[1]]);
      if (value !== m[2]) failures.push(`pref ${m[1]} is "${value}", expected "${m[2]}"`);
    } else if ((m = line.match(/^# expect log contains (.+)$/))) {
      const log = (await read('debug.log')) || '';
      if (!log.includes(m[1])) {
        const word = m[1].split(/\s+/)[0];
        const near = log.split('\n').filter((l) => l.includes(word)).slice(-3).join(' | ');
        failures.push(`the debug log holds no "${m[1]}"` + (near ? ` (lines with "${word}": ${near})` : ''));
      }
    } else if ((m = line.match(/^# expect shared picture (\d+) is (\d+)x(\d+)$/))) {
      // A PNG's size: the IHDR chunk's two big-endian words after the signature and chunk head.
      const png = await shared(Number(m[1]));
      if (!png) failures.push(`no shared picture ${m[1]}`);
      else if (png.length < 24 || png.readUInt32BE(0) !== 0x89504e47 || png.readUInt32BE(16) !== Number(m[2]) ||
        png.readUInt32BE(20) !== Number(m[3]))
        failures.push(`shared picture ${m[1]} is ${png.length < 24 ? 'no PNG' : png.readUInt32BE(16) + 'x' + png.readUInt32BE(20)}, expected ${m[2]}x${m[3]}`);
    } else if ((m = line.match(/^# expect shared picture (\d+) is not (.+)$/))) {
      const png = await shared(Number(m[1]));
      const other = site ? path.join(site, 'package', m[2]) : '';
      if (!png) failures.push(`no shared picture ${m[1]}`);
      else if (!other || !fs.existsSync(other)) failures.push(`no packaged ${m[2]} to compare shared picture ${m[1]} with`);
      else if (png.equals(fs.readFileSync(other))) failures.push(`shared picture ${m[1]} is ${m[2]}`);
    } else if ((m = line.match(/^# expect analytics contains (.+)$/))) {
      if (!((await read('analytics.jsonl')) || '').includes(m[1])) failures.push(`the analytics log holds no "${m[1]}"`);
    } else {
      failures.push(`cannot read "${line}"`);
    }
  }
  return failures;
}

// How far two screenshots differ: the share of pixels for which no pixel within one pixel of the
// same place in the other picture comes within `threshold` (of 255) in every channel, both ways.
// That forgives antialiasing and an edge half a pixel off (renderers filter differently); an
// element moved, resized or missing still counts in full.
export function pictureDifference(fileA, fileB, threshold = 40) {
  const a = PNG.sync.read(fs.readFileSync(fileA));
  const b = PNG.sync.read(fs.readFileSync(fileB));
  if (a.width !== b.width || a.height !== b.height) return { share: 1, why: `${a.width}x${a.height} against ${b.width}x${b.height}` };
  const { width: w, height: h } = a;
  const nearest = (p, q, x, y) => {
    const i = (y * w + x) * 4;
    let best = 255;
    for (let dy = -1; dy <= 1; ++dy) {
      for (let dx = -1; dx <= 1; ++dx) {
        const xx = x + dx, yy = y + dy;
        if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
        const j = (yy * w + xx) * 4;
        best = Math.min(best, Math.max(Math.abs(p.data[i] - q.data[j]), Math.abs(p.data[i + 1] - q.data[j + 1]),
          Math.abs(p.data[i + 2] - q.data[j + 2])));
      }
    }
    return best;
  };
  let differing = 0;
  const diff = new PNG({ width: w, height: h });
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      const i = (y * w + x) * 4;
      const off = nearest(a, b, x, y) > threshold || nearest(b, a, x, y) > threshold;
      if (off) ++differing;
      const g = (a.data[i] + a.data[i + 1] + a.data[i + 2]) / 12;
      diff.data.set(off ? [255, 0, 255, 255] : [g, g, g, 255], i);
    }
  }
  return { share: differing / (w * h), diff };
}

// Runs one named drill of `drills` against the served site in a fresh browser, prints its failures
// and exits with 1 if there were any (2 for an unknown drill).
export async function runDrill(drills, drill, site, browserArgs = []) {
  if (!drills[drill]) { console.error(`no drill "${drill}"`); process.exit(2); }
  const server = await startServer(site);
  const { browser, close } = await launchBrowser(browserArgs);
  const failures = [];
  try {
    await drills[drill](browser, server, failures);
  } catch (e) {
    failures.push(String(e && e.stack || e));
  } finally {
    await close();
    server.stop();
  }
  for (const f of failures) console.error(`${drill}: ${f}`);
  process.exit(failures.length ? 1 : 0);
}
