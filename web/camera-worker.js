// The camera's pictures turned into RGBA rows off the page's thread, so the app's frame only copies
// finished rows into its memory. Pictures come as the track's stream (a MediaStreamTrackProcessor's
// readable, handed over once) or one at a time from the page (a VideoFrame or an ImageBitmap of its
// <video>). Each picture goes to the page with its buffer handed over; the page keeps only the
// newest and gives the buffers back. Pictures are never queued: while the page holds MAX_OUT
// buffers a new picture is dropped.
'use strict';
const MAX_OUT = 2;
let gen = 0; // the page's current stream; anything older is dropped
let width = 640, fps = 0, last = -Infinity;
let reader = null;
let out = 0; // buffers at the page
const spare = [];
let canvas = null, context = null;
let direct = true; // VideoFrame.copyTo in RGBA, until a browser refuses it once

function scaled(w, h) {
  const sw = Math.min(width, w) & ~1;
  return [sw, Math.max(2, Math.round((h * sw) / w) & ~1)];
}

// A picture's RGBA rows, at most `width` wide with even sides, as the page's own copy makes them.
async function rgba(picture) {
  const pw = picture.displayWidth || picture.width, ph = picture.displayHeight || picture.height;
  const [w, h] = scaled(pw, ph);
  const oriented = !picture.rotation && !picture.flip;
  if (direct && picture.copyTo && w === pw && h === ph && oriented) {
    const bytes = w * h * 4;
    let buffer = spare.pop();
    if (!buffer || buffer.byteLength !== bytes) buffer = new ArrayBuffer(bytes);
    try {
      const planes = await picture.copyTo(buffer, { format: 'RGBA', colorSpace: 'srgb', layout: [{ offset: 0, stride: w * 4 }] });
      // A browser that ignores `format` copies the camera's own planes (three for I420).
      if (planes.length === 1) return { buffer, w, h };
    } catch (e) {
      // no conversion in copyTo here
    }
    direct = false; // the canvas below converts from now on
  }
  if (!context || canvas.width !== w || canvas.height !== h) {
    canvas = new OffscreenCanvas(w, h);
    context = canvas.getContext('2d', { willReadFrequently: true });
    if (!context) throw new Error('no 2D context in the worker');
  }
  context.drawImage(picture, 0, 0, w, h);
  return { buffer: context.getImageData(0, 0, w, h).data.buffer, w, h };
}

// Copies one picture for the page unless it comes too soon or the page is not keeping up; `told`:
// the page waits to hear that this picture was dealt with.
async function take(g, picture, told) {
  let sent = false;
  try {
    const now = performance.now();
    if (g !== gen || out >= MAX_OUT || (fps && now - last < 1000 / fps - 4)) return;
    last = now;
    const { buffer, w, h } = await rgba(picture);
    if (g !== gen) return;
    ++out;
    sent = true;
    postMessage({ type: 'frame', gen: g, buffer, width: w, height: h, ms: performance.now() - now }, [buffer]);
  } catch (e) {
    if (g === gen) postMessage({ type: 'failed', gen: g, why: String((e && e.message) || e) });
  } finally {
    picture.close();
    if (told && !sent) postMessage({ type: 'skipped', gen: g });
  }
}

async function read(g, readable) {
  const r = readable.getReader();
  reader = r;
  try {
    for (;;) {
      const { value, done } = await r.read();
      if (done) break;
      if (g !== gen) { value.close(); break; }
      await take(g, value, false);
    }
  } catch (e) {
    if (g === gen) postMessage({ type: 'failed', gen: g, why: String((e && e.message) || e) });
  } finally {
    if (reader === r) reader = null;
  }
}

function stop() {
  if (reader) reader.cancel().catch(() => {});
  reader = null;
}

onmessage = (e) => {
  const m = e.data;
  switch (m.type) {
    case 'give':
      --out;
      if (m.buffer && spare.length < MAX_OUT) spare.push(m.buffer);
      break;
    case 'start':
      stop();
      gen = m.gen;
      width = m.width;
      fps = m.fps;
      last = -Infinity;
      if (m.readable) read(gen, m.readable);
      break;
    case 'picture':
      take(m.gen, m.picture, true);
      break;
    case 'stop':
      stop();
      gen = m.gen;
      break;
  }
};
