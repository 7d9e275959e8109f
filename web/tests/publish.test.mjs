// A product published with `vitrine publish` and served from a folder of its own, under a path
// of its own, by a plain static server: the page loads the product (its `loaded` event), every
// request stays on the origin and none is answered 404.
//
// node publish.test.mjs --page DIR --native VITRINE --model MODEL.glb --modules NODE_MODULES --work DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { serve } from './server.mjs';

const arg = (name) => process.argv[process.argv.indexOf(`--${name}`) + 1];
const pageDir = path.resolve(arg('page'));
const native = path.resolve(arg('native'));
const model = path.resolve(arg('model'));
const work = path.resolve(arg('work'));
const { chromium } = await import(path.join(path.resolve(arg('modules')), 'playwright-core', 'index.mjs'));

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

fs.rmSync(work, { recursive: true, force: true });
const product = path.join(work, 'product');
const out = path.join(work, 'shop', 'published');
execFileSync(native, ['new', model, product], { stdio: 'pipe' });
const name = `${path.basename(model, '.glb')}.json`;
const printed = execFileSync(native, ['publish', path.join(product, name), out, '--page', pageDir, '--base', '/shop/saw/'],
  { encoding: 'utf8' });
const snippet = printed.trim().split('\n').slice(-2);
check(snippet[0] === '<script type="module" src="/shop/saw/vitrine-view.js"></script>' &&
  snippet[1] === `<vitrine-view src="/shop/saw/${name}"></vitrine-view>`, `the embed snippet: ${snippet.join(' ')}`);

// A shop's own page around the snippet, served beside the published folder.
fs.mkdirSync(path.join(work, 'shop', 'pages'), { recursive: true });
fs.writeFileSync(path.join(work, 'shop', 'pages', 'index.html'),
  `<!doctype html><html><head><meta charset="utf-8"><style>vitrine-view{width:640px;height:400px}</style></head>
<body>${snippet[1]}${snippet[0]}</body></html>\n`);
const server = await serve([['/shop/saw/', out + '/'], ['/', path.join(work, 'shop', 'pages') + '/']]);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
try {
  const context = await browser.newContext({ viewport: { width: 800, height: 500 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const foreign = [];
  const missing = [];
  const requested = new Set();
  page.on('request', (r) => {
    if (!r.url().startsWith(origin) && !r.url().startsWith('data:')) foreign.push(r.url());
    else requested.add(new URL(r.url(), origin).pathname);
  });
  page.on('response', (r) => { if (r.status() === 404) missing.push(r.url()); });
  page.on('console', (m) => { if (process.env.VITRINE_WEB_VERBOSE) console.log(`  page: ${m.text()}`); });
  await page.addInitScript(() => {
    window.vitrineLoaded = false;
    document.addEventListener('loaded', () => { window.vitrineLoaded = true; }, true);
  });
  await page.goto(`${origin}/`);
  const loaded = await page.waitForFunction(() => window.vitrineLoaded, null, { timeout: 120000 })
    .then(() => true, () => false);
  check(loaded, 'the published product loads (its loaded event)');
  const message = await page.evaluate(() => {
    const m = document.querySelector('vitrine-view .vitrine-message');
    return m && m.style.display !== 'none' ? m.textContent : '';
  });
  check(!message, `no error on the page${message ? `: ${message}` : ''}`);
  for (const f of ['vitrine.wasm', 'vitrine.data', name, path.basename(model), `strings/${name}`])
    check(requested.has(`/shop/saw/${f}`), `${f} is fetched from the published folder`);
  check(foreign.length === 0, `no request leaves the page's origin${foreign.length ? `: ${foreign.join(', ')}` : ''}`);
  check(missing.length === 0, `no request is answered 404${missing.length ? `: ${missing.join(', ')}` : ''}`);
  await context.close();
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
