// A journey played with Chromium's fake camera: the app's clock is paced by the camera's pictures,
// and what a selfie holds is told apart from a black or made-up picture by the clip's own colours.
import fs from 'node:fs';
import { PNG } from 'pngjs';
import { play } from './lib.mjs';

// The fake camera plays its clip in real time while the virtual clock only moves when told. A
// clip frame is 0.1 s of the app's time (as the desktop's test camera), so while the camera runs
// each 0.1 s of a wait starts only once a new picture is in; otherwise time runs on without it.
export async function playPacedByCamera(page, steps, options = {}) {
  const shots = [];
  const pace = { seen: 0, pictures: 0, late: 0 };
  for (const step of steps) {
    if (step.verb !== 'wait') {
      shots.push(...await play(page, [step], options));
      continue;
    }
    let left = step.s;
    while (left > 1e-9) {
      const slice = Math.min(0.1, left);
      left -= slice;
      const { n, wanted } = await page.evaluate((before) => new Promise((resolve) => {
        const start = performance.now();
        const poll = () => {
          const cam = window.Module.tapdownCamera || {};
          const n = cam.frames || 0;
          if (!cam.wanted || n > before || performance.now() - start > 5000) resolve({ n, wanted: !!cam.wanted });
          else setTimeout(poll, 2);
        };
        poll();
      }), pace.seen);
      if (wanted && n === pace.seen) ++pace.late;
      pace.pictures += n > pace.seen ? 1 : 0;
      pace.seen = n;
      await page.evaluate((s) => window.tapdown.advance(s), slice);
    }
  }
  return { shots, pace };
}

// Each frame of a Y4M clip (4:2:0, full-range BT.601 as the clip generator writes it) as a grid of
// cols x rows cells, each its mean colour: enough to tell which frame a picture was taken from.
export function clipGrids(file, cols, rows) {
  const data = fs.readFileSync(file);
  const headerEnd = data.indexOf(0x0a);
  const header = data.subarray(0, headerEnd).toString('latin1');
  const w = Number(/ W(\d+)/.exec(header)[1]), h = Number(/ H(\d+)/.exec(header)[1]);
  const ySize = w * h, cw = w / 2, ch = h / 2;
  const grids = [];
  let at = headerEnd + 1;
  while (at < data.length) {
    at = data.indexOf(0x0a, at) + 1; // past "FRAME" and its parameters
    if (at === 0 || at + ySize + 2 * cw * ch > data.length) break;
    const cells = [];
    for (let r = 0; r < rows; ++r) {
      for (let c = 0; c < cols; ++c) {
        // The chroma planes' cell, and every second luma pixel of it.
        const x0 = Math.floor((c * cw) / cols), x1 = Math.floor(((c + 1) * cw) / cols);
        const y0 = Math.floor((r * ch) / rows), y1 = Math.floor(((r + 1) * ch) / rows);
        let sy = 0, su = 0, sv = 0, n = 0;
        for (let y = y0; y < y1; ++y) {
          for (let x = x0; x < x1; ++x) {
            sy += data[at + 2 * y * w + 2 * x];
            su += data[at + ySize + y * cw + x];
            sv += data[at + ySize + cw * ch + y * cw + x];
            ++n;
          }
        }
        const [Y, U, V] = [sy / n, su / n - 128, sv / n - 128];
        cells.push([Y + 1.402 * V, Y - 0.344136 * U - 0.714136 * V, Y + 1.772 * U].map((x) => Math.max(0, Math.min(255, x))));
      }
    }
    grids.push(cells);
    at += ySize + 2 * cw * ch;
  }
  return grids;
}

// A rectangle of a decoded PNG (in shares of its size) as the same grid, and its brightness and
// the spread of it.
export function pictureGrid(pic, { x0, y0, x1, y1 }, cols, rows) {
  const cells = Array.from({ length: cols * rows }, () => [0, 0, 0, 0]);
  let n = 0, luma = 0, luma2 = 0;
  const X0 = Math.round(x0 * pic.width), X1 = Math.round(x1 * pic.width);
  const Y0 = Math.round(y0 * pic.height), Y1 = Math.round(y1 * pic.height);
  for (let y = Y0; y < Y1; ++y) {
    for (let x = X0; x < X1; ++x) {
      const i = (y * pic.width + x) * 4;
      const [r, g, b] = [pic.data[i], pic.data[i + 1], pic.data[i + 2]];
      const cell = cells[Math.floor(((y - Y0) * rows) / (Y1 - Y0)) * cols + Math.floor(((x - X0) * cols) / (X1 - X0))];
      cell[0] += r; cell[1] += g; cell[2] += b; ++cell[3];
      const l = 0.299 * r + 0.587 * g + 0.114 * b;
      luma += l; luma2 += l * l;
      ++n;
    }
  }
  const mean = luma / n;
  return { cells: cells.map(([r, g, b, k]) => [r / k, g / k, b / k]), luma: mean,
    spread: Math.sqrt(Math.max(0, luma2 / n - mean * mean)) };
}

// The clip's frame nearest to a grid: its index and the largest channel difference of any cell.
export function nearestFrame(grids, cells) {
  let best = { frame: -1, off: Infinity };
  grids.forEach((g, frame) => {
    let off = 0;
    g.forEach((cell, i) => cell.forEach((v, ch) => { off = Math.max(off, Math.abs(v - cells[i][ch])); }));
    if (off < best.off) best = { frame, off };
  });
  return best;
}
