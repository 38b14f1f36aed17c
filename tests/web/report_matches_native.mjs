// The wasm module's report of each model file against vyr-info --json --full, byte for byte:
//   node --no-experimental-fetch report_matches_native.mjs MODULE_JS VYR_INFO FILE...
// Run in the folder that the files are named relative to; a FILE that is a folder stands for
// the files in it, and one that does not exist is loaded as a file that could not be fetched. Prints each difference and exits 1 when there is one.

import {execFile} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';
import {promisify} from 'node:util';

import {loadModel} from '../../web/src/model_loader.js';
import {fileTextureFinder} from './file_texture_finder.mjs';

const [moduleJs, vyrInfo, ...args] = process.argv.slice(2);
const require = createRequire(import.meta.url);
const mod = await require(path.resolve(moduleJs))();
const exeFolder = path.dirname(fs.realpathSync(vyrInfo));
const run = promisify(execFile);

const files = args.flatMap((a) =>
  fs.existsSync(a) && fs.statSync(a).isDirectory() ? fs.readdirSync(a).sort().map((n) => path.join(a, n)) : [a]);

// vyr-info runs ahead, a few at a time; the module takes the files in order.
const native = new Map();
const started = [];
async function nativeReport(file) {
  try {
    const {stdout} = await run(vyrInfo, ['--json', '--full', file], {maxBuffer: 1 << 30, encoding: 'buffer'});
    return stdout;
  } catch (e) {
    if (e.stdout === undefined) throw e;
    return e.stdout; // a file that did not load exits 1 or 2 and still has its report
  }
}
for (let i = 0; i < Math.min(4, files.length); ++i) started.push(i);
let next = started.length;
const pending = new Map(started.map((i) => [i, nativeReport(files[i])]));

let failed = 0;
for (let i = 0; i < files.length; ++i) {
  const file = files[i];
  const want = await pending.get(i);
  pending.delete(i);
  if (next < files.length) {
    pending.set(next, nativeReport(files[next]));
    ++next;
  }
  native.delete(i);
  const {report} = await loadModel(mod, {
    path: file, bytes: fs.existsSync(file) ? fs.readFileSync(file) : null, findTexture: fileTextureFinder(exeFolder, file), full: true,
  });
  const got = Buffer.from(report, 'utf8');
  if (!got.equals(want)) {
    ++failed;
    const a = got.toString('latin1').split('\n'), b = want.toString('latin1').split('\n');
    let k = 0;
    while (k < a.length && a[k] === b[k]) ++k;
    console.log(`${file}: differs at line ${k + 1}\n  wasm:     ${a[k]}\n  vyr-info: ${b[k]}`);
  }
}
console.log(`${files.length - failed} of ${files.length} reports equal vyr-info's`);
process.exit(failed ? 1 : 0);
