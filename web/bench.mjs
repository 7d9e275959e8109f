// The page's figures beside the native viewer's: gzip sizes, navigation to first frame, and
// frames per second at 960x540 in headless chromium's software WebGL and natively headless.
//
// node web/bench.mjs [--page build/web/page] [--native build/default/app/vitrine] [--seconds 10]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from './tests/server.mjs';

const opt = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const pageDir = path.resolve(opt('page', path.join(root, 'build/web/page')));
const native = path.resolve(opt('native', path.join(root, 'build/default/app/vitrine')));
const seconds = Number(opt('seconds', '10'));
const { chromium } = await import(path.join(root, 'build/_deps/node/node_modules/playwright-core/index.mjs'));

let total = 0;
for (const f of ['vitrine.wasm', 'vitrine.js', 'vitrine.data']) {
  const n = zlib.gzipSync(fs.readFileSync(path.join(pageDir, f)), { level: 9 }).length;
  total += n;
  console.log(`gzip ${f}: ${(n / 1024).toFixed(0)} KiB`);
}
console.log(`gzip total: ${(total / 1048576).toFixed(2)} MB`);

const server = await serve([['/', pageDir + '/']]);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const firsts = [];
const marks = [];
let fps = 0;
for (let run = 0; run < 3; ++run) {
  const page = await browser.newPage({ viewport: { width: 960, height: 540 } });
  await page.goto(url);
  await page.waitForFunction(() => document.querySelector('vitrine-view').firstFrameAt > 0, null, { timeout: 120000 });
  firsts.push(await page.evaluate(() => document.querySelector('vitrine-view').firstFrameAt));
  // Where the time went: the page's and the viewer's marks on the performance timeline.
  marks.push(await page.evaluate(() =>
    performance.getEntriesByType('mark').filter((m) => m.name.startsWith('vitrine:')).map((m) => [m.name.slice(8), m.startTime])));
  if (run === 2) {
    const f0 = await page.evaluate(() => document.querySelector('vitrine-view').frames);
    const t0 = Date.now();
    await page.waitForTimeout(seconds * 1000);
    const f1 = await page.evaluate(() => document.querySelector('vitrine-view').frames);
    fps = ((f1 - f0) * 1000) / (Date.now() - t0);
  }
  await page.close();
}
await browser.close();
server.close();
firsts.sort((a, b) => a - b);
console.log(`web: navigation to first frame ${firsts.map((t) => t.toFixed(0)).join(', ')} ms (median ${firsts[1].toFixed(0)})`);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
console.log(`web: marks (median ms after navigation): ${marks[0].map(([name], i) => `${name} ${median(marks.map((m) => m[i]?.[1] ?? NaN)).toFixed(0)}`).join(', ')}`);
console.log(`web: ${fps.toFixed(1)} frames per second at 960x540 (headless chromium, software WebGL)`);
const log = execFileSync(native, ['--headless', '--size', '960x540', '--frames', String(Math.round(seconds * 30))], {
  encoding: 'utf8',
  stdio: ['ignore', 'pipe', 'pipe'],
});
console.log(`native: ${/ran .*/.exec(log)?.[0] ?? log.trim().split('\n').pop()}`);
