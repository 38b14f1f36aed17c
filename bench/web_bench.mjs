// The browser page's figures against its targets:
//   node bench/web_bench.mjs WEB_DIR VYR_INFO MAKE_BENCH_MODELS CHECKER_PNG
// - the module and its glue, gzipped (three.js aside): <= 300 KB;
// - the showcase's first picture after the page is opened in headless Chromium: <= 1.5 s;
// - a load of a million vertices in the browser against vyr-info's on one core: <= 2 times.

import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {serve, launch} from '../tests/web/browser_session.mjs';

const [webDir, vyrInfo, generator, checker] = process.argv.slice(2);
const runs = 3;
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];

function figure(name, value, unit, goal) {
  const [op, target] = goal;
  const met = op === '<=' ? value <= target : value >= target;
  console.log(`  ${name.padEnd(52)} ${value.toFixed(2).padStart(9)} ${unit.padEnd(3)} goal ${op} ${target}: ` +
    `${met ? 'met' : 'NOT met'}`);
}

const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(webDir, f)), {level: 9}).length;
const glue = ['vyr.wasm', 'vyr.js', 'load_worker.js'].reduce((n, f) => n + gz(f), 0);
console.log('Size');
figure('vyr.wasm + vyr.js + load_worker.js, gzipped', glue / 1024, 'KB', ['<=', 300]);
console.log(`  (viewer.js with three.js, gzipped: ${(gz('viewer.js') / 1024).toFixed(0)} KB)`);

const scratch = fs.mkdtempSync(path.join(path.resolve(webDir), 'bench-'));
const server = await serve(webDir);
const browser = await launch();
try {
  const first = [];
  for (let k = 0; k < runs; ++k) {
    const page = await browser.newPage({viewport: {width: 640, height: 480}});
    await page.goto(server.url + '?model=samples/showcase.txt');
    await page.waitForFunction(() => window.vyrViewer && window.vyrViewer.ready, null, {timeout: 60000});
    first.push(await page.evaluate(() => window.vyrViewer.readyAt / 1000));
    await page.close();
  }
  console.log('Start');
  figure('showcase: first picture after the page opens', median(first), 's', ['<=', 1.5]);

  execFileSync(generator, ['4', '4', '250', 'samples/textures/checker.png', checker, path.join(scratch, 'big')],
    {stdio: 'ignore'});
  const big = path.join(scratch, 'big.txt');
  const native = [];
  for (let k = 0; k < runs; ++k) {
    const t = process.hrtime.bigint();
    execFileSync('taskset', ['-c', '0', path.resolve(vyrInfo), '--json', big], {stdio: 'ignore'});
    native.push(Number(process.hrtime.bigint() - t) / 1e9);
  }
  const page = await browser.newPage({viewport: {width: 640, height: 480}});
  await page.goto(server.url);
  await page.waitForFunction(() => window.vyrViewer !== undefined);
  const web = [];
  for (let k = 0; k < runs; ++k)
    web.push(await page.evaluate(async (url) => {
      await window.vyrViewer.open(url, {full: false});
      return window.vyrViewer.timings;
    }, `${path.basename(scratch)}/big.txt`));
  const phase = (key) => median(web.map((t) => t[key]));
  console.log(`Load, 1M vertices (${(fs.statSync(big).size / 1e6).toFixed(0)} MB)`);
  console.log(`  vyr-info --json on one core ${median(native).toFixed(2)} s; in the page: fetch ` +
    `${phase('fetch').toFixed(2)} s, the worker's load and arrays ${phase('worker').toFixed(2)} s (the module's ` +
    `read ${phase('load').toFixed(2)} s), geometry and first picture (software GL) ${phase('picture').toFixed(2)} s`);
  figure("the module's load in the page against vyr-info on one core", phase('load') / median(native), 'x',
    ['<=', 2]);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});

}
