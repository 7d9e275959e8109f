// The page's input backend, with the same cases as the window's: the browser's own mouse, wheel,
// keyboard and touch input (Playwright's, through the browser's input pipeline, or a page event
// where the pipeline cannot make one) read back from the engine's input layer: buttons, wheel
// direction and units, positions in drawable pixels with y up, key names, touch fingers and their
// ids, a resized page and the device's pixel ratio.
//
// node input.test.mjs --page DIR --modules NODE_MODULES
import path from 'node:path';
import { serve } from './server.mjs';

const arg = (name) => process.argv[process.argv.indexOf(`--${name}`) + 1];
const pageDir = path.resolve(arg('page'));
const { chromium } = await import(path.join(path.resolve(arg('modules')), 'playwright-core', 'index.mjs'));

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

// Where `seen` differs from the expected values `want` (only the fields `want` names; arrays
// element by element), as a list of "path: seen, expected".
function differences(seen, want, at = '') {
  if (want === null || typeof want !== 'object') {
    const same = typeof want === 'number' && typeof seen === 'number' ? Math.abs(seen - want) < 1e-3 : seen === want;
    return same ? [] : [`${at || 'value'}: ${JSON.stringify(seen)}, expected ${JSON.stringify(want)}`];
  }
  if (seen === null || typeof seen !== 'object') return [`${at}: ${JSON.stringify(seen)}, expected ${JSON.stringify(want)}`];
  if (Array.isArray(want) && (!Array.isArray(seen) || seen.length !== want.length))
    return [`${at}: ${JSON.stringify(seen)}, expected ${JSON.stringify(want)}`];
  return Object.keys(want).flatMap((k) => differences(seen[k], want[k], at ? `${at}.${k}` : k));
}

const server = await serve([['/', pageDir + '/']]);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});

async function open(options) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  await page.goto(`${origin}/?dt=0.03125&hold=1`);
  await page.waitForFunction(() => document.querySelector('vitrine-view').frames >= 1, null, { timeout: 120000 });
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp };
}

// Draws one more frame: what the input layer holds per frame (movement, scroll, presses) starts
// again at zero, as after every frame.
async function frame(page) {
  const n = await page.evaluate(() => {
    const view = document.querySelector('vitrine-view');
    view.holdAt(view.frames + 1);
    return view.frames + 1;
  });
  await page.waitForFunction((n) => document.querySelector('vitrine-view').frames >= n, n, { timeout: 60000 });
}

const inputState = (page) =>
  page.evaluate(() => JSON.parse(document.querySelector('vitrine-view').module.ccall('vitrine_input_state', 'string', [], [])));

// A wheel event of the page with the deltas it names. The browser's own wheel input scales its
// deltas down by an emulated pixel ratio, which a real display does not, and makes no lines.
const pageWheel = (page, init) =>
  page.evaluate((init) => {
    const canvas = document.querySelector('vitrine-view canvas');
    canvas.dispatchEvent(new WheelEvent('wheel', { bubbles: true, cancelable: true, clientX: 10, clientY: 10, ...init }));
  }, init);

const touch = (cdp, type, touchPoints = []) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });

// Each case runs its steps in order: actions, `frame` (a new frame), and `expect` (the input
// layer holds these values now). Its last action leaves nothing held for the next case.
async function runCases(env, cases) {
  for (const c of cases) {
    await frame(env.page);
    let failed = [];
    for (const step of c.steps) {
      if (step === frame) await frame(env.page);
      else if (typeof step === 'function') {
        await step(env);
        // The browser delivers some input (a cancelled touch) after the call returns, and always
        // before its next animation frame (the held viewer draws nothing then).
        await env.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
      }
      else failed = failed.concat(differences(await inputState(env.page), step.expect));
    }
    check(failed.length === 0, `${env.name}: ${c.name}${failed.length ? ` (${failed.join('; ')})` : ''}`);
  }
}

// A 400x300 page on a display of density 2: the drawable is 800x600, and a point (x, y) of the
// page is (2x, 600 - 2y) there.
const dense = (x, y) => ({ x: 2 * x, y: 600 - 2 * y });
const up = ({ page }) => Promise.all(['left', 'right', 'middle'].map((button) => page.mouse.up({ button })));

const mouseCases = [
  { name: 'left button', steps: [({ page }) => page.mouse.move(10, 20), ({ page }) => page.mouse.down({ button: 'left' }),
    { expect: { mouse: { left: 1, right: 0, middle: 0, pressed: [1, 0, 0], ...dense(10, 20) } } }, up] },
  { name: 'right button', steps: [({ page }) => page.mouse.down({ button: 'right' }),
    { expect: { mouse: { left: 0, right: 1, middle: 0, pressed: [0, 1, 0] } } }, up] },
  { name: 'middle button', steps: [({ page }) => page.mouse.down({ button: 'middle' }),
    { expect: { mouse: { left: 0, right: 0, middle: 1, pressed: [0, 0, 1] } } }, up] },
  { name: 'a click within one frame', steps: [({ page }) => page.mouse.down({ button: 'right' }), ({ page }) => page.mouse.up({ button: 'right' }),
    { expect: { mouse: { right: 0, pressed: [0, 1, 0], released: [0, 1, 0] } } }] },
  { name: 'a button held over frames, released in the last', steps: [({ page }) => page.mouse.down({ button: 'middle' }), frame, frame,
    ({ page }) => page.mouse.move(30, 40), ({ page }) => page.mouse.up({ button: 'middle' }),
    { expect: { mouse: { middle: 0, pressed: [0, 0, 0], released: [0, 0, 1], ...dense(30, 40) } } }] },
  { name: 'wheel away from the user', steps: [(env) => pageWheel(env.page, { deltaY: -100 }), { expect: { mouse: { scrollX: 0, scrollY: 1 } } }] },
  { name: 'wheel toward the user, two notches', steps: [(env) => pageWheel(env.page, { deltaY: 200 }), { expect: { mouse: { scrollX: 0, scrollY: -2 } } }] },
  { name: 'notches in one frame add up', steps: [(env) => pageWheel(env.page, { deltaY: -100 }), (env) => pageWheel(env.page, { deltaY: -100 }),
    (env) => pageWheel(env.page, { deltaY: -100 }), { expect: { mouse: { scrollY: 3 } } }] },
  { name: 'a wheel that counts in lines, three a notch', steps: [(env) => pageWheel(env.page, { deltaY: -6, deltaMode: 1 /* lines */ }),
    { expect: { mouse: { scrollY: 2 } } }] },
  { name: 'a wheel tilted right', steps: [(env) => pageWheel(env.page, { deltaX: 100 }), { expect: { mouse: { scrollX: 1, scrollY: 0 } } }] },
  { name: 'a trackpad\'s fraction of a notch', steps: [(env) => pageWheel(env.page, { deltaY: -25 }), (env) => pageWheel(env.page, { deltaY: -50 }),
    { expect: { mouse: { scrollY: 0.75 } } }] },
  { name: 'scroll is per frame', steps: [(env) => pageWheel(env.page, { deltaY: -100 }), frame, { expect: { mouse: { scrollY: 0 } } }] },
  { name: 'positions in drawable pixels, y up', steps: [({ page }) => page.mouse.move(0, 0), frame, ({ page }) => page.mouse.move(50, 25),
    { expect: { mouse: { x: 100, y: 550, dx: 100, dy: -50 } } }] },
  { name: 'movements within a frame add up', steps: [({ page }) => page.mouse.move(0, 299), frame,
    ({ page }) => page.mouse.move(10, 290), ({ page }) => page.mouse.move(399, 0),
    { expect: { mouse: { x: 798, y: 600, dx: 798, dy: 598 } } }] },
];

const keyCases = [
  ...[['KeyA', 'A'], ['KeyW', 'W'], ['KeyZ', 'Z'], ['Digit0', '0'], ['Digit1', '1'], ['Digit9', '9'], ['Space', 'Space'],
    ['Enter', 'Enter'], ['Escape', 'Escape'], ['Tab', 'Tab'], ['Backspace', 'Backspace'], ['ShiftLeft', 'LeftShift'],
    ['ShiftRight', 'RightShift'], ['ControlLeft', 'LeftCtrl'], ['ControlRight', 'RightCtrl'], ['AltLeft', 'LeftAlt'],
    ['AltRight', 'RightAlt'], ['ArrowUp', 'Up'], ['ArrowDown', 'Down'], ['ArrowLeft', 'Left'], ['ArrowRight', 'Right'],
    ['F1', 'F1'], ['F12', 'F12']].map(([code, name]) => ({
    name: `key ${code} is ${name}`,
    steps: [({ page }) => page.keyboard.down(code), { expect: { keys: [name] } }, ({ page }) => page.keyboard.up(code)],
  })),
  { name: 'keys without a name are ignored', steps: [({ page }) => page.keyboard.down('Numpad1'), ({ page }) => page.keyboard.down('CapsLock'),
    ({ page }) => page.keyboard.down('Minus'), { expect: { keys: [] } },
    ({ page }) => page.keyboard.up('Numpad1'), ({ page }) => page.keyboard.up('CapsLock'), ({ page }) => page.keyboard.up('Minus')] },
  { name: 'a release', steps: [({ page }) => page.keyboard.down('KeyD'), frame, ({ page }) => page.keyboard.up('KeyD'), { expect: { keys: [] } }] },
  { name: 'a repeat after the release presses nothing', steps: [({ page }) => page.keyboard.down('KeyD'), frame, ({ page }) => page.keyboard.up('KeyD'),
    ({ page }) => page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', { code: 'KeyD', key: 'd', repeat: true }))),
    { expect: { keys: [] } }] },
  { name: 'keys held together', steps: [({ page }) => page.keyboard.down('ShiftLeft'), frame, ({ page }) => page.keyboard.down('KeyW'),
    { expect: { keys: ['W', 'LeftShift'] } }, ({ page }) => page.keyboard.up('KeyW'), ({ page }) => page.keyboard.up('ShiftLeft')] },
];

// Fingers 3 and 7 of the browser (a touch event of the browser's own input lists the points it
// ends; one without points ends them all); the input layer numbers them from 0, the smallest free first.
const fingerCases = (at) => [
  { name: 'two fingers down', steps: [({ cdp }) => touch(cdp, 'touchStart', [{ x: 100, y: 150, id: 3 }, { x: 300, y: 75, id: 7 }]),
    { expect: { touches: [{ id: 0, phase: 'Began', ...at(100, 150) }, { id: 1, phase: 'Began', ...at(300, 75) }] } },
    ({ cdp }) => touch(cdp, 'touchEnd')] },
  { name: 'a finger moving and one resting', steps: [({ cdp }) => touch(cdp, 'touchStart', [{ x: 100, y: 150, id: 3 }, { x: 300, y: 75, id: 7 }]),
    frame, ({ cdp }) => touch(cdp, 'touchMove', [{ x: 100, y: 150, id: 3 }, { x: 320, y: 100, id: 7 }]),
    { expect: { touches: [{ id: 0, phase: 'Stationary', ...at(100, 150) }, { id: 1, phase: 'Moved', ...at(320, 100),
      dx: at(320, 100).x - at(300, 75).x, dy: at(320, 100).y - at(300, 75).y }] } },
    ({ cdp }) => touch(cdp, 'touchEnd')] },
  { name: 'a lifted finger ends, and its id is the next finger\'s', steps: [
    ({ cdp }) => touch(cdp, 'touchStart', [{ x: 100, y: 150, id: 3 }, { x: 300, y: 75, id: 7 }]), frame,
    ({ cdp }) => touch(cdp, 'touchEnd', [{ x: 100, y: 150, id: 3 }]), frame,
    ({ cdp }) => touch(cdp, 'touchStart', [{ x: 200, y: 150, id: 12 }]),
    { expect: { touches: [{ id: 1, phase: 'Stationary' }, { id: 0, phase: 'Began', ...at(200, 150) }] } },
    ({ cdp }) => touch(cdp, 'touchEnd')] },
  { name: 'a lift is seen ended in its frame', steps: [({ cdp }) => touch(cdp, 'touchStart', [{ x: 200, y: 150, id: 3 }]), frame,
    ({ cdp }) => touch(cdp, 'touchEnd'), { expect: { touches: [{ id: 0, phase: 'Ended' }] } }] },
  { name: 'a cancelled touch', steps: [({ cdp }) => touch(cdp, 'touchStart', [{ x: 200, y: 150, id: 3 }]), frame,
    ({ cdp }) => touch(cdp, 'touchCancel'), { expect: { touches: [{ id: 0, phase: 'Canceled' }] } }] },
];

try {
  {
    // A desktop (its pointer hovers) at density 2; the browser's touch input reaches it as well.
    const env = { name: 'desktop at density 2', ...(await open({ viewport: { width: 400, height: 300 }, deviceScaleFactor: 2 })) };
    check((await inputState(env.page)).mouse !== null, `${env.name}: a page with a pointer that hovers has a mouse`);
    const tapMakesNoMouse = { name: 'the mouse a touch screen makes up is not a second pointer', steps: [
      ({ page }) => page.mouse.move(10, 10), frame, ({ cdp }) => touch(cdp, 'touchStart', [{ x: 200, y: 150, id: 3 }]),
      ({ cdp }) => touch(cdp, 'touchEnd'), { expect: { mouse: { ...dense(10, 10), left: 0, pressed: [0, 0, 0], released: [0, 0, 0] } } }] };
    await runCases(env, [...mouseCases, ...keyCases, ...fingerCases(dense), tapMakesNoMouse]);
    // The page resized: the drawable follows from the next frame and the pointer lands on it.
    await env.page.setViewportSize({ width: 300, height: 200 });
    await runCases(env, [{ name: 'a resized page', steps: [frame, ({ page }) => page.mouse.move(30, 40), { expect: { mouse: { x: 60, y: 320 } } }] }]);
    await env.context.close();
  }
  {
    // A desktop at density 1: positions are the page's, and the browser's own wheel steps.
    const env = { name: 'desktop at density 1', ...(await open({ viewport: { width: 400, height: 300 }, deviceScaleFactor: 1 })) };
    await runCases(env, [
      { name: 'positions in drawable pixels, y up', steps: [({ page }) => page.mouse.move(50, 25), { expect: { mouse: { x: 50, y: 275 } } }] },
      { name: 'the browser\'s wheel away from the user', steps: [({ page }) => page.mouse.wheel(0, -100), { expect: { mouse: { scrollX: 0, scrollY: 1 } } }] },
      { name: 'the browser\'s wheel toward the user and right', steps: [({ page }) => page.mouse.wheel(100, 200), { expect: { mouse: { scrollX: 1, scrollY: -2 } } }] },
    ]);
    // On a shop page: the element 300x200 at (50, 40), and the page around it.
    await env.page.evaluate(() => Object.assign(document.querySelector('vitrine-view').style,
      { position: 'absolute', left: '50px', top: '40px', width: '300px', height: '200px' }));
    await frame(env.page);
    await runCases(env, [
      { name: 'an offset canvas: a click lands where it is pressed', steps: [({ page }) => page.mouse.move(60, 50),
        ({ page }) => page.mouse.down(), ({ page }) => page.mouse.up(), { expect: { mouse: { x: 10, y: 190, pressed: [1, 0, 0], released: [1, 0, 0] } } }] },
      { name: 'a drag that leaves the canvas goes on, and ends where the button comes up', steps: [({ page }) => page.mouse.move(150, 140),
        ({ page }) => page.mouse.down(), frame, ({ page }) => page.mouse.move(20, 20), { expect: { mouse: { left: 1, x: -30, y: 220 } } },
        ({ page }) => page.mouse.up(), { expect: { mouse: { left: 0, released: [1, 0, 0], x: -30, y: 220 } } }] },
      { name: 'the pointer elsewhere on the page is not the canvas\'s', steps: [({ page }) => page.mouse.move(100, 100), frame,
        ({ page }) => page.mouse.move(10, 10), ({ page }) => page.mouse.down(), ({ page }) => page.mouse.up(),
        { expect: { mouse: { x: 50, y: 140, pressed: [0, 0, 0], released: [0, 0, 0] } } }] },
    ]);
    await env.context.close();
  }
  {
    // A phone: density 1, and no mouse, since its pointer cannot hover.
    const env = { name: 'phone', ...(await open({ viewport: { width: 400, height: 300 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true })) };
    check((await inputState(env.page)).mouse === null, `${env.name}: a device whose pointer cannot hover has no mouse`);
    await runCases(env, fingerCases((x, y) => ({ x, y: 300 - y })));
    await env.context.close();
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(failures ? 1 : 0);
