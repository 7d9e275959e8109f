// Product files in the page, by touch at a phone's size: the purifier's material variants (a tap
// on a variant toggle, setVariant, the variant attribute and page parameter, an unknown name),
// the public saw's product file (the exploded and x-ray modes, a tapped part's name, a
// one-finger orbit), the start options as page parameters against the native viewer's, and a
// product edited on disk while the page watches it through
// scripts/serve.py, the server of scripts/web.sh.
//
// node product.test.mjs --page DIR --native VITRINE --scenes DIR --samples DIR --fixtures DIR --modules NODE_MODULES --work DIR
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { serve } from './server.mjs';

const arg = (name) => process.argv[process.argv.indexOf(`--${name}`) + 1];
const pageDir = path.resolve(arg('page'));
const native = path.resolve(arg('native'));
const scenes = path.resolve(arg('scenes'));
const samples = path.resolve(arg('samples'));
const fixtures = path.resolve(arg('fixtures'));
const work = path.resolve(arg('work'));
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const docs = path.join(root, 'docs/product-files');
const { chromium } = await import(path.join(path.resolve(arg('modules')), 'playwright-core', 'index.mjs'));
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

const dt = 0.03125;
const [w, h] = [390, 844];

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

const server = await serve([['/work/', work + '/'], ['/scenes/', scenes + '/'], ['/', pageDir + '/']]);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});

// A phone-sized page with touch, showing `query`'s presentation from its first frame on; the
// element's error and capture events are kept in window.viewErrors and window.viewCaptures.
async function open(query, at = origin, attributes = {}) {
  const context = await browser.newContext({ viewport: { width: w, height: h }, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const logs = [];
  page.on('console', (m) => {
    logs.push(m.text());
    if (process.env.VITRINE_WEB_VERBOSE) console.log(`  page: ${m.text()}`);
  });
  await page.addInitScript((attributes) => {
    window.viewErrors = [];
    window.viewCaptures = [];
    document.addEventListener('DOMContentLoaded', () => {
      const view = document.querySelector('vitrine-view');
      for (const [k, v] of Object.entries(attributes)) view.setAttribute(k, v);
      view.addEventListener('error', (e) => window.viewErrors.push(e.detail.message));
      view.addEventListener('capture', (e) => window.viewCaptures.push(e.detail.entry));
    });
  }, attributes);
  await page.goto(`${at}/?dt=${dt}&hold=1${query}`);
  await page.waitForFunction(() => document.querySelector('vitrine-view').frames >= 1, null, { timeout: 120000 });
  return { page, context, logs, cdp: await context.newCDPSession(page) };
}

async function runTo(page, n) {
  await page.evaluate((n) => document.querySelector('vitrine-view').holdAt(n), n);
  await page.waitForFunction((n) => document.querySelector('vitrine-view').frames >= n, n, { timeout: 120000 });
}

const frames = (page) => page.evaluate(() => document.querySelector('vitrine-view').frames);
const rectOf = (page, control) => page.evaluate((c) => document.querySelector('vitrine-view').controlRect(c), control);
const textOf = (page, control) =>
  page.evaluate((c) => document.querySelector('vitrine-view').module.ccall('vitrine_control_text', 'string', ['string'], [c]), control);

// One finger down at (x, y) in the next frame and up in the one after.
async function tapAt(page, cdp, x, y) {
  const n = await frames(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await runTo(page, n + 1);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await runTo(page, n + 2);
}

async function tap(page, cdp, control) {
  const r = await rectOf(page, control);
  check(r !== null, `${control} is laid out`);
  if (r) await tapAt(page, cdp, r.x + r.width / 2, r.y + r.height / 2);
}

// Per-pixel statistics of the canvas as shown, computed in the page: the mean colour within a
// rectangle (fractions of the canvas), and the extent of the strongly coloured pixels (the saw's
// parts; the backdrop and the panels are grey) between two heights, with the middle of their
// most solid patch.
async function picture(page, body = [0, 0, 1, 1], band = [0, 1]) {
  return page.evaluate(([body, band]) => {
    const canvas = document.querySelector('vitrine-view canvas');
    const c = new OffscreenCanvas(canvas.width, canvas.height);
    const g = c.getContext('2d');
    g.drawImage(canvas, 0, 0);
    const { data, width, height } = g.getImageData(0, 0, c.width, c.height);
    const at = (x, y) => 4 * (y * width + x);
    const mean = [0, 0, 0];
    const [bx0, by0, bx1, by1] = [body[0] * width, body[1] * height, body[2] * width, body[3] * height].map(Math.round);
    for (let y = by0; y < by1; ++y)
      for (let x = bx0; x < bx1; ++x) for (let k = 0; k < 3; ++k) mean[k] += data[at(x, y) + k];
    for (let k = 0; k < 3; ++k) mean[k] /= (bx1 - bx0) * (by1 - by0);
    const coloured = new Uint8Array(width * height);
    let x0 = width, x1 = -1, y0 = height, y1 = -1, count = 0;
    for (let y = Math.round(band[0] * height); y < Math.round(band[1] * height); ++y)
      for (let x = 0; x < width; ++x) {
        const i = at(x, y);
        const r = data[i], gr = data[i + 1], b = data[i + 2];
        if (Math.max(r, gr, b) - Math.min(r, gr, b) < 70) continue;
        coloured[y * width + x] = 1;
        ++count;
        x0 = Math.min(x0, x), x1 = Math.max(x1, x), y0 = Math.min(y0, y), y1 = Math.max(y1, y);
      }
    let best = 0, spot = null;
    for (let y = 6; y < height - 6; y += 2)
      for (let x = 6; x < width - 6; x += 2) {
        if (!coloured[y * width + x]) continue;
        let n = 0;
        for (let dy = -6; dy <= 6; dy += 2) for (let dx = -6; dx <= 6; dx += 2) n += coloured[(y + dy) * width + x + dx];
        if (n > best) best = n, spot = [x, y];
      }
    // Separate pieces: 8-connected patches of coloured pixels, of 6 pixels or more.
    let pieces = 0;
    const seen = new Uint8Array(width * height), stack = [];
    for (let i = 0; i < coloured.length; ++i) {
      if (!coloured[i] || seen[i]) continue;
      let size = 0;
      seen[i] = 1;
      stack.push(i);
      while (stack.length) {
        const j = stack.pop(), x = j % width, y = (j - x) / width;
        ++size;
        for (let dy = -1; dy <= 1; ++dy)
          for (let dx = -1; dx <= 1; ++dx) {
            const X = x + dx, Y = y + dy, q = Y * width + X;
            if (X < 0 || Y < 0 || X >= width || Y >= height || !coloured[q] || seen[q]) continue;
            seen[q] = 1;
            stack.push(q);
          }
      }
      if (size >= 6) ++pieces;
    }
    const k = canvas.clientWidth / width;
    return { mean, count, pieces, width: (x1 - x0 + 1) * k, height: (y1 - y0 + 1) * k, spot: spot && spot.map((v) => v * k) };
  }, [body, band]);
}

// Mean absolute difference per channel (0-255) between the canvas now and a picture taken
// before (as a data URL), between two heights (fractions of the canvas).
async function snapshot(page) {
  return page.evaluate(() => document.querySelector('vitrine-view canvas').toDataURL('image/png'));
}
async function differenceTo(page, url, band = [0, 1]) {
  return page.evaluate(async ([url, band]) => {
    const canvas = document.querySelector('vitrine-view canvas');
    const img = new Image();
    img.src = url;
    await img.decode();
    const pixels = (source) => {
      const c = new OffscreenCanvas(canvas.width, canvas.height);
      const g = c.getContext('2d');
      g.drawImage(source, 0, 0);
      return g.getImageData(0, 0, c.width, c.height).data;
    };
    const a = pixels(canvas), b = pixels(img);
    const [from, to] = band.map((v) => 4 * canvas.width * Math.round(v * canvas.height));
    let sum = 0;
    for (let i = from; i < to; i += 4) sum += Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]);
    return sum / (((to - from) / 4) * 3);
  }, [url, band]);
}

const save = async (page, name) =>
  fs.writeFileSync(path.join(work, `${name}.png`), Buffer.from((await snapshot(page)).split(',')[1], 'base64'));
const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
const rgb = (c) => `(${c.map((v) => v.toFixed(0)).join(', ')})`;

try {
  // The purifier's housing, below the selling points and above the part panel.
  const housing = [0.4, 0.45, 0.6, 0.72];
  const purifier = '&scene=scenes/products/purifier.json';
  let tapped = [0, 0, 0];
  {
    const { page, context, cdp } = await open(purifier);
    await runTo(page, 2);
    const arctic = (await picture(page, housing)).mean;
    await tap(page, cdp, 'Canvas/VariantBar/Variant2');
    await runTo(page, 8);
    await save(page, 'purifier-graphite');
    const graphite = (tapped = (await picture(page, housing)).mean);
    check(distance(arctic, graphite) > 60 && graphite[0] + graphite[1] + graphite[2] < arctic[0] + arctic[1] + arctic[2],
      `a tap on Graphite (the second variant toggle) darkens the housing: ${rgb(arctic)} -> ${rgb(graphite)}`);
    const found = await page.evaluate(() => document.querySelector('vitrine-view').setVariant('Sage'));
    await runTo(page, 11);
    await save(page, 'purifier-sage');
    const sage = (await picture(page, housing)).mean;
    check(found && distance(sage, graphite) > 30 && sage[1] > sage[0] && sage[1] > sage[2],
      `setVariant('Sage') turns it green: ${rgb(sage)}`);
    await page.evaluate(() => document.querySelector('vitrine-view').setAttribute('variant', 'Arctic'));
    await runTo(page, 14);
    const back = (await picture(page, housing)).mean;
    check(distance(back, arctic) < 12, `the variant attribute 'Arctic' brings the first colour back: ${rgb(back)}`);
    const before = await snapshot(page);
    const unknown = await page.evaluate(() => document.querySelector('vitrine-view').setVariant('Plaid'));
    await runTo(page, 16);
    const errors = await page.evaluate(() => window.viewErrors);
    check(!unknown && errors.length === 1 && /'Plaid'/.test(errors[0]) && /Arctic.*Graphite.*Sage/.test(errors[0]),
      `an unknown variant is one error naming it and the variants offered: ${JSON.stringify(errors)}`);
    const kept = await differenceTo(page, before);
    check(kept < 0.5, `and the picture stays as it was (mean difference ${kept.toFixed(2)})`);
    await context.close();
  }
  {
    const { page, context } = await open(`${purifier}&variant=Graphite`);
    const graphite = (await picture(page, housing)).mean;
    check(distance(graphite, tapped) < 12, `?variant=Graphite starts with the housing a tap made: ${rgb(graphite)}`);
    await context.close();
  }

  // A shot's start state as page parameters, as the native viewer's start options give it: the
  // view, the mode's animation run to its end, the language and the variant.
  {
    const start = [['view', 'Side'], ['mode', 'Exploded'], ['lang', 'de'], ['variant', 'Sage']];
    const { page, context } = await open(`${purifier}${start.map(([k, v]) => `&${k}=${v}`).join('')}`);
    const out = path.join(work, 'start.native.png');
    execFileSync(native, [path.join(scenes, 'products/purifier.json'), '--headless', '--size', `${w}x${h}`, '--dt', String(dt),
      '--frames', '1', '--screenshot', out, ...start.flatMap(([k, v]) => [`--${k}`, v])], { stdio: 'pipe' });
    const url = `data:image/png;base64,${fs.readFileSync(out).toString('base64')}`;
    const same = await differenceTo(page, url);
    const plain = await open(purifier);
    const changed = await differenceTo(plain.page, url);
    check(same < 0.6 && changed > 5, `?${start.map(([k, v]) => `${k}=${v}`).join('&')} starts as the native start options do (mean difference ${same.toFixed(2)}; ${changed.toFixed(2)} without them)`);
    await plain.context.close();
    await context.close();
  }

  // The public saw, a CAD export of unnamed parts, from the product file its tutorial writes.
  const sawModel = path.join(samples, 'ReciprocatingSaw/glTF-Binary/ReciprocatingSaw.glb');
  if (!fs.existsSync(sawModel)) {
    console.log(`skipped: the saw (no ${sawModel})`);
  } else {
    fs.mkdirSync(path.join(work, 'saw'));
    fs.copyFileSync(sawModel, path.join(work, 'saw/ReciprocatingSaw.glb'));
    fs.copyFileSync(path.join(docs, 'ReciprocatingSaw.json'), path.join(work, 'saw/ReciprocatingSaw.json'));
    const { page, context, cdp } = await open('&scene=work/saw/ReciprocatingSaw.json');
    // Between the selling points and the part panel, where the saw is drawn.
    const band = [0.4, 0.77];
    await runTo(page, 2);
    const assembled = await picture(page, undefined, band);
    await save(page, 'saw-default');
    check(assembled.count > 2000 && assembled.spot, `the saw is shown (${assembled.count} coloured pixels, ${assembled.width.toFixed(0)} px wide)`);

    // A part tapped where it is drawn shows its name in the part panel.
    const prompt = await textOf(page, 'Canvas/PartPanel/Info');
    if (assembled.spot) await tapAt(page, cdp, assembled.spot[0], assembled.spot[1]);
    await runTo(page, (await frames(page)) + 3);
    await save(page, 'saw-part');
    const named = (await textOf(page, 'Canvas/PartPanel/Info')).split('\n')[0];
    // Named by the product file, or else by the model's node or mesh name (one word).
    const names = JSON.parse(fs.readFileSync(path.join(docs, 'ReciprocatingSaw.json'), 'utf8')).parts.map((p) => p.name.en);
    check(prompt && named !== prompt && (names.includes(named) || /^\S+$/.test(named)),
      `a tap on the saw at ${assembled.spot?.map((v) => v.toFixed(0))} names the part: '${prompt}' -> '${named}'`);

    // Exploded: the parts pulled apart spread wider than the assembled saw.
    await tap(page, cdp, 'Canvas/ModeBar/Toggle_Exploded');
    await runTo(page, (await frames(page)) + 60);
    await save(page, 'saw-exploded');
    const apart = await picture(page, undefined, band);
    check(apart.pieces > 2 * assembled.pieces,
      `a tap on Exploded pulls the parts apart: ${assembled.pieces} -> ${apart.pieces} separate coloured pieces (${assembled.width.toFixed(0)} -> ${apart.width.toFixed(0)} px wide, as the camera backs off)`);
    const exploded = await snapshot(page);

    // X-ray: the housing turns see-through, over the saw put back together.
    await tap(page, cdp, 'Canvas/ModeBar/Toggle_XRay');
    await runTo(page, (await frames(page)) + 60);
    await save(page, 'saw-xray');
    const xray = await picture(page, undefined, band);
    const fromExploded = await differenceTo(page, exploded);
    check(fromExploded > 1 && xray.count < 0.6 * apart.count,
      `a tap on X-ray turns the parts see-through (mean difference ${fromExploded.toFixed(2)}; ${apart.count} -> ${xray.count} strongly coloured pixels)`);

    // The viewer engaged by those taps, one finger dragged sideways orbits; held still, nothing moves.
    const still = await snapshot(page);
    await runTo(page, (await frames(page)) + 8);
    const rest = await differenceTo(page, still, band);
    let n = await frames(page);
    const [x, y] = [w / 2, h * 0.58];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    for (let k = 1; k <= 6; ++k) {
      await runTo(page, ++n);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: x + 20 * k, y, id: 1 }] });
    }
    await runTo(page, ++n);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await runTo(page, n + 8);
    await save(page, 'saw-orbited');
    const orbited = await differenceTo(page, still, band);
    check(rest < 0.2 && orbited > 1, `a one-finger drag orbits the saw (mean difference ${orbited.toFixed(2)}; ${rest.toFixed(2)} held still)`);
    await context.close();
  }

  // Editing a product while the page watches it, served as scripts/web.sh serves it.
  {
    const folder = path.join(work, 'watched');
    fs.mkdirSync(path.join(folder, 'strings'), { recursive: true });
    fs.copyFileSync(path.join(fixtures, 'assembly.glb'), path.join(folder, 'assembly.glb'));
    const product = JSON.stringify({ model: 'assembly.glb', title: { key: 'title' }, languages: ['en', 'de'], strings: 'strings/Texts.json' });
    const table = (de) => JSON.stringify({ locales: ['en', 'de'], entries: { title: { en: 'Crate', de } } });
    fs.writeFileSync(path.join(folder, 'product.json'), product);
    fs.writeFileSync(path.join(folder, 'strings/Texts.json'), table('Kiste'));
    fs.symlinkSync('/etc/hostname', path.join(folder, 'outside'));
    const child = spawn('/usr/bin/python3', [path.join(root, 'scripts/serve.py'), pageDir, '--port', '0', '--quiet', '--mount', `files=${folder}`],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    try {
      const served = await new Promise((resolve, reject) => {
        child.stdout.on('data', (d) => {
          const m = /serve: (http:\/\/\S+)\//.exec(String(d));
          if (m) resolve(m[1]);
        });
        child.on('exit', (code) => reject(new Error(`serve.py ended (${code})`)));
      });
      // Nothing outside the served folders, by '..' or by a link.
      for (const [asked, status] of [['/files/product.json', 200], ['/files/%2e%2e/watched/product.json', 404],
        ['/files/strings/..%2f..%2fproduct.test.mjs', 404], ['/files/outside', 404]]) {
        const got = await new Promise((resolve) => http.get(`${served}${asked}`, (r) => resolve(r.resume().statusCode)).on('error', () => resolve('none')));
        check(got === status, `the server answers ${asked} with ${got} (expected ${status})`);
      }
      // Still, so that each picture can be compared with the last good one.
      const { page, context, cdp } = await open('&scene=files/product.json&watch', served, { 'auto-rotate': 'false' });
      const asked = [];
      page.on('request', (r) => { if (r.url().startsWith(`${served}/files/`)) asked.push(r.url().slice(served.length)); });
      const statuses = [];
      page.on('response', (r) => { if (r.url().startsWith(`${served}/files/`)) statuses.push(r.status()); });
      const view = (f, a) => page.evaluate(([f, a]) => document.querySelector('vitrine-view')[f](...a), [f, a]);
      await view('setLanguage', ['de']);
      await tap(page, cdp, 'Canvas/ModeBar/Toggle_Exploded');
      await runTo(page, 90);
      const toggle = await rectOf(page, 'Canvas/ModeBar/Toggle_Exploded');
      const lit = (await picture(page, [toggle.x / w, toggle.y / h, (toggle.x + toggle.width) / w, (toggle.y + toggle.height) / h])).mean;
      check(await textOf(page, 'Canvas/Heading') === 'Kiste', 'the watched product shows its table\'s German title');
      check(await view('checkForChanges', []) === false && statuses.every((s) => s === 304),
        `a look with nothing changed costs a header a file (answers ${statuses.join(', ')})`);

      // (The page also looks every second by itself; a look asked for begins after the ask.)
      fs.writeFileSync(path.join(folder, 'strings/Texts.json'), table('Kiste voller Teile'));
      await view('checkForChanges', []);
      await runTo(page, 93);
      const heading = await textOf(page, 'Canvas/Heading');
      const language = await page.evaluate(() => document.querySelector('vitrine-view').language);
      const litAfter = (await picture(page, [toggle.x / w, toggle.y / h, (toggle.x + toggle.width) / w, (toggle.y + toggle.height) / h])).mean;
      check(heading === 'Kiste voller Teile' && language === 'de' && distance(lit, litAfter) < 8,
        `a changed string table is shown at once in the same language and mode: '${heading}' (${language}; the Exploded toggle ${rgb(lit)} -> ${rgb(litAfter)})`);
      // The reload explodes the product afresh: its end is the picture to keep.
      await runTo(page, 200);
      const good = await snapshot(page);
      await save(page, 'watch-good');

      const errors = [];
      page.on('console', (m) => { if (m.type() === 'error' || /\[error\]/.test(m.text())) errors.push(m.text()); });
      fs.writeFileSync(path.join(folder, 'product.json'), product.slice(0, 40));
      await view('checkForChanges', []);
      await runTo(page, 203);
      await save(page, 'watch-broken');
      const foot = (await picture(page, [0, 0.975, 1, 1])).mean;
      const kept = await differenceTo(page, good, [0, 0.9]);
      check(foot[0] > 110 && foot[1] < 70 && kept < 0.1 && errors.some((e) => e.includes('product.json')),
        `a broken product file leaves the last good picture (mean difference ${kept.toFixed(2)}) with its error across the foot ${rgb(foot)}: ${errors[0]}`);
      // Named as the page named it, wherever it is shown or said.
      const bar = await page.evaluate(() => document.querySelector('vitrine-view').module.ccall('vitrine_watch_error', 'string', [], []));
      check(bar.startsWith('files/product.json') && !errors.concat(bar).some((e) => e.includes('/content')),
        `the error names files/product.json, not the viewer's own path: '${bar}'; ${errors.join(' | ')}`);

      // Fixed, with a title from a string table of its own that the page has not fetched yet.
      const more = (de) => JSON.stringify({ locales: ['en', 'de'], entries: { name: { en: 'Box', de } } });
      fs.writeFileSync(path.join(folder, 'strings/More.json'), more('Schachtel'));
      fs.writeFileSync(path.join(folder, 'product.json'),
        JSON.stringify({ ...JSON.parse(product), title: { key: 'name' }, strings: ['strings/Texts.json', 'strings/More.json'] }));
      await view('checkForChanges', []);
      await runTo(page, 300);
      await save(page, 'watch-fixed');
      const fixed = (await picture(page, [0, 0.975, 1, 1])).mean;
      const back = await differenceTo(page, good, [0.06, 0.9]);
      const title = await textOf(page, 'Canvas/Heading');
      check(fixed[0] < fixed[2] + 30 && back < 0.3 && title === 'Schachtel',
        `fixed, the picture is back without the error (foot ${rgb(fixed)}, mean difference ${back.toFixed(2)} to the last good one), titled from the added table: '${title}'`);
      fs.writeFileSync(path.join(folder, 'strings/More.json'), more('Schachtel voller Teile'));
      await view('checkForChanges', []);
      await runTo(page, 303);
      const retitled = await textOf(page, 'Canvas/Heading');
      check(retitled === 'Schachtel voller Teile', `and that table is followed from then on: '${retitled}'`);
      await runTo(page, 400);
      const settled = await differenceTo(page, good, [0.06, 0.9]);
      check(settled < 0.3, `in the same view and mode as before both reloads (mean difference ${settled.toFixed(2)})`);
      // The C key takes the camera as a view entry for the product file, handed to the page.
      await page.keyboard.down('c');
      await runTo(page, 405);
      await page.keyboard.up('c');
      await runTo(page, 406);
      const captures = await page.evaluate(() => window.viewCaptures);
      check(captures.length === 1 && /"yaw"/.test(captures[0]), `the C key hands the page a view entry: ${captures[0]}`);
      const files = ['/files/product.json', '/files/strings/Texts.json', '/files/strings/More.json', '/files/assembly.glb'];
      check(asked.length > 0 && asked.every((u) => files.includes(u)), `only the served files are asked for: ${[...new Set(asked)].join(', ')}`);
      await context.close();
    } finally {
      child.kill();
    }

    // A server that names no validator is not polled: each look would send every file again.
    const { page, context, logs } = await open('&scene=work/watched/product.json&watch');
    const polled = [];
    page.on('request', (r) => { if (r.url().includes('/work/watched/')) polled.push(r.url()); });
    await page.evaluate(() => document.querySelector('vitrine-view').checkForChanges());
    const warning = logs.find((l) => l.includes('no ETag or Last-Modified')) || '(none)';
    check(polled.length === 0 && /product\.json/.test(warning),
      `a server without ETag or Last-Modified is not polled (${polled.length} requests after a look), and the console says so: ${warning}`);
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
  if (!failures && !process.env.VITRINE_KEEP) fs.rmSync(work, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
