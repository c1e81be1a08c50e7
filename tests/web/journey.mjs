#!/usr/bin/env node
// Plays one replay script in headless Chromium against the served web build, checks its
// "# expect" lines against the storage read back from IndexedDB, and compares each screenshot
// with the desktop's headless one of the same step. With --camera the browser's camera plays the
// clip (Chromium's fake camera) where the desktop's headless run has its test camera: the shots
// named in --camera-shots show the camera's picture (NAME: the whole shot, not compared;
// NAME@X0,Y0,X1,Y1: that rectangle of the 1280x720 stage, the rest compared), and each selfie card
// the journey shares must show a picture of the clip.
//   node journey.mjs --site build/web/site --script tests/journeys/first-run.txt --out DIR
//        [--compare build/release/test-output] [--max-share 0.02] [--threshold 40]
//        [--camera CLIP.y4m [--camera-shots a.png,b.png@245,115,855,460]]
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { startServer, launchBrowser, openPage, appUrl, openApp, parseScript, play, checkExpectations,
  pictureDifference } from './lib.mjs';
import { PNG } from 'pngjs';
import { playPacedByCamera, clipGrids, pictureGrid, nearestFrame } from './camera.mjs';

const { values: o } = parseArgs({ options: {
  site: { type: 'string' }, script: { type: 'string' }, out: { type: 'string' }, compare: { type: 'string' },
  'max-share': { type: 'string', default: '0.01' }, threshold: { type: 'string', default: '40' },
  camera: { type: 'string' }, 'camera-shots': { type: 'string', default: '' },
} });
if (!o.site || !o.script || !o.out) {
  console.error('usage: journey.mjs --site DIR --script FILE --out DIR [--compare DIR] [--max-share S] [--threshold T]');
  process.exit(2);
}
const text = fs.readFileSync(o.script, 'utf8');
const steps = parseScript(text);
const name = path.basename(o.script, '.txt');
const maxShare = Number(o['max-share']);
const cameraShots = new Map(o['camera-shots'].split(/,(?=[^,@]+\.png)/).filter(Boolean).map((item) => {
  const [shot, rect] = item.split('@');
  return [shot, rect ? rect.split(',').map(Number) : null];
}));

const server = await startServer(o.site);
const { browser, close } = await launchBrowser(o.camera ? ['--use-fake-device-for-media-stream',
  '--use-file-for-fake-video-capture=' + path.resolve(o.camera)] : []);
const failures = [];
try {
  const page = await openPage(browser, { width: 1280, height: 720 });
  const url = appUrl(server.url, 'journey-' + name, o.camera ? '&camera=browser' : '');
  let shots;
  if (o.camera) {
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setPermission', { origin: new URL(url).origin, permission: { name: 'camera' }, setting: 'granted' });
    await openApp(page, url);
    const played = await playPacedByCamera(page, steps, { outDir: o.out });
    shots = played.shots;
    console.log(`camera pictures: ${played.pace.pictures}, waited for in vain: ${played.pace.late}`);
  } else {
    await openApp(page, url);
    shots = await play(page, steps, { outDir: o.out });
  }
  failures.push(...await checkExpectations(page, text, { site: o.site }));
  if (o.camera) failures.push(...await checkSelfieCards(page, o.camera));
  if (o.compare) {
    for (const shot of shots) {
      const camera = cameraShots.get(path.basename(shot));
      if (camera === null) {
        const { luma, spread } = pictureGrid(PNG.sync.read(fs.readFileSync(path.join(o.out, shot))), { x0: 0, y0: 0, x1: 1, y1: 1 }, 1, 1);
        console.log(`${shot}: shows the camera's picture, not compared (brightness ${luma.toFixed(0)}, spread ${spread.toFixed(0)})`);
        continue;
      }
      let [mine, desktop] = [path.join(o.out, shot), path.join(o.compare, shot)];
      if (!fs.existsSync(desktop)) { failures.push(`no desktop screenshot ${desktop} to compare with`); continue; }
      if (camera) {
        const copy = (suffix) => path.join(o.out, shot.replace(/\.png$/, suffix));
        [mine, desktop] = [masked(mine, camera, copy('.outside-camera.png')), masked(desktop, camera, copy('.desktop-outside-camera.png'))];
      }
      const { share, why, diff } = pictureDifference(mine, desktop, Number(o.threshold));
      const verdict = share <= maxShare ? 'ok' : 'DIFFERS';
      console.log(`${shot}: ${(share * 100).toFixed(2)} % of pixels differ${camera ? ' outside the camera\'s picture' : ''}${why ? ' (' + why + ')' : ''} ${verdict}`);
      if (diff) fs.writeFileSync(path.join(o.out, shot.replace(/\.png$/, '.diff.png')), PNG.sync.write(diff));
      if (share > maxShare) failures.push(`${shot} differs from the desktop's in ${(share * 100).toFixed(2)} % of its pixels (at most ${(maxShare * 100).toFixed(2)} %)`);
    }
  }
} catch (e) {
  failures.push(String(e && e.stack || e));
} finally {
  await close();
  server.stop();
}
for (const f of failures) console.error(`journey ${name}: ${f}`);

// A copy of a shot, beside the runner's own, with a rectangle of the stage blacked out.
function masked(file, [x0, y0, x1, y1], copy) {
  const pic = PNG.sync.read(fs.readFileSync(file));
  const [sx, sy] = [pic.width / 1280, pic.height / 720];
  for (let y = Math.round(y0 * sy); y < Math.round(y1 * sy); ++y)
    for (let x = Math.round(x0 * sx); x < Math.round(x1 * sx); ++x) pic.data.set([0, 0, 0, 255], (y * pic.width + x) * 4);
  fs.writeFileSync(copy, PNG.sync.write(pic));
  return copy;
}

// Every selfie card shared (1000x760): its photo, above the caption, is a picture of the clip as
// the camera saw it (not mirrored): not black, not one flat colour, and near one of the clip's
// frames cell by cell (the desktop's test camera draws other pictures).
async function checkSelfieCards(page, clip) {
  const found = [];
  const [cols, rows] = [4, 3];
  const grids = clipGrids(clip, cols, rows);
  const mirrored = (cells) => cells.map((_, i) => cells[Math.floor(i / cols) * cols + (cols - 1 - (i % cols))]);
  let cards = 0;
  for (let n = 1; ; ++n) {
    const b64 = await page.evaluate((i) => window.tapdown.sharedPicture(i), n);
    if (b64 === null) break;
    const png = PNG.sync.read(Buffer.from(b64, 'base64'));
    if (png.width !== 1000 || png.height !== 760) continue;
    ++cards;
    // The card's photo, inside its frame: 30..970 x 24..552.
    const photo = pictureGrid(png, { x0: 0.03, y0: 0.032, x1: 0.97, y1: 0.726 }, cols, rows);
    const seen = nearestFrame(grids, photo.cells), flipped = nearestFrame(grids, mirrored(photo.cells));
    console.log(`selfie card ${n}: brightness ${photo.luma.toFixed(0)}, spread ${photo.spread.toFixed(1)}; nearest ` +
      `of the clip's ${grids.length} frames: ${seen.frame} (off by ${seen.off.toFixed(0)}), mirrored ${flipped.frame} ` +
      `(off by ${flipped.off.toFixed(0)})`);
    if (photo.luma < 30) found.push(`the selfie in shared picture ${n} is black`);
    else if (photo.spread < 5) found.push(`the selfie in shared picture ${n} is one flat colour`);
    else if (seen.off > 25) found.push(`the selfie in shared picture ${n} is no frame of the camera's clip (off by ${seen.off.toFixed(0)} at best)`);
  }
  if (!cards) found.push('no selfie card was shared');
  return found;
}
