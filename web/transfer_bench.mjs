// What a shop page downloads to show one model: every file the element asks for, as a server
// that compresses (gzip level 9, or Brotli quality 11) would send it, and the viewer core among
// them (the code and packed data every page needs).
//
// node web/transfer_bench.mjs [--page build/web/page] [--model MODEL.glb]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from './tests/server.mjs';

const opt = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const pageDir = path.resolve(opt('page', path.join(root, 'build/web/page')));
const model = path.resolve(opt('model', path.join(root, 'build/default/assets/fixtures/shape.glb')));
const { chromium } = await import(path.join(root, 'build/_deps/node/node_modules/playwright-core/index.mjs'));

const shop = fs.mkdtempSync(path.join(os.tmpdir(), 'vitrine-transfer-'));
fs.copyFileSync(model, path.join(shop, 'model.glb'));
fs.writeFileSync(path.join(shop, 'embed.html'), `<!doctype html><meta charset="utf-8"><body style="margin:0">
<vitrine-view src="model.glb" style="height:100vh"></vitrine-view>
<script type="module" src="/vitrine-view.js"></script>`);

const asked = [];
const server = await serve([['/shop/', shop + '/'], ['/', pageDir + '/']]);
server.on('request', (req) => asked.push(new URL(req.url, 'http://x').pathname));
const origin = `http://127.0.0.1:${server.address().port}`;
const core = new Set(['/vitrine-view.js', '/vitrine.js', '/vitrine.wasm', '/vitrine.data']);
try {
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--disable-gpu', '--disable-background-networking'] });
  const tab = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  await tab.goto(`${origin}/shop/embed.html`);
  await tab.waitForFunction(() => document.querySelector('vitrine-view').frames > 0, null, { timeout: 120000 });
  await browser.close();
  const sum = { gzip: 0, brotli: 0, coreGzip: 0, coreBrotli: 0 };
  for (const p of [...new Set(asked)].filter((p) => p !== '/shop/embed.html')) {
    const file = p.startsWith('/shop/') ? path.join(shop, p.slice(6)) : path.join(pageDir, p);
    if (!fs.existsSync(file)) continue; // the browser's own guesses (favicon.ico), answered 404
    const bytes = fs.readFileSync(file);
    const gzip = zlib.gzipSync(bytes, { level: 9 }).length;
    const brotli = zlib.brotliCompressSync(bytes, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }).length;
    sum.gzip += gzip;
    sum.brotli += brotli;
    if (core.has(p)) {
      sum.coreGzip += gzip;
      sum.coreBrotli += brotli;
    }
    console.log(`${p}: ${bytes.length} bytes, ${gzip} gzip, ${brotli} brotli`);
  }
  const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
  console.log(`viewer core: ${kb(sum.coreGzip)} gzip, ${kb(sum.coreBrotli)} brotli`);
  console.log(`everything: ${kb(sum.gzip)} gzip, ${kb(sum.brotli)} brotli`);
} finally {
  server.close();
  fs.rmSync(shop, { recursive: true, force: true });
}
