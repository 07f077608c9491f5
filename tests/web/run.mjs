// Runs every browser test (node --test over this folder) and ends with one line per engine: ran
// or skipped (and why), its scenarios, and how long it took. The lines are also kept in
// build-web/test-shots/engines.txt. Exits as the tests did.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { engineNames } from './engines.mjs';
import { shots } from './support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const report = (name) => path.join(shots, name, 'run.json');
for (const name of engineNames) fs.rmSync(report(name), { force: true });

const began = Date.now();
const run = spawnSync(process.execPath, ['--test', ...process.argv.slice(2), here], { stdio: 'inherit' });

const lines = engineNames.map((name) => {
  let o;
  try {
    o = JSON.parse(fs.readFileSync(report(name), 'utf8'));
  } catch {
    return `${name}: no report (its test file did not run to the end)`;
  }
  if (o.status === 'skipped') return `${name}: skipped, ${o.reason}`;
  const counts = `${o.passed} passed, ${o.failed} failed${o.skipped ? `, ${o.skipped} skipped` : ''}`;
  return `${name}: ${o.status}, ${counts}, ${o.seconds.toFixed(1)} s`;
});
lines.push(`all browser tests: ${((Date.now() - began) / 1000).toFixed(1)} s`);
fs.mkdirSync(shots, { recursive: true });
fs.writeFileSync(path.join(shots, 'engines.txt'), lines.join('\n') + '\n');
console.log(lines.join('\n'));
process.exit(run.status ?? 1);
