// The CPU the browser spends on an embedded presentation: its renderer and GPU processes' CPU time
// over a few seconds, in cores, for a bare model at rest (auto-rotation off), for one whose clip
// plays (drawing every frame), and for the same page with no viewer (the reference).
//
// node web/rest_bench.mjs [--page build/web/page] [--model MODEL.glb] [--seconds 5]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from './tests/server.mjs';

const opt = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const pageDir = path.resolve(opt('page', path.join(root, 'build/web/page')));
const fixtures = path.join(root, 'build/default/assets/fixtures');
const model = path.resolve(opt('model', path.join(fixtures, 'shape.glb')));
const seconds = Number(opt('seconds', '5'));
const { chromium } = await import(path.join(root, 'build/_deps/node/node_modules/playwright-core/index.mjs'));

const shop = fs.mkdtempSync(path.join(os.tmpdir(), 'vitrine-rest-'));
fs.copyFileSync(model, path.join(shop, 'model.glb'));
fs.copyFileSync(path.join(fixtures, 'box_lid.glb'), path.join(shop, 'moving.glb'));
const page = (body) => `<!doctype html><meta charset="utf-8"><body style="margin:0">${body}
<script type="module" src="/vitrine-view.js"></script>`;
fs.writeFileSync(path.join(shop, 'rest.html'), page('<vitrine-view src="model.glb" auto-rotate="false" style="height:100vh"></vitrine-view>'));
fs.writeFileSync(path.join(shop, 'moving.html'), page('<vitrine-view src="moving.glb" style="height:100vh"></vitrine-view>'));
fs.writeFileSync(path.join(shop, 'empty.html'), page('<p>no viewer</p>'));

const server = await serve([['/shop/', shop + '/'], ['/', pageDir + '/']]);
const origin = `http://127.0.0.1:${server.address().port}`;
try {
  for (const [name, file] of [['no viewer', 'empty.html'], ['at rest', 'rest.html'], ['drawing', 'moving.html']]) {
    const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--disable-gpu', '--disable-background-networking'] });
    const info = await browser.newBrowserCDPSession();
    const cpu = async () => (await info.send('SystemInfo.getProcessInfo')).processInfo
      .filter((p) => p.type === 'renderer' || p.type === 'GPU').reduce((s, p) => s + p.cpuTime, 0);
    const tab = await browser.newPage({ viewport: { width: 1280, height: 720 } });
    await tab.goto(`${origin}/shop/${file}`);
    if (file !== 'empty.html')
      await tab.waitForFunction(() => document.querySelector('vitrine-view').frames > 0, null, { timeout: 120000 });
    await tab.waitForTimeout(2000); // settled
    const before = await cpu();
    await tab.waitForTimeout(seconds * 1000);
    const cores = ((await cpu()) - before) / seconds;
    const frames = file === 'empty.html' ? '' : `, ${await tab.evaluate(() => document.querySelector('vitrine-view').frames)} frames drawn`;
    console.log(`${name}: ${cores.toFixed(3)} cores over ${seconds} s${frames}`);
    await browser.close();
  }
} finally {
  server.close();
  fs.rmSync(shop, { recursive: true, force: true });
}
