#!/usr/bin/env node
// Plays one replay script in headless Chromium against the served web build, checks its
// "# expect" lines against the storage read back from IndexedDB, and compares each screenshot
// with the desktop's headless one of the same step.
//   node journey.mjs --site build/web/site --script tests/journeys/first-run.txt --out DIR
//        [--compare build/release/test-output] [--max-share 0.02] [--threshold 40]
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { startServer, launchBrowser, openPage, appUrl, openApp, parseScript, play, checkExpectations,
  pictureDifference } from './lib.mjs';
import { PNG } from 'pngjs';

const { values: o } = parseArgs({ options: {
  site: { type: 'string' }, script: { type: 'string' }, out: { type: 'string' }, compare: { type: 'string' },
  'max-share': { type: 'string', default: '0.01' }, threshold: { type: 'string', default: '40' },
} });
if (!o.site || !o.script || !o.out) {
  console.error('usage: journey.mjs --site DIR --script FILE --out DIR [--compare DIR] [--max-share S] [--threshold T]');
  process.exit(2);
}
const text = fs.readFileSync(o.script, 'utf8');
const steps = parseScript(text);
const name = path.basename(o.script, '.txt');
const maxShare = Number(o['max-share']);

const server = await startServer(o.site);
const { browser, close } = await launchBrowser();
const failures = [];
try {
  const page = await openPage(browser, { width: 1280, height: 720 });
  await openApp(page, appUrl(server.url, 'journey-' + name));
  const shots = await play(page, steps, { outDir: o.out });
  failures.push(...await checkExpectations(page, text, { site: o.site }));
  if (o.compare) {
    for (const shot of shots) {
      const desktop = path.join(o.compare, shot);
      if (!fs.existsSync(desktop)) { failures.push(`no desktop screenshot ${desktop} to compare with`); continue; }
      const { share, why, diff } = pictureDifference(path.join(o.out, shot), desktop, Number(o.threshold));
      const verdict = share <= maxShare ? 'ok' : 'DIFFERS';
      console.log(`${shot}: ${(share * 100).toFixed(2)} % of pixels differ${why ? ' (' + why + ')' : ''} ${verdict}`);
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
process.exit(failures.length ? 1 : 0);
