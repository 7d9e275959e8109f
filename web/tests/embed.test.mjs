// The element as a shop page embeds it, in Debian's headless chromium: one viewer per element
// however often `src` changes, nothing drawn at rest, a bare model's own presentation, errors a
// person can read, and the page scrolling over the viewer.
//
// node embed.test.mjs --page DIR --fixtures DIR --scenes DIR --modules NODE_MODULES --work DIR
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from './server.mjs';

const arg = (name) => process.argv[process.argv.indexOf(`--${name}`) + 1];
const pageDir = path.resolve(arg('page'));
const work = path.resolve(arg('work'));
const { chromium } = await import(path.join(path.resolve(arg('modules')), 'playwright-core', 'index.mjs'));
fs.rmSync(work, { recursive: true, force: true });
const shop = path.join(work, 'shop');
fs.mkdirSync(shop, { recursive: true });
for (const f of ['box_lid.glb', 'box_long.glb', 'shape.glb', 'sky.hdr'])
  fs.copyFileSync(path.join(arg('fixtures'), f), path.join(shop, f));
fs.writeFileSync(path.join(shop, 'bad.glb'), 'glTF but not really');

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

// Servers that misbehave: a redirect off the origin, a body that stalls, one cut short.
const held = [];
const routes = {
  '/shop/moved.glb': (req, res) => res.writeHead(302, { Location: 'http://example.invalid/moved.glb' }).end(),
  '/shop/stalls.glb': (req, res) => {
    res.writeHead(200, { 'Content-Type': 'model/gltf-binary', 'Content-Length': 1000 });
    res.write('glTF');
    held.push(res);
  },
  // A compressing server: Content-Length counts the gzip bytes, fewer than the model has.
  '/shop/gz/box_long.glb': (req, res) => {
    const body = zlib.gzipSync(fs.readFileSync(path.join(shop, 'box_long.glb')));
    res.writeHead(200, { 'Content-Type': 'model/gltf-binary', 'Content-Encoding': 'gzip', 'Content-Length': body.length });
    res.end(body);
  },
  '/shop/cut.glb': (req, res) => {
    res.writeHead(200, { 'Content-Type': 'model/gltf-binary', 'Content-Length': 1000 });
    res.write('glTF');
    setImmediate(() => res.destroy());
  },
};
const requests = [];
const server = await serve([['/shop/', shop + '/'], ['/showrooms/', path.resolve(arg('scenes')) + '/'],
  ['/', pageDir + '/']], 0, routes);
server.on('request', (req) => requests.push(req.method === 'GET' ? req.url : `${req.method} ${req.url}`));
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const systemInfo = await browser.newBrowserCDPSession();

// A shop page: text above and below the element, which `body` describes.
async function shopPage(body, options = {}) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 1, ...options });
  const page = await context.newPage();
  page.on('console', (m) => { if (process.env.VITRINE_WEB_VERBOSE) console.log(`  page: ${m.text()}`); });
  // Every animation frame the page asks for, by anyone: a viewer that draws asks for one a frame.
  await page.addInitScript(() => {
    window.asked = 0;
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (f) => {
      window.asked++;
      return raf(f);
    };
    window.errors = [];
    window.quits = 0;
    window.progress = [];
    document.addEventListener('progress', (e) => window.progress.push(e.detail), true);
    document.addEventListener('error', (e) => window.errors.push(e.detail && e.detail.message), true);
    document.addEventListener('quit', () => window.quits++, true);
  });
  fs.writeFileSync(path.join(shop, 'page.html'), `<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>body{margin:0;font:16px sans-serif;background:#fff}p{margin:0;padding:16px;height:400px}</style></head>
<body><p id="above">Our kettle</p>${body}<p id="below">Reviews</p>
<script type="module" src="/vitrine-view.js"></script></body></html>`);
  await page.goto(`${origin}/shop/page.html`);
  return { page, context };
}

const view = (page, expr) => page.evaluate(`(() => { const v = document.querySelector('vitrine-view'); return ${expr}; })()`);
const loaded = (page, n = 1) => page.waitForFunction((n) => document.querySelector('vitrine-view').frames >= n, n, { timeout: 120000 });
// Animation frames asked for while the page shows `frames` frames of its own.
async function askedOver(page, frames) {
  return page.evaluate(async (n) => {
    const before = window.asked;
    for (let i = 0; i < n; ++i) await new Promise((r) => setTimeout(r, 16));
    return window.asked - before;
  }, frames);
}

// Renderer and GPU processes: their memory (resident, KiB) and CPU time (s).
async function processes() {
  const { processInfo } = await systemInfo.send('SystemInfo.getProcessInfo');
  let kib = 0, cpu = 0;
  for (const p of processInfo) {
    if (p.type !== 'renderer' && p.type !== 'GPU') continue;
    cpu += p.cpuTime;
    try {
      kib += Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${p.id}/status`, 'utf8'))[1]);
    } catch {
      // gone meanwhile
    }
  }
  return { kib, cpu };
}

async function collected(page) {
  const cdp = await page.context().newCDPSession(page);
  for (let i = 0; i < 3; ++i) await cdp.send('HeapProfiler.collectGarbage');
  await cdp.detach();
  return (await processes()).kib;
}

// The canvas of a page as a data URL and the mean difference between two such pictures.
const picture = (page) => view(page, "v.querySelector('canvas').toDataURL('image/png')");
async function difference(page, a, b) {
  return page.evaluate(async ([a, b]) => {
    const pixels = async (url) => {
      const img = new Image();
      img.src = url;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    if (p.length !== q.length) return 255;
    let sum = 0;
    for (let i = 0; i < p.length; i += 4) sum += Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]);
    return sum / (p.length / 4 * 3);
  }, [a, b]);
}

try {
  // One viewer per element: 20 changes of src, some before the last arrived, leave one viewer
  // showing the last; memory stays where one load put it; removing the element ends it.
  {
    const { page, context } = await shopPage('<vitrine-view src="box_lid.glb" dt="0.03125" hold="3" auto-rotate="false" style="height:300px"></vitrine-view>');
    await loaded(page, 3);
    const one = await collected(page);
    const oneAsked = await askedOver(page, 30);
    const models = ['box_long.glb', 'shape.glb', 'box_lid.glb'];
    await page.evaluate(async (models) => {
      const v = document.querySelector('vitrine-view');
      for (let i = 0; i < 20; ++i) {
        v.setAttribute('src', models[i % 3]);
        // Some changes come while the last is still fetching, some after it started.
        await new Promise((r) => setTimeout(r, [0, 40, 400][i % 3]));
      }
      v.setAttribute('src', 'shape.glb');
    }, models);
    await loaded(page, 3);
    const shownAfter = await picture(page);
    const asked = await askedOver(page, 30);
    check(Math.abs(asked - oneAsked) <= 3, `after 21 src changes one viewer draws (${asked} animation frames asked for in 30 of the page's, ${oneAsked} with one viewer)`);
    const twenty = await collected(page);
    check(twenty <= one * 1.1, `memory after 21 loads is within 10% of after one (${(twenty / 1024).toFixed(0)} MiB against ${(one / 1024).toFixed(0)} MiB)`);
    // The last src wins: the same picture as a page that only ever loaded it.
    const fresh = await shopPage('<vitrine-view src="shape.glb" dt="0.03125" hold="3" auto-rotate="false" style="height:300px"></vitrine-view>');
    await loaded(fresh.page, 3);
    const d = await difference(page, shownAfter, await picture(fresh.page));
    check(d < 0.5, `the last src set is the one shown (mean difference to shape.glb alone ${d.toFixed(2)})`);
    await fresh.context.close();

    // Moved within the page: the same viewer goes on. Removed: it ends and lets its context go.
    const moved = await page.evaluate(() => {
      const v = document.querySelector('vitrine-view');
      const before = v.module;
      document.body.append(v);
      return new Promise((r) => queueMicrotask(() => queueMicrotask(() => r(v.module === before && !!before))));
    });
    check(moved, 'an element moved within the page keeps its viewer');
    const gone = await page.evaluate(async () => {
      const v = document.querySelector('vitrine-view');
      const gl = v.querySelector('canvas').getContext('webgl2');
      v.remove();
      await new Promise((r) => setTimeout(r, 50));
      window.removed = v;
      return { lost: gl.isContextLost(), module: v.module === null };
    });
    const afterRemoval = await askedOver(page, 30);
    check(gone.lost && gone.module && afterRemoval <= 2, `a removed element ends its viewer (context lost: ${gone.lost}, module dropped: ${gone.module}, ${afterRemoval} frames asked for after)`);
    await page.evaluate(() => document.body.append(window.removed));
    await loaded(page, 3);
    check(true, 'put back, it shows its presentation again');
    await context.close();
  }

  // At rest nothing is drawn: a bare model without auto-rotation settles, and input, a resize
  // and the API wake it; idle motion a scene asks for draws on.
  {
    // (box_lid.glb plays its clip, which draws on.)
    const { page, context } = await shopPage('<vitrine-view src="box_long.glb" auto-rotate="false" style="height:300px"></vitrine-view>', { hasTouch: false });
    await loaded(page, 1);
    await page.waitForFunction(() => !document.querySelector('vitrine-view').drawing, null, { timeout: 60000 });
    const frames = await view(page, 'v.frames');
    const asked = await askedOver(page, 30);
    check(asked === 0 && (await view(page, 'v.frames')) === frames, `at rest after ${frames} frames: none drawn or asked for while the page shows 30 (${asked})`);
    await page.locator('vitrine-view').scrollIntoViewIfNeeded();
    const box = await page.locator('vitrine-view').boundingBox();
    const before = await picture(page);
    await page.mouse.move(box.x + 300, box.y + 150);
    await page.mouse.down();
    await page.mouse.move(box.x + 420, box.y + 150, { steps: 6 });
    await page.mouse.up();
    await page.waitForFunction(() => !document.querySelector('vitrine-view').drawing, null, { timeout: 60000 });
    const dragged = await difference(page, before, await picture(page));
    check(dragged > 1, `a drag wakes it and turns the view (mean difference ${dragged.toFixed(2)}), then it rests again`);
    const woken = async (what, act) => {
      const n = await view(page, 'v.frames');
      await page.evaluate(act);
      await page.waitForFunction((n) => document.querySelector('vitrine-view').frames > n, n, { timeout: 30000 }).then(
        () => check(true, `${what} wakes it`), () => check(false, `${what} wakes it`));
      await page.waitForFunction(() => !document.querySelector('vitrine-view').drawing, null, { timeout: 60000 });
    };
    await woken('a resize', () => { document.querySelector('vitrine-view').style.height = '320px'; });
    check((await view(page, "v.querySelector('canvas').height")) === 320, 'and the canvas follows the new size');
    await woken('setLanguage', () => document.querySelector('vitrine-view').setLanguage('de'));
    await context.close();

    const rig = await shopPage('<vitrine-view src="/showrooms/rig_showroom.json" style="height:300px"></vitrine-view>');
    await loaded(rig.page, 1);
    const rigAsked = await askedOver(rig.page, 60);
    check(rigAsked > 20, `a scene with idle motion draws on (${rigAsked} frames asked for in 60 of the page's)`);
    await rig.context.close();
  }

  // Scrolling over the viewer: on a shop page a finger swiping up or down and the wheel scroll the
  // page; sideways, two fingers, after a tap or a click, or with Ctrl held, they are the viewer's.
  // Keys reach it only while it has the focus.
  {
    const settle = (page) => page.waitForFunction(() => !document.querySelector('vitrine-view').drawing, null, { timeout: 60000 });
    const { page, context } = await shopPage('<input id="search"><vitrine-view src="box_long.glb" auto-rotate="false" style="height:600px"></vitrine-view>',
      { hasTouch: true, isMobile: true });
    await loaded(page, 1);
    await page.evaluate(() => window.scrollTo(0, document.querySelector('vitrine-view').offsetTop));
    await settle(page);
    const cdp = await context.newCDPSession(page);
    const swipe = async (from, to) => {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from[0], y: from[1], id: 1 }] });
      for (let k = 1; k <= 8; ++k) {
        const x = from[0] + ((to[0] - from[0]) * k) / 8, y = from[1] + ((to[1] - from[1]) * k) / 8;
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id: 1 }] });
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await settle(page);
    };
    const state = async () => ({ y: await page.evaluate(() => window.scrollY), shown: await picture(page) });
    let was = await state();
    const outcome = async (what, act, scrolls) => {
      await act();
      const now = await state();
      const moved = await difference(page, was.shown, now.shown);
      const scrolled = Math.abs(now.y - was.y);
      check(scrolls ? scrolled > 50 && moved < 0.5 : scrolled === 0 && moved > 1,
        `${what} ${scrolls ? 'scrolls the page' : 'turns the view'} (page scrolled ${scrolled} px, view changed by ${moved.toFixed(2)})`);
      was = now;
    };
    // The page's scrolling, a fling included, has come to a stop.
    const still = () => page.evaluate(async () => {
      for (let last = -1; window.scrollY !== last;) {
        last = window.scrollY;
        await new Promise((r) => setTimeout(r, 300));
      }
    });
    await outcome('a finger swiping up over the viewer', async () => {
      await swipe([400, 450], [400, 200]);
      await still();
    }, true);
    await page.evaluate(() => window.scrollTo(0, document.querySelector('vitrine-view').offsetTop));
    await still();
    await settle(page);
    was = await state();
    await outcome('a finger swiping sideways', () => swipe([250, 300], [450, 300]), false);
    await outcome('after a tap, a finger swiping up', async () => {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 400, y: 300, id: 1 }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await swipe([400, 450], [400, 250]);
    }, false);
    await context.close();

    const desk = await shopPage('<input id="search"><vitrine-view src="box_long.glb" auto-rotate="false" style="height:600px"></vitrine-view>');
    const p = desk.page;
    await loaded(p, 1);
    await p.evaluate(() => window.scrollTo(0, 200));
    await p.waitForFunction(() => !document.querySelector('vitrine-view').drawing, null, { timeout: 60000 });
    const keys = () => view(p, "JSON.parse(v.module.ccall('vitrine_input_state', 'string', [], [])).keys");
    await p.click('#search');
    await p.keyboard.down('KeyW');
    check((await keys()).length === 0, 'keys typed into the page\'s search field do not reach the viewer');
    await p.keyboard.up('KeyW');
    const wheel = async (what, act, scrolls) => {
      const before = { y: await p.evaluate(() => window.scrollY), shown: await picture(p) };
      await p.mouse.move(400, 450);
      await act();
      await p.waitForTimeout(100);
      await p.waitForFunction(() => !document.querySelector('vitrine-view').drawing, null, { timeout: 60000 });
      const y = await p.evaluate(() => window.scrollY);
      const moved = await difference(p, before.shown, await picture(p));
      check(scrolls ? y !== before.y && moved < 0.5 : y === before.y && moved > 1,
        `${what} ${scrolls ? 'scrolls the page' : 'zooms the view'} (page scrolled ${Math.abs(y - before.y)} px, view changed by ${moved.toFixed(2)})`);
    };
    await wheel('the wheel over a viewer not clicked', () => p.mouse.wheel(0, 120), true);
    await wheel('the wheel with Ctrl held', async () => {
      await p.keyboard.down('Control');
      await p.mouse.wheel(0, -300);
      await p.keyboard.up('Control');
    }, false);
    await p.mouse.click(400, 450);
    await wheel('after a click, the wheel', () => p.mouse.wheel(0, -300), false);
    await p.keyboard.down('KeyW');
    const held = await keys();
    check(held.length === 1 && held[0] === 'W', `keys reach the viewer once it has the focus (${JSON.stringify(held)})`);
    await p.keyboard.up('KeyW');
    await desk.context.close();
  }

  // Laid out for the element: the screen UI keeps its size in CSS pixels at any density, in a
  // landscape phone and in a small embed; a shop can keep only the view buttons, or none.
  {
    const sizes = {};
    for (const [name, viewport, box, dpr] of [
      ['a landscape phone', { width: 844, height: 390 }, 'height:390px', 3],
      ['a 480x480 embed', { width: 800, height: 600 }, 'width:480px;height:480px', 2],
    ]) {
      for (const ratio of [1, dpr]) {
        const { page, context } = await shopPage(`<vitrine-view src="box_long.glb" dt="0.03125" hold="2" style="${box}"></vitrine-view>`,
          { viewport, deviceScaleFactor: ratio, hasTouch: true, isMobile: name.includes('phone') });
        await loaded(page, 2);
        const rects = await view(page, "['Canvas/ViewBar/View_Front', 'Canvas/LangBar/De', 'Canvas/Hint'].map((c) => v.controlRect(c))");
        (sizes[name] ||= []).push({ ratio, rects });
        await context.close();
      }
      const [one, dense] = sizes[name];
      const same = one.rects.every((r, i) => r && dense.rects[i] && ['x', 'y', 'width', 'height'].every((k) => Math.abs(r[k] - dense.rects[i][k]) < 1));
      const f = (r) => `${r.width.toFixed(0)}x${r.height.toFixed(0)}`;
      check(same, `in ${name} the controls keep their CSS size at pixel ratio ${dense.ratio} (view button ${f(dense.rects[0])}, language toggle ${f(dense.rects[1])}, hint ${f(dense.rects[2])} CSS px; at 1: ${f(one.rects[0])})`);
    }
    for (const [controls, shown, style] of [['views', ['Canvas/ViewBar'], 'height:300px'], ['none', [], 'height:300px'],
      ['views', ['Canvas/ViewBar'], 'width:320px;height:320px']]) {
      const { page, context } = await shopPage(`<vitrine-view src="box_long.glb" controls="${controls}" style="${style}"></vitrine-view>`);
      await loaded(page, 3);
      const present = await view(page, "['Canvas/ViewBar', 'Canvas/LangBar', 'Canvas/Hint', 'Canvas/MenuButton'].filter((c) => v.controlRect(c))");
      check(JSON.stringify(present) === JSON.stringify(shown), `controls="${controls}" in a box of ${style} shows ${shown.join(', ') || 'none of the screen UI'} (${present.join(', ') || 'nothing'})`);
      await context.close();
    }
  }

  // Behind a compressing server the progress counts the bytes the body brings (the model's own
  // size, more than the Content-Length says), in order and never more than the total it reports.
  {
    const { page, context } = await shopPage('<vitrine-view src="gz/box_long.glb" style="height:300px"></vitrine-view>');
    await loaded(page, 1);
    const events = await page.evaluate(() => window.progress);
    const size = fs.statSync(path.join(shop, 'box_long.glb')).size;
    const gz = zlib.gzipSync(fs.readFileSync(path.join(shop, 'box_long.glb'))).length;
    const over = events.filter((e) => e.loaded > e.total);
    const back = events.filter((e, i) => i > 0 && e.loaded < events[i - 1].loaded);
    const last = events[events.length - 1] || {};
    check(events.length > 1 && !over.length && !back.length && last.loaded >= size && last.loaded === last.total,
      `behind a gzip server progress ends at ${last.loaded} of ${last.total} bytes for a ${size}-byte model sent as ${gz} (${events.length} events, ${over.length} over the total, ${back.length} going back)`);
    await context.close();
  }

  // Small boxes: a landscape phone, a 480x480 and a 320x320 embed, for a bare model and a product
  // file. Every control shown is at least 40 CSS px across; where the full layout does not fit,
  // they wait behind the menu button, and a finger on it opens them at that size and on one of
  // them still works.
  {
    fs.writeFileSync(path.join(shop, 'box.json'), JSON.stringify({ model: 'box_long.glb', title: 'Long box' }));
    const touch = async (page, context, r) => {
      await page.locator('vitrine-view').scrollIntoViewIfNeeded();
      const box = await page.locator('vitrine-view').boundingBox();
      const cdp = await context.newCDPSession(page);
      const frames = await view(page, 'v.frames');
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: box.x + r.x + r.width / 2, y: box.y + r.y + r.height / 2, id: 1 }] });
      await page.waitForFunction((n) => document.querySelector('vitrine-view').frames >= n + 2, frames, { timeout: 30000 });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      const after = await view(page, 'v.frames');
      await page.waitForFunction((n) => document.querySelector('vitrine-view').frames >= n + 2, after, { timeout: 30000 });
      await cdp.detach();
    };
    const views = ['Canvas/ViewBar/View_Front', 'Canvas/ViewBar/View_Side', 'Canvas/ViewBar/View_Top', 'Canvas/ViewBar/View_Detail'];
    for (const [name, viewport, style, mobile] of [
      ['a landscape phone', { width: 844, height: 390 }, 'height:390px', true],
      ['a 480x480 embed', { width: 800, height: 600 }, 'width:480px;height:480px', false],
      ['a 320x320 embed', { width: 800, height: 600 }, 'width:320px;height:320px', false],
    ]) {
      for (const src of ['box_long.glb', 'box.json']) {
        const { page, context } = await shopPage(`<vitrine-view src="${src}" dt="0.03125" style="${style}"></vitrine-view>`,
          { viewport, deviceScaleFactor: 2, hasTouch: true, isMobile: mobile });
        await loaded(page, 2);
        const menu = await view(page, "v.controlRect('Canvas/MenuButton')");
        const side = async () => view(page, `[${views.map((v) => `v.controlRect('${v}')`)}].find((r) => r)`);
        const smallest = async () => view(page, `[${[...views, 'Canvas/LangBar/De', 'Canvas/MenuButton', 'Canvas/ModeBar/Toggle_Exploded']
          .map((c) => `v.controlRect('${c}')`)}].filter((r) => r).reduce((m, r) => Math.min(m, r.width, r.height), 1e9)`);
        const closed = await smallest();
        if (menu) {
          const hidden = !(await side());
          await touch(page, context, menu);
          check(hidden && closed >= 40,
            `in ${name} ${src}'s controls wait behind a ${menu.width.toFixed(0)}x${menu.height.toFixed(0)} CSS px menu button (view buttons hidden: ${hidden})`);
        }
        const target = await view(page, `[${views.slice(1).map((v) => `v.controlRect('${v}')`)}].find((r) => r)`);
        const least = await smallest();
        check(target && least >= 40, `in ${name} ${src}'s controls are at least 40 CSS px across${menu ? ' once the menu is open' : ''} (smallest ${least.toFixed(1)})`);
        if (target) {
          const before = await picture(page);
          await touch(page, context, target);
          // The glide to the view, or the rest after it, whichever comes first.
          const at = await view(page, 'v.frames');
          await page.waitForFunction((n) => { const v = document.querySelector('vitrine-view'); return !v.drawing || v.frames >= n + 40; }, at, { timeout: 60000 });
          const moved = await difference(page, before, await picture(page));
          check(moved > 1, `in ${name} a finger on a view button of ${src} turns the camera (view changed by ${moved.toFixed(2)})`);
        }
        await context.close();
      }
    }
  }

  // A page cannot be quit: a scene's quit button is not shown, and a scene that quits otherwise
  // keeps its last frame and tells the page.
  {
    const scene = JSON.parse(fs.readFileSync(path.join(arg('scenes'), 'orbit_showroom.json'), 'utf8'));
    const canvas = scene.objects.find((o) => o.name === 'Canvas');
    const control = (name, type, wiring, y) => ({
      name,
      components: [
        { type: 'RectTransform', settings: { anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], pivot: [0.5, 0.5], sizeDelta: [200, 80], anchoredPosition: [0, y] } },
        { type: 'Image', settings: { color: [0.8, 0.2, 0.2, 1], raycastTarget: true } },
        { type, settings: { [wiring]: [{ target: 'Scenes', component: 'GameManager', operation: 'QuitGame' }] } },
      ],
    });
    canvas.children.push(control('QuitButton', 'Button', 'onClick', 100), control('QuitToggle', 'Toggle', 'onValueChanged', -100));
    scene.buildScenes = [];
    fs.writeFileSync(path.join(shop, 'quits.json'), JSON.stringify(scene));
    fs.mkdirSync(path.join(shop, 'strings'), { recursive: true });
    fs.copyFileSync(path.join(arg('scenes'), 'strings', 'Orbit.json'), path.join(shop, 'strings', 'Orbit.json'));
    const { page, context } = await shopPage('<vitrine-view src="quits.json" style="height:400px"></vitrine-view>', { hasTouch: true });
    await loaded(page, 2);
    check((await view(page, "v.controlRect('Canvas/QuitButton')")) === null, 'a quit button is not shown in a page');
    const r = await view(page, "v.controlRect('Canvas/QuitToggle')");
    await page.locator('vitrine-view').scrollIntoViewIfNeeded();
    const box = await page.locator('vitrine-view').boundingBox();
    const last = await picture(page);
    // Down in one frame and up in a later one, as a finger does.
    const cdp = await context.newCDPSession(page);
    const [tx, ty] = [box.x + r.x + r.width / 2, box.y + r.y + r.height / 2];
    const frames = await view(page, 'v.frames');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: tx, y: ty, id: 1 }] });
    await page.waitForFunction((n) => document.querySelector('vitrine-view').frames >= n + 2, frames, { timeout: 30000 });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const quit = await page.waitForFunction(() => window.quits === 1, null, { timeout: 30000 }).then(() => true, () => false);
    const after = await picture(page);
    const d = await difference(page, last, after);
    const drawing = await view(page, 'v.drawing');
    check(quit && !drawing && d < 20,
      `a scene that quits fires 'quit' (${quit}), stops drawing (${!drawing}) and keeps its last frame (mean difference to before the tap ${d.toFixed(2)})`);
    await context.close();
  }

  // Errors a person can read: one panel that stands out on a white page, naming the file as the
  // page named it, without the viewer's own paths or command-line hints, for every way a file
  // can fail; an unknown language is an error event that lists the languages there are.
  {
    const long = 'a'.repeat(30000);
    const cases = [
      ['nope.glb', /^nope\.glb: not found \(HTTP 404\)$/],
      ['bad.glb', /^cannot load model bad\.glb: /],
      ['moved.glb', /^moved\.glb: cannot be fetched/],
      ['cut.glb', /^cut\.glb: /],
      ['stalls.glb', /^stalls\.glb: the server sent nothing for 0\.5 s$/],
      ['%E0%A4%A.glb', /^%E0%A4%A\.glb: not a valid file name/],
      [`${long}.glb`, /^a{160}\.\.\.: /],
    ];
    const { page, context } = await shopPage('<vitrine-view timeout="0.5" style="height:300px"></vitrine-view>');
    for (const [src, expected] of cases) {
      const started = await page.evaluate(() => window.errors.length);
      await page.evaluate((src) => document.querySelector('vitrine-view').setAttribute('src', src), src);
      const line = await page.waitForFunction((n) => window.errors.length > n && window.errors[window.errors.length - 1], started, { timeout: 30000 })
        .then((h) => h.jsonValue(), () => '(no error event)');
      const panel = await view(page, "v.querySelector('.vitrine-message').textContent");
      const one = (await page.evaluate(() => window.errors.length)) === started + 1;
      check(expected.test(line) && panel === line && one && !/\/content|--[a-z]/.test(line),
        `${src.slice(0, 24)}${src.length > 24 ? '...' : ''}: one error event and panel "${line.slice(0, 200)}"`);
    }
    check(!requests.some((r) => r.includes('example.invalid')), 'a redirect is not followed');
    // White text on a near-black panel: the contrast ratio on any page.
    const [fg, bg] = await view(page, "(() => { const s = getComputedStyle(v.querySelector('.vitrine-message')); return [s.color, s.backgroundColor]; })()");
    const luminance = (css) => {
      const [r, g, b] = css.match(/[\d.]+/g).slice(0, 3).map(Number).map((c) => {
        c /= 255;
        return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    // The panel is 92% opaque: on white it is a little lighter than its colour.
    const onWhite = bg.replace(/rgba\((\d+), (\d+), (\d+), ([\d.]+)\)/, (m, r, g, b, a) =>
      `rgb(${[r, g, b].map((c) => Math.round(c * a + 255 * (1 - a))).join(',')})`);
    const ratio = (luminance(fg) + 0.05) / (luminance(onWhite) + 0.05);
    check(ratio >= 7, `the message panel's contrast on a white page is ${ratio.toFixed(1)}:1`);

    const handled = await page.evaluate(() => {
      const n = window.errors.length;
      document.querySelector('vitrine-view').fail(undefined);
      return window.errors.length === n + 1 && window.errors[n];
    });
    check(handled === 'the presentation could not start', `fail() takes a throw without a message ("${handled}")`);
    await context.close();

    const lang = await shopPage('<vitrine-view src="box_lid.glb" lang="xx" style="height:300px"></vitrine-view>');
    const said = await lang.page.waitForFunction(() => window.errors.length && window.errors[0], null, { timeout: 60000 })
      .then((h) => h.jsonValue(), () => '(no error event)');
    check(/^no language 'xx' here; there are: (en|de|zh)(, (en|de|zh)){2}$/.test(said), `an unknown lang is an error event: "${said}"`);
    await lang.context.close();

    // A scene's environment image is fetched with it.
    fs.writeFileSync(path.join(shop, 'lit.json'), JSON.stringify({
      objects: [
        { name: 'Main Camera', tag: 'MainCamera', position: [0, 0.5, -3], components: [{ type: 'Camera' }] },
        { name: 'Product', model: 'shape.glb' },
        { name: 'Light', components: [{ type: 'EnvironmentLighting', settings: { image: 'sky.hdr', background: true } }] },
      ],
    }));
    const lit = await shopPage('<vitrine-view src="lit.json" style="height:300px"></vitrine-view>');
    await loaded(lit.page, 1).catch(() => {});
    const litErrors = await lit.page.evaluate(() => window.errors);
    check(litErrors.length === 0 && requests.includes('/shop/sky.hdr'), `a scene's .hdr is fetched and lights it (${litErrors.join('; ') || 'no error'})`);
    await lit.context.close();
  }

  // Files are asked for once: no HEAD before the GET, and what the page carries is not asked of
  // the scene's server. A bare model's embed loads nothing of our sample product; a scene that
  // shows it gets it from beside the page.
  {
    let before = requests.length;
    const bare = await shopPage('<vitrine-view src="box_long.glb" style="height:300px"></vitrine-view>');
    await loaded(bare.page, 1);
    const bareAsked = requests.slice(before);
    check(!bareAsked.some((r) => /purifier/.test(r)), `a bare model's embed asks for no sample assets (${bareAsked.join(', ')})`);
    await bare.context.close();
    before = requests.length;
    const { page, context } = await shopPage('<vitrine-view src="/showrooms/orbit_showroom.json" style="height:300px"></vitrine-view>');
    await loaded(page, 1);
    const asked = requests.slice(before);
    const twice = asked.filter((r, i) => asked.indexOf(r) !== i);
    check(twice.length === 0 && !asked.some((r) => r.startsWith('HEAD') || /^\/showrooms\/.*(purifier\.glb|spinner\.png|outline\.png)/.test(r)) &&
      asked.filter((r) => r === '/assets/purifier.glb').length === 1,
      `a scene's files are asked for once, and what the page carries not of the scene's server (${asked.filter((r) => !r.startsWith('/shop/')).join(', ')})`);
    await context.close();
  }
} finally {
  for (const r of held) r.destroy();
  await browser.close();
  server.close();
}
process.exit(failures ? 1 : 0);
