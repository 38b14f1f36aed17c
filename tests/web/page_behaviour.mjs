// What the page does besides drawing the samples:
//   node page_behaviour.mjs WEB_DIR VYR_INFO FIXTURES_DIR [MAKE_BENCH_MODELS CHECKER_PNG]
// - a broken file shows vyr-info's line for it (file:line and message);
// - a model dropped with its images draws them, as the same model opened by URL;
// - with the benchmarks' generator, the page answers while a model of a million vertices loads.

import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {serve, launch, viewerPage} from './browser_session.mjs';

const [webDir, vyrInfoGiven, fixtures, generator, checker] = process.argv.slice(2);
const vyrInfo = path.resolve(vyrInfoGiven);
const scratch = fs.mkdtempSync(path.join(path.resolve(webDir), 'behaviour-'));
const server = await serve(webDir);
const browser = await launch();
let failed = 0;

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) ++failed;
}

// The mean colour of the page's picture below the overlay.
async function meanColour(page) {
  return page.evaluate(() => {
    const c = document.createElement('canvas');
    c.width = 640;
    c.height = 480;
    const ctx = c.getContext('2d');
    ctx.drawImage(document.getElementById('view'), 0, 0);
    const d = ctx.getImageData(0, 20, 640, 460).data;
    const s = [0, 0, 0];
    for (let k = 0; k < d.length; k += 4) for (let c2 = 0; c2 < 3; ++c2) s[c2] += d[k + c2];
    return s.map((v) => v / (d.length / 4));
  });
}

try {
  const rel = path.basename(scratch);
  // A broken file: its error line, as vyr-info words it for the same name.
  fs.copyFileSync(path.join(fixtures, 'bad_number.txt'), path.join(scratch, 'bad_number.txt'));
  {
    const {page} = await viewerPage(browser, server.url + '?antialias=0');
    const name = `${rel}/bad_number.txt`;
    await page.evaluate((url) => window.vyrViewer.open(url, {full: false}), name);
    const shown = await page.evaluate(() => !document.getElementById('error').hidden &&
      document.getElementById('error').textContent);
    let want;
    try {
      execFileSync(vyrInfo, [name], {cwd: webDir, encoding: 'latin1'});
    } catch (e) {
      want = e.stdout.split('\n')[0];
    }
    const line = want.replace(/, \d+ models?$/, '');
    check(shown === line, `a broken file shows "${line}" (shown: "${shown}")`);
    await page.close();
  }

  // A model dropped with its image draws as the model opened where its image is found.
  {
    const {page} = await viewerPage(browser, server.url + '?antialias=0');
    await page.evaluate(async () => {
      await window.vyrViewer.open('samples/crate.txt', {full: false});
      window.vyrViewer.setAngle(30);
    });
    const hosted = await meanColour(page);
    const report = await page.evaluate(async () => {
      const bytes = async (url) => new Uint8Array(await (await fetch(url)).arrayBuffer());
      const files = [new File([await bytes('samples/crate.txt')], 'crate.txt'),
        new File([await bytes('samples/textures/crate.tga')], 'CRATE.TGA')];
      const dt = new DataTransfer();
      for (const f of files) dt.items.add(f);
      window.vyrViewer.ready = false;
      window.dispatchEvent(new DragEvent('drop', {dataTransfer: dt, bubbles: true, cancelable: true}));
      while (!window.vyrViewer.ready) await new Promise((r) => setTimeout(r, 20));
      window.vyrViewer.setAngle(30);
      return JSON.parse(window.vyrViewer.report);
    });
    const dropped = await meanColour(page);
    const layer = report.models[0].materials[0].textures[0];
    check(layer.loaded && layer.width === 128 && layer.found_at === 'CRATE.TGA',
      `the dropped image is found by its last name component (${JSON.stringify(layer.found_at)})`);
    const worst = Math.max(...[0, 1, 2].map((k) => Math.abs(hosted[k] - dropped[k])));
    check(worst < 0.5, `the dropped model draws as the hosted one (${dropped.map((v) => v.toFixed(2))} ` +
      `against ${hosted.map((v) => v.toFixed(2))})`);
    await page.close();
  }

  // The page answers while a million vertices load: timer ticks keep coming.
  if (generator) {
    execFileSync(generator, ['4', '4', '250', 'samples/textures/checker.png', checker,
      path.join(scratch, 'big')], {stdio: 'ignore'});
    const {page} = await viewerPage(browser, server.url);
    const r = await page.evaluate(async (url) => {
      let last = performance.now(), longest = 0, ticks = 0;
      const timer = setInterval(() => {
        const now = performance.now();
        longest = Math.max(longest, now - last);
        last = now;
        ++ticks;
      }, 20);
      const started = performance.now();
      const report = JSON.parse(await window.vyrViewer.open(url, {full: false}));
      clearInterval(timer);
      return {longest, ticks, seconds: (performance.now() - started) / 1000, outcome: report.outcome,
        vertices: report.models[0].meshes.reduce((n, m) => n + m.vertex_count, 0)};
    }, `${rel}/big.txt`);
    check(r.outcome === 'loaded' && r.vertices >= 1000000, `the big model loads (${r.vertices} vertices)`);
    // A frozen page would not tick for the whole load; ten seconds is a hang, not a slow frame.
    check(r.longest < 10000, `the page answers while it loads (${r.ticks} ticks in ${r.seconds.toFixed(1)} s, ` +
      `the longest gap ${Math.round(r.longest)} ms)`);
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
process.exit(failed ? 1 : 0);
