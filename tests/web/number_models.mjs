// Writes one small model per number text into OUT_DIR, for the report comparison to read: each
// number of the number fuzz corpus, and texts at the edges of extended precision (halfway between
// two extended values, below and at the denormals, at the largest finite), as the first position
// value of the crate sample, with the next text as its second, so that the bounds, the centre and
// the centred positions are worked out from them too.
//   node number_models.mjs SOURCE_DIR OUT_DIR

import fs from 'node:fs';
import path from 'node:path';

const [source, out] = process.argv.slice(2);
const edges = [
  '9223372036854775808.5', '9223372036854775809.5', '9223372036854775808.50000000000000000001',
  '9223372036854775808.49999999999999999999', '18446744073709551615', '18446744073709551617',
  '1e27', '1e28', '123456789012345678e-27', '9999999999999999999e27', '9999999999999999999e-27',
  '0.1', '0.7', '1.1', '3.3', '2.5e-10', '-0.0', '4.9406564584124654e-324',
  '3.6451995318824746025e-4951', '1.8225997659412373012e-4951', '1.8225997659412373013e-4951',
  '5.4677992978237119037e-4951', '3.36210314311209350626e-4932', '3.3621031431120935062e-4932',
  '1.18973149535723176502e+4932', '1.18973149535723176505e+4932', '1.18973149535723176508e+4932',
  '1e4933', '1e-5000', '10.000000000000000000001', '9.99999999999999999999', '-9.9999999999999999999',
  '4.76837158203125000001e-7', '-1e-30', '1e-19', '-10.0000000000000000005', '999999.99999999999999', '0.' + '0'.repeat(300) + '1', '1' + '0'.repeat(400), '12345678901234567890123456789',
];
const corpus = path.join(source, 'fuzz/corpus/number');
const texts = [...edges];
for (const name of fs.readdirSync(corpus).sort()) {
  const t = fs.readFileSync(path.join(corpus, name), 'latin1');
  if (!/[\r\n\0]/.test(t) && !/ /.test(t.trim())) texts.push(t.trim());
}
const crate = fs.readFileSync(path.join(source, 'samples/crate.txt'), 'latin1').split('\n');
const first = crate.indexOf('-10 -10 -10 0 0 0 -1 0');
fs.mkdirSync(out, {recursive: true});
texts.forEach((t, k) => {
  const lines = crate.slice();
  lines[first] = `${t} -10 -10 0 0 0 -1 0`;
  lines[first + 1] = `10 ${texts[(k + 1) % texts.length]} -10 1 0 0 -1 0`;
  fs.writeFileSync(path.join(out, `number_${String(k).padStart(4, '0')}.txt`), lines.join('\n'), 'latin1');
});
console.log(`${texts.length} number models in ${out}`);
