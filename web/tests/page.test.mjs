// The page in Debian's headless chromium, at a phone size and a desktop size, against the
// native headless viewer: the first frame, a two-finger pinch and pan, a language set through the
// element, taps on a mode toggle and a language toggle, a lost and restored WebGL context, the
// view modes set through the element in every showroom that has them, requests that stay on the
// origin, and a missing scene.
//
// node page.test.mjs --page DIR --native VITRINE --modules NODE_MODULES --work DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from './server.mjs';

const arg = (name) => process.argv[process.argv.indexOf(`--${name}`) + 1];
const pageDir = path.resolve(arg('page'));
const native = path.resolve(arg('native'));
const work = path.resolve(arg('work'));
const scenes = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../scenes');
const { chromium } = await import(path.join(path.resolve(arg('modules')), 'playwright-core', 'index.mjs'));
fs.mkdirSync(work, { recursive: true });

// 1/32 s is exact in binary, so the native script's times fall on the same frames.
const dt = 0.03125;
// Mean absolute difference per channel (0-255) between the page and the native frame: about
// 0.15-0.35 here, as the browser's software GL rasterises and filters a little differently from
// Mesa's. A pinch that did nothing differs by about 1.1 from the pinched view 13 frames later,
// a pan half as long by about 2.5, a wrong language or mode by far more.
const kSameView = 0.6;
const kChanged = 0.8;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

// The native headless frame of the same scene (the default showroom, or a file of scenes/), size
// and input script, as a PNG file.
function nativeFrame(name, width, height, frames, script, scene = null) {
  const out = path.join(work, `${name}.native.png`);
  const args = ['--headless', '--size', `${width}x${height}`, '--dt', String(dt), '--frames', String(frames),
    '--screenshot', out];
  if (scene) args.unshift(path.join(scenes, scene));
  if (script) {
    const file = path.join(work, `${name}.txt`);
    fs.writeFileSync(file, script);
    args.push('--input', file);
  }
  execFileSync(native, args, { stdio: 'pipe' });
  return out;
}

// Mean difference between the canvas as shown and a PNG file, computed in the page; within
// `rect` (CSS pixels, as controlRect gives) when one is given.
async function meanDifference(page, pngFile, rect = null) {
  const png = fs.readFileSync(pngFile).toString('base64');
  return page.evaluate(async ([data, rect]) => {
    const canvas = document.querySelector('vitrine-view canvas');
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const pixels = (source) => {
      const c = new OffscreenCanvas(canvas.width, canvas.height);
      const g = c.getContext('2d');
      g.drawImage(source, 0, 0);
      return g.getImageData(0, 0, c.width, c.height).data;
    };
    if (img.width !== canvas.width || img.height !== canvas.height)
      return `sizes differ: ${img.width}x${img.height} vs ${canvas.width}x${canvas.height}`;
    const a = pixels(canvas), b = pixels(img);
    const k = canvas.width / canvas.clientWidth;
    const [x0, y0, x1, y1] = rect
      ? [rect.x, rect.y, rect.x + rect.width, rect.y + rect.height].map((v) => Math.round(v * k))
      : [0, 0, canvas.width, canvas.height];
    let sum = 0;
    for (let y = y0; y < y1; ++y)
      for (let x = x0; x < x1; ++x) {
        const i = 4 * (y * canvas.width + x);
        sum += Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]);
      }
    return sum / ((x1 - x0) * (y1 - y0) * 3);
  }, [png, rect]);
}

// The canvas as a PNG file, to compare two moments of the page.
async function shown(page, name) {
  const file = path.join(work, `${name}.web.png`);
  fs.writeFileSync(file, Buffer.from((await page.evaluate(() => document.querySelector('vitrine-view canvas').toDataURL('image/png'))).split(',')[1], 'base64'));
  return file;
}

// Lets the page draw up to `n` frames and hold there.
async function runTo(page, n) {
  await page.evaluate((n) => document.querySelector('vitrine-view').holdAt(n), n);
  await page.waitForFunction((n) => document.querySelector('vitrine-view').frames >= n, n, { timeout: 120000 });
}

// The default page's budget: .wasm + .js + .data, gzip-compressed, at most 2 MB.
{
  const sizes = ['vitrine.wasm', 'vitrine.js', 'vitrine.data'].map(
    (f) => zlib.gzipSync(fs.readFileSync(path.join(pageDir, f)), { level: 9 }).length);
  const total = sizes.reduce((a, b) => a + b, 0);
  check(total <= 2 * 1024 * 1024, `the page is ${(total / 1048576).toFixed(2)} MB gzip-compressed (wasm, js, data: ${sizes.map((n) => (n / 1024).toFixed(0)).join(', ')} KiB)`);
}

const server = await serve([['/fixtures/', path.join(work, 'fixtures') + '/'], ['/scenes/', scenes + '/'], ['/', pageDir + '/']]);
const origin = `http://127.0.0.1:${server.address().port}`;
fs.mkdirSync(path.join(work, 'fixtures'), { recursive: true });
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const foreign = [];

async function open(size, query, options = {}) {
  const context = await browser.newContext({ viewport: size, deviceScaleFactor: 1, ...options });
  const page = await context.newPage();
  page.on('request', (r) => {
    if (!r.url().startsWith(origin) && !r.url().startsWith('data:')) foreign.push(r.url());
  });
  page.on('console', (m) => { if (process.env.VITRINE_WEB_VERBOSE) console.log(`  page: ${m.text()}`); });
  await page.goto(`${origin}/?dt=${dt}&hold=1${query || ''}`);
  await page.waitForFunction(() => document.querySelector('vitrine-view').frames >= 1, null, { timeout: 120000 });
  return { page, context };
}

// Two fingers through the browser's touch input, frame by frame as the native script does:
// down in the first frame, `n` moves, up after.
async function twoFingers(page, cdp, startFrame, n, at) {
  for (let k = 0; k <= n + 1; ++k) {
    await runTo(page, startFrame + k);
    const [p, q] = at(Math.min(k, n) / n);
    const type = k === 0 ? 'touchStart' : k <= n ? 'touchMove' : 'touchEnd';
    await cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? [] : [{ x: p[0], y: p[1], id: 1 }, { x: q[0], y: q[1], id: 2 }],
    });
  }
}

async function tap(page, cdp, frame, control) {
  const r = await page.evaluate((c) => document.querySelector('vitrine-view').controlRect(c), control);
  check(r !== null, `${control} is laid out`);
  const x = r.x + r.width / 2, y = r.y + r.height / 2;
  await runTo(page, frame);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await runTo(page, frame + 1);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  return [x, y];
}

try {
  // Desktop: the first frame, then a pinch and a pan as natively.
  {
    const [w, h] = [960, 540];
    const { page, context } = await open({ width: w, height: h }, '', { hasTouch: true });
    const first = await meanDifference(page, nativeFrame('desktop-first', w, h, 1));
    check(first < kSameView, `desktop first frame matches the native one (mean difference ${first.toFixed?.(2) ?? first})`);
    const cdp = await context.newCDPSession(page);
    const c = [w / 2, h / 2];
    // pinch from 100 to 300 px apart in 4 frames from frame 2; pan 120 px right in 4 frames from frame 21
    await twoFingers(page, cdp, 2, 4, (t) => {
      const d = (100 + 200 * t) / 2;
      return [[c[0] - d, c[1]], [c[0] + d, c[1]]];
    });
    await runTo(page, 20);
    const before = await shown(page, 'desktop-pinched');
    const pinchScript = `at ${2 * dt} pinch 50%,50% from 100 to 300 over ${4 * dt}\n`;
    const pinched = await meanDifference(page, nativeFrame('desktop-pinch', w, h, 20, pinchScript));
    check(pinched < kSameView, `a two-finger pinch zooms as natively (mean difference ${pinched.toFixed(2)})`);
    const zoom = await meanDifference(page, nativeFrame('desktop-still', w, h, 20));
    check(zoom > kChanged, `the pinch changed the view (mean difference to no pinch ${zoom.toFixed(2)})`);
    await twoFingers(page, cdp, 21, 4, (t) => {
      const x = c[0] + 120 * t;
      return [[x - 40, c[1]], [x + 40, c[1]]];
    });
    await runTo(page, 30);
    const panScript = pinchScript + `at ${21 * dt} pan 50%,50% -> ${(100 * (c[0] + 120)) / w}%,50% over ${4 * dt} apart 80\n`;
    const panned = await meanDifference(page, nativeFrame('desktop-pan', w, h, 30, panScript));
    check(panned < kSameView, `a two-finger pan shifts the view as natively (mean difference ${panned.toFixed(2)})`);
    const shift = await meanDifference(page, before);
    check(shift > kChanged, `the pan changed the view (mean difference to before it ${shift.toFixed(2)})`);

    // A language chosen through the element's API, then its lang attribute: the texts and the
    // language bar show it as after a tap on its toggle natively (which takes a frame longer).
    let script = panScript;
    let previous = path.join(work, 'desktop-pan.native.png');
    for (const [frame, how, code, toggle] of [[30, 'setLanguage', 'zh', 'Zh'], [34, 'the lang attribute', 'de', 'De']]) {
      await page.evaluate(([how, code]) => {
        const view = document.querySelector('vitrine-view');
        if (how === 'setLanguage') view.setLanguage(code);
        else view.setAttribute('lang', code);
      }, [how, code]);
      await runTo(page, frame + 4);
      const r = await page.evaluate((c) => document.querySelector('vitrine-view').controlRect(c), `Canvas/LangBar/${toggle}`);
      script += `at ${frame * dt} tap ${r.x + r.width / 2},${h - r.y - r.height / 2}\n`;
      const tapped = nativeFrame(`desktop-${code}`, w, h, frame + 4, script);
      const all = await meanDifference(page, tapped);
      check(all < kSameView, `${how} '${code}' shows as a tap on ${toggle} (mean difference ${all.toFixed(2)})`);
      // A toggle lit or not differs by about 100 per channel; the browser's edges by about 1.
      const bar = await meanDifference(page, tapped, await page.evaluate(() => document.querySelector('vitrine-view').controlRect('Canvas/LangBar')));
      const was = await meanDifference(page, previous, await page.evaluate(() => document.querySelector('vitrine-view').controlRect('Canvas/LangBar')));
      check(bar < 3 && was > 20, `and the language bar lights ${toggle} (mean difference ${bar.toFixed(2)}; ${was.toFixed(2)} to the bar before)`);
      previous = tapped;
    }
    await context.close();
  }

  // Phone: touch only; the first frame, then taps on a mode toggle and a language toggle.
  {
    const [w, h] = [360, 640];
    const { page, context } = await open({ width: w, height: h }, '', { hasTouch: true, isMobile: true });
    const first = await meanDifference(page, nativeFrame('phone-first', w, h, 1));
    check(first < kSameView, `phone first frame matches the native one (mean difference ${first.toFixed?.(2) ?? first})`);
    const cdp = await context.newCDPSession(page);
    const [mx, my] = await tap(page, cdp, 2, 'Canvas/ModeBar/Toggle_Exploded');
    const [lx, ly] = await tap(page, cdp, 5, 'Canvas/LangBar/De');
    await runTo(page, 12);
    const lang = await page.evaluate(() => document.querySelector('vitrine-view').language);
    check(lang === 'de', `a tap on DE selects German (language '${lang}')`);
    const script = `at ${2 * dt} tap ${mx},${h - my}\nat ${5 * dt} tap ${lx},${h - ly}\n`;
    const tapped = await meanDifference(page, nativeFrame('phone-taps', w, h, 12, script));
    check(tapped < kSameView, `the mode and language taps show as natively (mean difference ${tapped.toFixed(2)})`);
    const changed = await meanDifference(page, path.join(work, 'phone-first.native.png'));
    check(changed > kChanged, `the taps changed what is shown (mean difference to the first frame ${changed.toFixed(2)})`);

    // The context lost and restored before frame 13: the same world carries on and draws frame 13
    // as natively (the product turns from frame to frame), and taps still work.
    await page.evaluate(() => {
      const canvas = document.querySelector('vitrine-view canvas');
      window.contextEvents = [];
      for (const e of ['webglcontextlost', 'webglcontextrestored'])
        canvas.addEventListener(e, () => window.contextEvents.push(e));
      // A lost context has no extensions: the one taken before the loss restores it.
      window.loseContext = canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await page.waitForFunction(() => window.contextEvents.length === 1, null, { timeout: 30000 });
    await page.evaluate(() => window.loseContext.restoreContext());
    const back = await page.waitForFunction(() => window.contextEvents.length === 2, null, { timeout: 30000 })
      .then(() => true, () => false);
    check(back, 'the browser restores the lost context (the page let it)');
    if (back) {
      await runTo(page, 13);
      const restored = await meanDifference(page, nativeFrame('phone-restored', w, h, 13, script));
      check(restored < kSameView, `after a lost and restored context frame 13 shows as natively (mean difference ${restored.toFixed(2)})`);
      await tap(page, cdp, 14, 'Canvas/LangBar/En');
      await runTo(page, 16);
      const after = await page.evaluate(() => document.querySelector('vitrine-view').language);
      check(after === 'en', `after the restore a tap on EN selects English (language '${after}')`);
      // A restore that cannot read the model again says so in one line.
      await page.evaluate(() => {
        document.querySelector('vitrine-view').module.FS.unlink('/assets/purifier.glb');
        window.loseContext.loseContext();
      });
      await page.waitForFunction(() => window.contextEvents.length === 3, null, { timeout: 30000 });
      await page.evaluate(() => window.loseContext.restoreContext());
      const line = await page.waitForFunction(() => {
        const m = document.querySelector('vitrine-view .vitrine-message');
        return m.style.display !== 'none' && m.textContent;
      }, null, { timeout: 30000 }).then((l) => l.jsonValue(), () => 'none');
      check(line === 'the WebGL context was lost; reload the page to show the presentation again',
        `a restore that fails shows one line: "${line}"`);
    }
    await context.close();
  }

  // Every showroom with view modes, whatever its layout: setMode turns a mode on as a tap on its
  // toggle does natively (the toggle lights, the view changes), and a mode the scene does not have
  // is refused. A tap also stops the showroom's turning, so only the toggle is compared exactly.
  // The showroom's box is large enough for its full layout: in a smaller one its toggles wait
  // behind the menu button.
  for (const [scene, toggle, w, h] of [[null, 'Canvas/ModeBar/Toggle_Exploded', 640, 400], ['modes_showroom.json', 'Canvas/Toggle_Exploded', 480, 320]]) {
    const name = scene ?? 'showroom.json';
    const { page, context } = await open({ width: w, height: h }, scene ? `&scene=scenes/${scene}` : '');
    await runTo(page, 12);
    const r = await page.evaluate((c) => document.querySelector('vitrine-view').controlRect(c), toggle);
    check(r !== null, `${name}: ${toggle} is laid out`);
    const set = await page.evaluate(() => document.querySelector('vitrine-view').setMode('Exploded'));
    check(set === true, `${name}: setMode('Exploded') finds the mode`);
    const unknown = await page.evaluate(() => document.querySelector('vitrine-view').setMode('Sideways'));
    check(unknown === false, `${name}: setMode('Sideways') finds none`);
    await runTo(page, 34);
    // A tap released in frame 12 (the 13th) clicks the toggle where setMode after 12 frames does.
    const script = `at ${11 * dt} tap ${r.x + r.width / 2},${h - r.y - r.height / 2}\n`;
    const tapped = nativeFrame(`modes-${name}`, w, h, 34, script, scene);
    const still = nativeFrame(`modes-${name}-still`, w, h, 34, null, scene);
    const lit = await meanDifference(page, tapped, r);
    const unlit = await meanDifference(page, still, r);
    check(lit < 3 && unlit > 20, `${name}: setMode lights the toggle as a tap on it does (mean difference ${lit.toFixed(2)}; ${unlit.toFixed(2)} to no mode)`);
    const moved = await meanDifference(page, still);
    check(moved > kChanged, `${name}: and it changed the view (mean difference to no mode ${moved.toFixed(2)})`);
    await context.close();
  }

  // A scene that is not there: one line on the page naming the file and the reason.
  {
    const context = await browser.newContext({ viewport: { width: 480, height: 320 } });
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto(`${origin}/?scene=fixtures/missing.json`);
    const line = await page.waitForFunction(() => {
      const m = document.querySelector('vitrine-view .vitrine-message');
      return m && m.style.display !== 'none' && m.textContent;
    }, null, { timeout: 60000 }).then((h) => h.jsonValue());
    check(/^fixtures\/missing\.json: not found \(HTTP 404\)$/.test(line), `a missing scene shows one line: "${line}"`);
    check(errors.some((e) => e.includes('missing.json')), 'and names it in the console');
    await context.close();
  }

  check(foreign.length === 0, `no request leaves the page's origin${foreign.length ? `: ${foreign.join(', ')}` : ''}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(failures ? 1 : 0);
