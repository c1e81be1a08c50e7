#!/usr/bin/env node
// The browser's own drills: a reload in the middle of a workout, a reload after the calibration,
// a second tab, and the tour on a phone's and a tablet's screen.
//   node drills.mjs DRILL --site build/web/site --out DIR [--max-share 0.02] [--threshold 40]
// DRILL: reload-workout | reload-plan | second-tab | devices
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { ROOT, startServer, launchBrowser, openPage, setView, cdpOf, appUrl, openApp, parseScript, play,
  presented, screenshotCanvas, screenshotPage, pictureDifference, runDrill } from './lib.mjs';

const { values: o, positionals } = parseArgs({ allowPositionals: true, options: {
  site: { type: 'string' }, out: { type: 'string' },
  'max-share': { type: 'string', default: '0.01' }, threshold: { type: 'string', default: '40' },
} });
const drill = positionals[0];
if (!o.site || !o.out || !drill) {
  console.error('usage: drills.mjs reload-workout|reload-plan|second-tab|devices --site DIR --out DIR');
  process.exit(2);
}
const journey = (name) => parseScript(fs.readFileSync(path.join(ROOT, 'tests', 'journeys', name + '.txt'), 'utf8'))
  .filter((s) => s.verb !== 'screenshot');
const read = (page, name) => page.evaluate((n) => window.tapdown.readFile(n), name);
const advance = (page, s) => page.evaluate((x) => window.tapdown.advance(x), s);
const desktop = { width: 1280, height: 720 };
fs.mkdirSync(o.out, { recursive: true });
const out = (name) => path.join(o.out, name);

async function reload(page, url) {
  await page.evaluate(() => window.tapdown.synced && window.tapdown.synced());
  await page.goto(url, { waitUntil: 'load' });
  await openApp(page, url);
}

const drills = {
  // Every history line and preference written before the reload is there after it.
  async 'reload-workout'(browser, server, failures) {
    const page = await openPage(browser, desktop);
    const url = appUrl(server.url, 'reload-workout');
    await openApp(page, url);
    const steps = parseScript(fs.readFileSync(path.join(ROOT, 'tests', 'journeys', 'first-workout.txt'), 'utf8'));
    // Up to the twentieth nose touch of the programmed workout: past a few sets and rests.
    const start = steps.findIndex((s) => s.verb === 'screenshot' && s.file.endsWith('2-workout.png'));
    let end = start, touches = 0;
    while (touches < 20) if (steps[++end].verb === 'touch') ++touches;
    await play(page, steps.slice(0, end + 1).filter((s) => s.verb !== 'screenshot'), { outDir: o.out });
    await advance(page, 0.5);
    await screenshotCanvas(page, out('1-before-reload.png'));
    const history = (await read(page, 'WorkoutHistory.his')) || '';
    const prefs = JSON.parse((await read(page, 'UserPrefs.json')) || '{}');
    await reload(page, url);
    await advance(page, 3);
    await screenshotCanvas(page, out('2-after-reload.png'));
    const historyAfter = (await read(page, 'WorkoutHistory.his')) || '';
    const prefsAfter = JSON.parse((await read(page, 'UserPrefs.json')) || '{}');
    const lines = history.split('\n').filter(Boolean), linesAfter = historyAfter.split('\n').filter(Boolean);
    console.log(`history: ${lines.length} lines before the reload, ${linesAfter.length} after`);
    lines.forEach((line, i) => { if (linesAfter[i] !== line) failures.push(`history line ${i + 1} was "${line}", after the reload "${linesAfter[i]}"`); });
    if (!lines.length) failures.push('the workout wrote no history before the reload');
    // What a start itself changes: its count, and the reminders offer the second start makes.
    const startKeys = new Set(['RunCount', 'offeredReminders']);
    for (const [key, value] of Object.entries(prefs)) {
      if (startKeys.has(key)) continue;
      if (JSON.stringify(prefsAfter[key]) !== JSON.stringify(value)) failures.push(`pref ${key} was ${JSON.stringify(value)}, after the reload ${JSON.stringify(prefsAfter[key])}`);
    }
  },

  // The main screen after a reload shows the plan it showed before.
  async 'reload-plan'(browser, server, failures) {
    const page = await openPage(browser, desktop);
    const url = appUrl(server.url, 'reload-plan');
    await openApp(page, url);
    await play(page, journey('first-run'), { outDir: o.out });
    await advance(page, 3);
    await screenshotCanvas(page, out('1-main-before-reload.png'));
    const prefs = (await read(page, 'UserPrefs.json')) || '';
    await reload(page, url);
    // The second start offers reminders first, as on the desktop: OK on its message, then Next
    // (first-workout.txt's steps).
    await advance(page, 1);
    await screenshotCanvas(page, out('2-reminders-offer.png'));
    await play(page, [{ verb: 'touch', x: 640, y: 450 }, { verb: 'wait', s: 0.5 }, { verb: 'touch', x: 1106, y: 59 },
      { verb: 'wait', s: 3 }], { outDir: o.out });
    await screenshotCanvas(page, out('3-main-after-reload.png'));
    const prefsAfter = (await read(page, 'UserPrefs.json')) || '';
    const plan = (p) => { const j = JSON.parse(p || '{}'); return JSON.stringify([j.maxPushups, j.setupDone, j.PROPERTY_CURR_WORKOUT]); };
    if (plan(prefs) !== plan(prefsAfter)) failures.push(`the plan was ${plan(prefs)}, after the reload ${plan(prefsAfter)}`);
    const { share, why } = pictureDifference(out('1-main-before-reload.png'), out('3-main-after-reload.png'), Number(o.threshold));
    console.log(`main screen before and after the reload: ${(share * 100).toFixed(2)} % of pixels differ${why ? ' (' + why + ')' : ''}`);
    if (share > Number(o['max-share'])) failures.push(`the main screen after the reload differs in ${(share * 100).toFixed(2)} % of its pixels`);
  },

  // A second tab on the same storage is the second instance: it says so and stays inert.
  async 'second-tab'(browser, server, failures) {
    const url = appUrl(server.url, 'second-tab');
    const first = await openPage(browser, desktop);
    await openApp(first, url);
    await advance(first, 1);
    const second = await openPage(browser, desktop);
    await openApp(second, url);
    await presented(second);
    await screenshotPage(second, out('second-tab.png'));
    const said = await second.evaluate(() => document.getElementById('status').textContent);
    console.log(`the second tab says: ${said}`);
    if (!/already open/i.test(said)) failures.push(`the second tab says "${said}", not that the app is open elsewhere`);
    const instances = [await first.evaluate(() => window.tapdown.instance), await second.evaluate(() => window.tapdown.instance)];
    console.log(`instances: ${instances.join(', ')}`);
    if (instances[0] !== 'primary' || instances[1] !== 'second') failures.push(`the tabs are ${instances.join(' and ')}, expected primary and second`);
    // A touch in the second tab writes nothing.
    const before = await read(first, 'UserPrefs.json');
    await second.bringToFront();
    const cdp = await cdpOf(second);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 250, y: 216 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await presented(second);
    await first.bringToFront();
    await advance(first, 1);
    if (await read(first, 'UserPrefs.json') !== before) failures.push('a touch in the second tab changed the preferences');
  },

  // A phone lying in landscape, the same phone held upright, and a tablet: the first run, a set,
  // a rest and the finish, as a person would see them (the whole viewport).
  async devices(browser, server, failures) {
    const tour = parseScript(fs.readFileSync(path.join(ROOT, 'tests', 'web', 'device-tour.txt'), 'utf8'));
    const views = {
      'phone-landscape': { width: 844, height: 390, dpr: 3, mobile: true },
      tablet: { width: 1180, height: 820, dpr: 2, mobile: true },
    };
    for (const [name, view] of Object.entries(views)) {
      const page = await openPage(browser, view);
      await openApp(page, appUrl(server.url, 'devices-' + name));
      const shots = await play(page, tour, { outDir: path.join(o.out, name), shot: screenshotPage, view,
        from: { width: 1280, height: 720 } });
      console.log(`${name}: ${shots.join(' ')}`);
      if (await turnShown(page)) failures.push(`${name}: the "turn your device" picture covers the app`);
      await page.close();
    }
    const page = await openPage(browser, { width: 390, height: 844, dpr: 3, mobile: true });
    await openApp(page, appUrl(server.url, 'devices-portrait'));
    await advance(page, 1);
    await screenshotPage(page, out('phone-portrait-0-turn.png'));
    if (!await turnShown(page)) failures.push('an upright phone shows no "turn your device" picture');
    await setView(page, { width: 844, height: 390, dpr: 3, mobile: true });
    await advance(page, 1);
    await screenshotPage(page, out('phone-portrait-1-turned.png'));
    if (await turnShown(page)) failures.push('the "turn your device" picture stays after the phone is turned');
  },
};

function turnShown(page) {
  return page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
}

await runDrill(drills, drill, o.site, []);
