#!/usr/bin/env node
// Reminders while the app is open in a tab: the reminder choice of settings-reminders (in English)
// made in the browser, the virtual clock moved to the first reminder the desktop app schedules for
// the same steps, and what the browser's Notifications API was asked to show, against the desktop's
// schedule. A click on it brings the tab forward with the welcome-back box.
//   node notify.mjs DRILL --site DIR --out DIR --app build/release/tapdown --package build/release/package
// DRILL: page (a browser without service workers: new Notification) | worker (the service worker's
// showNotification, as phones need; its notificationclick) | denied (notifications refused)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { ROOT, openPage, appUrl, openApp, parseScript, play, presented, screenshotCanvas, pictureDifference,
  runDrill } from './lib.mjs';

const { values: o, positionals } = parseArgs({ allowPositionals: true, options: {
  site: { type: 'string' }, out: { type: 'string' }, app: { type: 'string' }, package: { type: 'string' },
} });
const drill = positionals[0];
if (!o.site || !o.out || !o.app || !o.package || !drill) {
  console.error('usage: notify.mjs page|worker|denied --site DIR --out DIR --app TAPDOWN --package DIR');
  process.exit(2);
}
fs.mkdirSync(o.out, { recursive: true });
const out = (name) => path.join(o.out, name);
const stage = { width: 1280, height: 720 };
// A zone where the reminder's 16:30 comes half an hour after the virtual clock's start (12:00 UTC).
const ZONE = 'Asia/Dubai';
const START_MS = Date.UTC(2026, 0, 1, 12, 0, 0);

// settings-reminders without its two language touches (the welcome-back box is English only) and
// without screenshots.
function reminderScript() {
  const lines = fs.readFileSync(path.join(ROOT, 'tests', 'journeys', 'settings-reminders.txt'), 'utf8').split('\n');
  const kept = [];
  for (let i = 0; i < lines.length; ++i) {
    if (lines[i].startsWith('screenshot ')) continue;
    if (lines[i] === 'touch 320 411') { if (/^wait /.test(lines[i + 1] || '')) ++i; continue; }
    kept.push(lines[i]);
  }
  return kept.join('\n');
}

// The schedule the desktop app writes after the same steps, in the same zone: --list-reminders.
function desktopSchedule(script) {
  const storage = out('desktop-storage');
  fs.rmSync(storage, { recursive: true, force: true });
  const env = { ...process.env, TZ: ZONE, SDL_AUDIODRIVER: 'dummy', TAPDOWN_PACKAGE_DIR: path.resolve(o.package) };
  execFileSync(o.app, ['--headless', '--storage', storage, '--script', script], { env, stdio: 'ignore' });
  const listing = execFileSync(o.app, ['--list-reminders', '--storage', storage], { env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  return listing.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
}

async function until(page, test, what) {
  for (let i = 0; i < 400; ++i) {
    if (await test()) return;
    await page.evaluate(() => new Promise((r) => setTimeout(r, 25)));
  }
  throw new Error('never happened: ' + what);
}

// What the page asks the browser to show, seen before the app's first line runs: each
// `new Notification` and each showNotification (both still happen), and each window.focus().
function observe(noWorker) {
  window.__notes = { page: [], worker: [], focus: 0, last: null };
  const copy = (options) => JSON.parse(JSON.stringify(options || {}));
  const Real = window.Notification;
  if (Real) {
    window.Notification = class extends Real {
      constructor(title, options) {
        super(title, options);
        window.__notes.page.push({ title, options: copy(options) });
        window.__notes.last = this;
      }
    };
  }
  const show = ServiceWorkerRegistration.prototype.showNotification;
  ServiceWorkerRegistration.prototype.showNotification = function (title, options) {
    window.__notes.worker.push({ title, options: copy(options) });
    return show.call(this, title, options);
  };
  const focus = window.focus;
  window.focus = function () { ++window.__notes.focus; return focus.call(window); };
  // A browser without service workers (Firefox's private windows): the page shows them itself.
  if (noWorker) delete Navigator.prototype.serviceWorker;
}

const drills = {};
for (const name of ['page', 'worker', 'denied']) {
  drills[name] = async (browser, server, failures) => {
    const scriptFile = out('reminders.txt');
    fs.writeFileSync(scriptFile, reminderScript());
    const steps = parseScript(fs.readFileSync(scriptFile, 'utf8'));
    const desktop = desktopSchedule(scriptFile);
    const first = desktop.filter((n) => n.extra === 'regular').sort((a, b) => a.time - b.time)[0];
    if (!first) { failures.push('the desktop app scheduled no workout reminder'); return; }
    console.log(`the desktop's first reminder: ${JSON.stringify(first)}`);

    const page = await openPage(browser, stage);
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.emulateTimezone(ZONE);
    await page.evaluateOnNewDocument(observe, name === 'page');
    const url = appUrl(server.url, 'notify-' + name, '&notify=browser');
    await (await browser.target().createCDPSession()).send('Browser.setPermission', { origin: new URL(url).origin,
      permission: { name: 'notifications' }, setting: name === 'denied' ? 'denied' : 'granted' });
    await openApp(page, url);
    if (name === 'worker') {
      await until(page, () => page.evaluate(() => !!navigator.serviceWorker.controller), 'the service worker controlling the page');
    }
    await play(page, steps, { view: stage });
    const notes = () => page.evaluate(() => ({ page: window.__notes.page, worker: window.__notes.worker, focus: window.__notes.focus }));
    const shown = async () => { const n = await notes(); return [...n.page, ...n.worker]; };

    // The clock to five seconds before the reminder (in steps the protocol's timeout allows): nothing
    // yet; ten seconds on, the reminder.
    const waited = steps.filter((s) => s.verb === 'wait').reduce((t, s) => t + Math.round(s.s * 60) / 60, 0);
    let ahead = (first.time * 1000 - START_MS) / 1000 - waited - 5;
    if (ahead < 0) { failures.push(`the reminder is due ${(-ahead).toFixed(0)} s before the steps end`); return; }
    while (ahead > 0) {
      const step = Math.min(ahead, 300);
      await page.evaluate((s) => window.tapdown.advance(s), step);
      ahead -= step;
    }
    if ((await shown()).length) failures.push(`shown before it was due: ${JSON.stringify(await shown())}`);
    await screenshotCanvas(page, out('1-before.png'));
    await page.evaluate(() => window.tapdown.advance(10));
    const seen = await notes();
    console.log(`asked to show: ${JSON.stringify(seen)}`);
    const log = (await page.evaluate(() => window.tapdown.readFile('debug.log'))) || '';

    if (name === 'denied') {
      if (seen.page.length || seen.worker.length) failures.push('a notification was shown with notifications refused');
      if (!log.includes('registering for notifications failed')) failures.push('the refusal left no debug line');
      await screenshotCanvas(page, out('2-after.png'));
      const { share } = pictureDifference(out('1-before.png'), out('2-after.png'), 40);
      if (share > 0.01) failures.push(`the screen changed (${(share * 100).toFixed(1)} %) at the refused reminder's time`);
      if (errors.length) failures.push('page errors: ' + errors.join(' | '));
      return;
    }
    const all = name === 'page' ? seen.page : seen.worker;
    if (all.length !== 1 || seen.page.length + seen.worker.length !== 1) {
      failures.push(`${seen.page.length} page and ${seen.worker.length} service worker notifications, expected one ${name === 'page' ? 'page' : 'service worker'} one`);
      return;
    }
    const [n] = all;
    if (n.title !== first.title) failures.push(`the title is "${n.title}", the desktop's "${first.title}"`);
    if (n.options.body !== first.body) failures.push(`the text is "${n.options.body}", the desktop's "${first.body}"`);
    const picture = path.basename(first.picture);
    if (!String(n.options.icon).endsWith('/' + picture) && n.options.icon !== 'package/assets/' + picture)
      failures.push(`the picture is ${n.options.icon}, the desktop's ${picture}`);
    if (!n.options.data || n.options.data.extra !== first.extra) failures.push(`the notification carries ${JSON.stringify(n.options.data)}`);
    if (name === 'worker' && !(n.options.actions || []).some((a) => a.title === first.action))
      failures.push(`its button is ${JSON.stringify(n.options.actions)}, the desktop's "${first.action}"`);

    // Another tab in front, then the click.
    const other = await browser.newPage();
    await other.bringToFront();
    const focusedBefore = await page.evaluate(() => document.hasFocus());
    let workerSaw = null;
    if (name === 'page') {
      await page.evaluate(() => window.__notes.last.dispatchEvent(new Event('click')));
    } else {
      const target = await browser.waitForTarget((t) => t.type() === 'service_worker', { timeout: 10000 });
      const worker = await target.worker();
      // A click as the notification server reports it: the notification the worker showed, in a
      // notificationclick event; the tab's focus() is counted (a made-up event may not focus).
      workerSaw = await worker.evaluate(async () => {
        const [shownHere] = await self.registration.getNotifications();
        if (!shownHere) return { error: 'the worker has no notification showing' };
        let focused = 0;
        const focus = WindowClient.prototype.focus;
        WindowClient.prototype.focus = function () { ++focused; return focus.call(this).catch(() => this); };
        const event = new NotificationEvent('notificationclick', { notification: shownHere });
        let kept = Promise.resolve();
        Object.defineProperty(event, 'waitUntil', { value: (p) => { kept = p; } });
        self.dispatchEvent(event);
        await kept;
        WindowClient.prototype.focus = focus;
        return { focused, title: shownHere.title, left: (await self.registration.getNotifications()).length };
      });
      console.log(`the service worker: ${JSON.stringify(workerSaw)}`);
      if (workerSaw.error) { failures.push(workerSaw.error); return; }
      if (workerSaw.focused !== 1) failures.push(`the click focused ${workerSaw.focused} tabs`);
      if (workerSaw.left !== 0) failures.push('the clicked notification stays');
    }
    await until(page, async () => ((await page.evaluate(() => window.tapdown.readFile('debug.log'))) || '').includes('opened from a notification'),
      'the app told of the click');
    const after = await notes();
    console.log(`the tab had the focus before the click: ${focusedBefore}; window.focus() called ${after.focus} times`);
    if (name === 'page' && after.focus < 1) failures.push('the click did not focus the tab');
    // A made-up click has no user's leave to focus: the tab comes forward as the browser brings it.
    await page.bringToFront();
    await page.evaluate(() => window.tapdown.advance(0.5));
    await presented(page);
    await screenshotCanvas(page, out('2-welcome-back.png'));
    const { share } = pictureDifference(out('1-before.png'), out('2-welcome-back.png'), 40);
    console.log(`the welcome-back box changed ${(share * 100).toFixed(1)} % of the screen`);
    if (share < 0.05) failures.push('no welcome-back box after the click');
    const analytics = (await page.evaluate(() => window.tapdown.readFile('analytics.jsonl'))) || '';
    if (!analytics.includes(`"category":"Notifications","action":"${first.extra}"`)) failures.push('the click was not reported as a notification start');
    if (errors.length) failures.push('page errors: ' + errors.join(' | '));
    await other.close();
  };
}

await runDrill(drills, drill, o.site);
