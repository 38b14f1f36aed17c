// Each sample drawn by the page at 0 and 135 degrees, 640x480, against the desktop viewer's
// offscreen screenshot: the model's silhouette (every pixel off the background, below the overlay's
// 20 rows) must overlap with an IoU of at least 0.99, and the mean colour of the model's pixels
// must lie within 8 levels in each channel. And the report that open() gives for each sample is
// vyr-info's, byte for byte, but for where the images were found: URLs below the page in place of
// paths below vyr-info's folder.
//   node --no-experimental-fetch pictures_match_desktop.mjs WEB_DIR VYR_VIEWER SAMPLE...
// SAMPLE is named relative to the folder of VYR_VIEWER, which holds the samples too.

import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {serve, launch, viewerPage} from './browser_session.mjs';

const [webDir, viewer, ...samples] = process.argv.slice(2);
const exeFolder = path.dirname(path.resolve(viewer));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vyr-web-pictures-'));
const server = await serve(webDir);
const browser = await launch();
let failed = 0;

// Runs in the page: the silhouettes and mean colours of the page's picture and of the desktop's.
async function comparePictures({desktop, angle}) {
  const Background = [40, 111, 162];
  window.vyrViewer.setAngle(angle);
  const pixels = async (source) => {
    const c = document.createElement('canvas');
    c.width = 640;
    c.height = 480;
    const ctx = c.getContext('2d');
    ctx.drawImage(source, 0, 0);
    return ctx.getImageData(0, 0, 640, 480).data;
  };
  const image = new Image();
  image.src = desktop;
  await image.decode();
  const a = await pixels(document.getElementById('view'));
  const b = await pixels(image);
  const off = (p, k) => Math.max(...[0, 1, 2].map((c) => Math.abs(p[k + c] - Background[c]))) > 12;
  let both = 0, either = 0;
  const sums = [[0, 0, 0, 0], [0, 0, 0, 0]];
  for (let y = 20; y < 480; ++y)
    for (let x = 0; x < 640; ++x) {
      const k = 4 * (y * 640 + x);
      const inA = off(a, k), inB = off(b, k);
      if (inA && inB) ++both;
      if (inA || inB) ++either;
      for (const [p, s, inside] of [[a, sums[0], inA], [b, sums[1], inB]])
        if (inside) {
          for (let c = 0; c < 3; ++c) s[c] += p[k + c];
          ++s[3];
        }
    }
  const mean = (s) => s.slice(0, 3).map((v) => v / Math.max(1, s[3]));
  return {iou: either ? both / either : 1, page: mean(sums[0]), desktop: mean(sums[1])};
}

try {
  const {page, errors} = await viewerPage(browser, server.url + '?antialias=0');
  for (const sample of samples) {
    const report = await page.evaluate((url) => window.vyrViewer.open(url), sample);
    const native = execFileSync(path.join(exeFolder, 'vyr-info'), ['--json', '--full', sample],
      {cwd: exeFolder, encoding: 'latin1', maxBuffer: 1 << 28})
      .split(`"found_at": "${exeFolder}/`).join(`"found_at": "${server.url}`);
    const same = Buffer.from(report, 'utf8').equals(Buffer.from(native, 'latin1'));
    if (!same) ++failed;
    console.log(`${same ? 'ok  ' : 'FAIL'} ${sample}: the report of open() is vyr-info's`);
    for (const angle of [0, 135]) {
      const shot = path.join(scratch, `${path.basename(sample)}.${angle}.png`);
      execFileSync(viewer, ['--screenshot', shot, '--angle', String(angle), '--size', '640x480', sample],
        {cwd: exeFolder, stdio: ['ignore', 'ignore', 'inherit']});
      const desktop = 'data:image/png;base64,' + fs.readFileSync(shot).toString('base64');
      const r = await page.evaluate(comparePictures, {desktop, angle});
      const worst = Math.max(...[0, 1, 2].map((c) => Math.abs(r.page[c] - r.desktop[c])));
      const ok = r.iou >= 0.99 && worst <= 8;
      if (!ok) ++failed;
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${sample} at ${angle}: IoU ${r.iou.toFixed(4)}, mean colour ` +
        `${r.page.map((v) => v.toFixed(1))} against ${r.desktop.map((v) => v.toFixed(1))}`);
      if (!ok) fs.copyFileSync(shot, path.join(os.tmpdir(), `vyr-web-desktop-${path.basename(sample)}.${angle}.png`));
      if (!ok) await page.screenshot({path: path.join(os.tmpdir(), `vyr-web-page-${path.basename(sample)}.${angle}.png`)});
    }
  }
  if (errors.length) {
    console.log('page errors:\n' + errors.join('\n'));
    ++failed;
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
process.exit(failed ? 1 : 0);
