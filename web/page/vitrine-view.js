// <vitrine-view src="scenes/showroom.json" lang="en"></vitrine-view>
//
// Shows a vitrine presentation: the packed default showroom, or a scene file or glTF model on
// the page's own origin, fetched with the files it names. One viewer at a time per element: a new
// `src` ends the one before (its loop, listeners, GL context and memory) before the next starts,
// and the last `src` set is the one shown, whatever order the files arrive in; a removed element
// ends its viewer. Nothing is drawn while nothing moves.
// Attributes: src, lang, variant (a material variant), controls ("all", "views": only the view buttons, "none": none of the
// screen UI; the page drives the viewer through the API), auto-rotate ("false": the
// presentation never turns by itself),
// page-scroll ("auto": on a page that scrolls, a one-finger vertical swipe and the wheel scroll the
// page until the viewer is engaged by a tap or a click, and the wheel zooms with Ctrl, Alt or
// Meta held, and keys reach it while it has the focus; "none": the viewer takes every gesture and
// key, as on a page of its own), timeout (seconds a
// file may stall, default 30), dt (a fixed frame time, for tests), hold (stop after that many
// frames, for tests), watch (present: the files of `src` are asked for every second, cheaply,
// by their ETag or date, and a changed one is shown at once in the same view, language and
// mode; a broken one leaves the last good picture with the error over it; the server must name
// ETag or Last-Modified, as scripts/web.sh's does). Methods: load(src), setMode(name),
// setVariant(name), setLanguage(code), checkForChanges() (with watch: looks now).
// Events: progress (detail.loaded, detail.total, detail.lengthComputable), loaded, error (detail.message), capture
// (detail.entry: the camera as a view entry of a product file, taken by the C key; also put on
// the clipboard), quit.

const base = new URL('.', import.meta.url);
let instances = 0;

// Names as people see them: as the page gave them, cut as the native viewer cuts them.
function shown(name) {
  const s = String(name).replace(/[\u0000-\u001f\u007f]/g, '?');
  return s.length > 160 ? `${s.slice(0, 160)}...` : s;
}

// The message of anything thrown.
function messageOf(e) {
  if (e instanceof Error) return e.message || e.name || String(e);
  if (typeof e === 'string') return e;
  try {
    return e === undefined || e === null ? '' : String(e);
  } catch {
    return '';
  }
}

// A fetch that does not follow redirects (a redirect could lead off the origin), gives up when the
// server stalls for `stallMs` and names the file in every failure. `onProgress` hears the bytes
// received so far and the expected total (0: not known, as behind a compressing server, where
// the header counts other bytes than the body has). `validators`, if given, takes the response's
// ETag and Last-Modified, for asking later whether the file changed.
async function fetchFile(url, name, { signal, stallMs = 30000, onProgress = () => {}, validators = null } = {}) {
  const controller = new AbortController();
  const abort = () => controller.abort();
  if (signal) {
    if (signal.aborted) abort();
    signal.addEventListener('abort', abort, { once: true });
  }
  let stalled = false;
  let timer = 0;
  const arm = () => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      stalled = true;
      controller.abort();
    }, stallMs);
  };
  const why = (e) => {
    if (stalled) return new Error(`${shown(name)}: the server sent nothing for ${+(stallMs / 1000).toFixed(1)} s`);
    if (signal && signal.aborted) return Object.assign(new Error('superseded'), { superseded: true });
    return new Error(`${shown(name)}: cannot be fetched (${messageOf(e) || 'network error'})`);
  };
  try {
    arm();
    let response;
    try {
      response = await fetch(url, { credentials: 'same-origin', redirect: 'error', signal: controller.signal });
    } catch (e) {
      throw why(e);
    }
    if (response.url && new URL(response.url).origin !== location.origin)
      throw new Error(`${shown(name)}: not on this page's origin`);
    if (response.status === 404) throw Object.assign(new Error(`${shown(name)}: not found (HTTP 404)`), { missing: true });
    if (!response.ok) throw new Error(`${shown(name)}: the server answered HTTP ${response.status}`);
    if (validators) Object.assign(validators, { etag: response.headers.get('etag'), modified: response.headers.get('last-modified') });
    const encoded = (response.headers.get('content-encoding') || 'identity') !== 'identity';
    const total = encoded ? 0 : Number(response.headers.get('content-length')) || 0;
    const reader = response.body.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      let part;
      try {
        arm();
        part = await reader.read();
      } catch (e) {
        throw why(e);
      }
      if (part.done) break;
      chunks.push(part.value);
      size += part.value.length;
      onProgress(size, total);
    }
    if (total && size < total) throw new Error(`${shown(name)}: the download ended early (${size} of ${total} bytes)`);
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const c of chunks) {
      bytes.set(c, at);
      at += c.length;
    }
    return bytes;
  } finally {
    clearTimeout(timer);
    if (signal) signal.removeEventListener('abort', abort);
  }
}

// The viewer's code and packed data start loading when this module is evaluated, all at once:
// the WebAssembly compiles while it streams in, beside the data and the glue code, instead of
// after the element has asked for the glue code and the glue code for the rest. Each element
// then makes viewers of its own from them.
const runtime = (() => {
  const url = (name) => new URL(name, base);
  const progress = { loaded: 0, total: 0, listeners: new Set() };
  const wasm = fetch(url('vitrine.wasm'), { credentials: 'same-origin', redirect: 'error' })
    .then((r) => {
      if (!r.ok) throw new Error(`vitrine.wasm: not found (HTTP ${r.status})`);
      // Compiled as it streams in where the server names it application/wasm.
      return /^application\/wasm\b/.test(r.headers.get('content-type') || '')
        ? WebAssembly.compileStreaming(r)
        : r.arrayBuffer().then((b) => WebAssembly.compile(b));
    }, (e) => {
      throw new Error(`vitrine.wasm: cannot be fetched (${messageOf(e) || 'network error'})`);
    });
  const data = fetchFile(url('vitrine.data'), 'vitrine.data', {
    onProgress: (n, total) => {
      progress.loaded = n;
      progress.total = total;
      for (const l of progress.listeners) l(n, total);
    },
  });
  const glue = import(url('vitrine.js').href);
  for (const p of [wasm, data, glue]) p.catch(() => {}); // reported when an element starts
  return { wasm, data, glue, progress };
})();

// The string tables a scene's texts point at (`"table": "X"` reads strings/X.json).
function stringTables(bytes) {
  const tables = new Set();
  const walk = (v, key) => {
    if (typeof v === 'string') {
      if (key === 'table') tables.add(`strings/${v}.json`);
    } else if (Array.isArray(v)) {
      v.forEach((x) => walk(x, key));
    } else if (v && typeof v === 'object') {
      for (const [k, x] of Object.entries(v)) walk(x, k);
    }
  };
  try {
    walk(JSON.parse(new TextDecoder().decode(bytes)), '');
  } catch {
    // malformed: the viewer reports it
  }
  return [...tables];
}

// The packed fonts hold only the characters of the packed texts; a scene that needs more gets
// the full font (CJK from the second, everything else from the first).
const fonts = [
  { packed: '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', file: 'fonts/DejaVuSans.ttf', cjk: false },
  { packed: '/usr/share/fonts/truetype/wqy/wqy-microhei.ttc', file: 'fonts/wqy-microhei.ttc', cjk: true },
];

function jsonStrings(value, out) {
  if (typeof value === 'string') out.push(value);
  else if (Array.isArray(value)) value.forEach((v) => jsonStrings(v, out));
  else if (value && typeof value === 'object')
    for (const [k, v] of Object.entries(value)) {
      out.push(k);
      jsonStrings(v, out);
    }
  return out;
}

// The buffers and images a .gltf names by relative path.
function gltfDependencies(gltf) {
  const uris = [...(gltf.buffers || []), ...(gltf.images || [])].map((b) => b.uri);
  return uris.filter((u) => typeof u === 'string' && !u.startsWith('data:'));
}

function decodedName(name) {
  try {
    return decodeURIComponent(name);
  } catch {
    throw new Error(`${shown(name)}: not a valid file name (a '%' that starts no escape)`);
  }
}

// A path inside the folder of `root` (same origin, no way out of it), or an error.
function confine(root, name) {
  const folder = new URL('.', root);
  const url = new URL(name, root);
  if (url.origin !== location.origin) throw new Error(`${shown(name)}: not on this page's origin`);
  if (!url.pathname.startsWith(folder.pathname) || /(^|\/)\.\.(\/|$)/.test(decodedName(name)))
    throw new Error(`${shown(name)}: outside the scene's folder`);
  return { url, relative: decodedName(url.pathname.slice(folder.pathname.length)) };
}

// The sample product lies beside the page (assets/) rather than in the packed data: fetched only
// where it is shown, into the viewer's assets.
const pageAssets = new Set(['purifier.glb']);

// What the packed assets hold (models, sprites): a file a scene names that is packed is taken
// from there, as the native viewer looks there for what is not beside the scene. String tables
// are the scene's own.
function packedName(module, name) {
  try {
    return module.FS.analyzePath(`/assets/${name}`).exists;
  } catch {
    return false;
  }
}

class VitrineView extends HTMLElement {
  static get observedAttributes() {
    return ['src', 'lang', 'variant'];
  }

  attributeChangedCallback(name, before, after) {
    if (!this.canvas || before === after || !this.isConnected) return;
    if (name === 'src') this.load(after || '');
    else if (name === 'lang' && after) this.setLanguage(after);
    else if (name === 'variant' && after) this.setVariant(after);
  }

  constructor() {
    super();
    this.module = null;
    this.lastError = '';
    this.generation = 0; // counts loads: a load that is no longer the last one gives up
    this.controller = null;
  }

  connectedCallback() {
    if (!this.canvas) {
      this.style.display ||= 'block';
      this.style.position = 'relative';
      this.canvas = this.freshCanvas();
      this.bar = document.createElement('div');
      this.bar.className = 'vitrine-progress';
      this.bar.style.cssText =
        'position:absolute;left:0;bottom:0;height:4px;width:0;background:#4aa3ff;transition:width .1s';
      this.message = document.createElement('div');
      this.message.className = 'vitrine-message';
      this.message.setAttribute('role', 'alert');
      // Legible on any page and over any frame: light text on a dark panel of its own.
      this.message.style.cssText =
        'position:absolute;left:50%;top:50%;transform:translate(-50%,-50%);max-width:calc(100% - 32px);' +
        'box-sizing:border-box;padding:12px 16px;border-radius:8px;background:rgba(20,22,26,.92);color:#fff;' +
        'font:15px/1.4 system-ui,sans-serif;text-align:center;overflow-wrap:anywhere;display:none';
      this.append(this.canvas, this.bar, this.message);
      this.resize = new ResizeObserver(() => this.call('vitrine_wake'));
      // Ahead of the viewer's own listeners on the canvas: what the page keeps for itself.
      for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
        this.addEventListener(type, (e) => this.gateTouch(e), { capture: true, passive: true });
      this.addEventListener('wheel', (e) => this.gateWheel(e), { capture: true, passive: true });
      this.addEventListener('mousedown', () => this.engage(), { capture: true });
    }
    this.resize.observe(this);
    // Moved within the page (removed and put back in one task): the presentation goes on.
    if (this.module || this.loading) return;
    this.load(this.getAttribute('src') || '');
  }

  disconnectedCallback() {
    this.resize.disconnect();
    queueMicrotask(() => {
      if (this.isConnected) return;
      ++this.generation;
      if (this.controller) this.controller.abort();
      this.loading = false;
      this.stop();
    });
  }

  freshCanvas() {
    const canvas = document.createElement('canvas');
    canvas.id = `vitrine-canvas-${++instances}`;
    // Focusable, for the keys: they reach the viewer only while it has the focus.
    canvas.tabIndex = 0;
    canvas.style.cssText = 'width:100%;height:100%;display:block;outline:none';
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    const follow = () => {
      // Engaged, or on a page of its own, one finger orbits whichever way it moves; otherwise a
      // vertical swipe is the page's.
      canvas.style.touchAction = this.takesAll() || document.activeElement === canvas ? 'none' : 'pan-y';
    };
    canvas.addEventListener('focus', follow);
    canvas.addEventListener('blur', follow);
    follow();
    return canvas;
  }

  takesAll() {
    return this.getAttribute('page-scroll') === 'none';
  }

  get engaged() {
    return document.activeElement === this.canvas;
  }

  focus(options) {
    this.canvas ? this.canvas.focus(options) : super.focus(options);
  }

  // A tap or a click on the viewer engages it: from then on it takes the wheel and every swipe.
  engage() {
    if (!this.engaged) this.canvas.focus({ preventScroll: true });
  }

  // One finger on a page that scrolls: held back from the viewer until it shows where it goes. Up
  // or down, it scrolls the page (and the viewer never saw it move); sideways, the viewer has it;
  // lifted where it landed, it was a tap, which engages the viewer. A second finger is the
  // viewer's.
  gateTouch(e) {
    if (this.replaying || this.takesAll() || this.engaged) return;
    const g = (this.gesture ||= { state: 'idle' });
    if (e.type === 'touchstart') {
      if (g.state === 'page') e.stopPropagation();
      else if (e.touches.length === 1) Object.assign(g, { state: 'undecided', x: e.touches[0].clientX, y: e.touches[0].clientY, touch: e.touches[0] });
      else g.state = 'viewer';
      return;
    }
    const lifted = e.touches.length === 0;
    if (g.state === 'page') {
      e.stopPropagation();
    } else if (g.state === 'undecided') {
      if (e.type === 'touchmove') {
        e.stopPropagation();
        const t = e.touches[0];
        const dx = t.clientX - g.x, dy = t.clientY - g.y;
        if (Math.hypot(dx, dy) >= 8) {
          g.state = Math.abs(dy) > Math.abs(dx) ? 'page' : 'viewer';
          if (g.state === 'page') this.cancelTouch(g.touch);
        }
      } else if (e.type === 'touchend' && lifted) {
        this.engage();
      }
    }
    if (lifted) g.state = 'idle';
  }

  // The finger the viewer saw land goes to the page: the viewer hears it cancelled.
  cancelTouch(touch) {
    const t = new Touch({ identifier: touch.identifier, target: this.canvas, clientX: touch.clientX, clientY: touch.clientY,
      screenX: touch.screenX, screenY: touch.screenY, pageX: touch.pageX, pageY: touch.pageY });
    this.replaying = true;
    try {
      this.canvas.dispatchEvent(new TouchEvent('touchcancel', { bubbles: true, cancelable: false, touches: [], targetTouches: [], changedTouches: [t] }));
    } finally {
      this.replaying = false;
    }
  }

  // The wheel zooms an engaged viewer, or with Ctrl, Alt or Meta held (as a trackpad's pinch
  // comes); otherwise it scrolls the page.
  gateWheel(e) {
    if (this.takesAll() || this.engaged || e.ctrlKey || e.altKey || e.metaKey) return;
    e.stopPropagation();
  }

  call(name, returns = null, types = [], args = []) {
    return this.module ? this.module.ccall(name, returns, types, args) : undefined;
  }

  // Loads a scene file or a model on this origin (empty: the packed showroom). The presentation
  // starts afresh; the viewer before it is ended first.
  async load(src) {
    const generation = ++this.generation;
    if (this.controller) this.controller.abort();
    const controller = (this.controller = new AbortController());
    this.stop();
    this.loading = true;
    this.lastError = '';
    this.contentFolder = undefined;
    this.served = [];
    this.message.style.display = 'none';
    this.progress(0, 1);
    try {
      // The file named comes in beside the viewer's code and data; what it names after, but for
      // what the packed data holds.
      const main = src ? this.fetchMain(src, controller.signal) : null;
      if (main) main.catch(() => {});
      const module = await this.makeModule();
      if (generation !== this.generation) return;
      this.module = module;
      const files = src ? await this.fetchContent(await main, controller.signal) : null;
      // The packed showroom shows the sample product.
      if (!src) await this.fetchPageAsset('purifier.glb', { signal: controller.signal, stallMs: this.stallMs() });
      if (generation !== this.generation) return;
      this.run(module, files);
    } catch (e) {
      if (generation === this.generation && !(e && e.superseded)) this.fail(e);
    } finally {
      if (generation === this.generation) this.loading = false;
    }
  }

  setMode(name) {
    return this.call('vitrine_set_mode', 'number', ['string'], [name]) === 1;
  }

  setVariant(name) {
    return this.call('vitrine_set_variant', 'number', ['string'], [name]) === 1;
  }

  setLanguage(code) {
    this.call('vitrine_set_language', null, ['string'], [code]);
  }

  get language() {
    return this.module ? this.call('vitrine_language', 'string') : '';
  }

  // Where the UI element at a scene path is laid out, in CSS pixels of the element, or null.
  controlRect(path) {
    const r = this.module ? this.call('vitrine_control_rect', 'string', ['string'], [path]) : '';
    if (!r) return null;
    const [x, y, width, height] = r.split(' ').map(Number);
    return { x, y, width, height };
  }

  // Draws until `frames` frames have been shown, then holds (-1 runs on): for stepping in tests.
  holdAt(frames) {
    this.call('vitrine_hold_at', null, ['number'], [frames]);
  }

  get frames() {
    return this.module ? this.call('vitrine_frames', 'number') : 0;
  }

  // Whether the viewer is drawing frames (false at rest, held, or with no viewer).
  get drawing() {
    return this.module ? this.call('vitrine_drawing', 'number') === 1 : false;
  }

  log(line) {
    line = this.named(line);
    console.log(line);
    if (line.startsWith('[error]') && !this.lastError) this.lastError = line;
  }

  // Ends the running viewer, if any: its loop, timers and listeners stop, its GL context is let
  // go at once, and the module (its memory) is dropped.
  stop() {
    clearTimeout(this.watchTimer);
    this.watching = false;
    const module = this.module;
    this.module = null;
    if (!module) return;
    try {
      module.ccall('vitrine_shutdown', null, [], []);
    } catch (e) {
      console.warn(`vitrine: ending the viewer: ${messageOf(e)}`);
    }
    if (this.contextMade) {
      const gl = this.canvas.getContext('webgl2');
      if (gl) gl.getExtension('WEBGL_lose_context')?.loseContext();
    }
    this.contextMade = false;
    // A fresh canvas for the next viewer: the old context belongs to the old module.
    const old = this.canvas;
    const focused = document.activeElement === old;
    this.canvas = this.freshCanvas();
    old.replaceWith(this.canvas);
    if (focused) this.canvas.focus({ preventScroll: true });
  }

  // `loaded` counts the bytes received (as the body reads, decoded); `total` the bytes expected,
  // never fewer than those received: behind a compressing server the expected size is not known
  // (Content-Length counts the compressed bytes), so it is what has come so far and
  // lengthComputable is false.
  progress(loaded, total) {
    const lengthComputable = total > 0;
    total = Math.max(total, loaded);
    this.received = loaded;
    this.bar.style.width = `${lengthComputable ? Math.min(100, (100 * loaded) / total) : 0}%`;
    this.bar.style.display = lengthComputable && loaded >= total ? 'none' : 'block';
    this.dispatchEvent(new CustomEvent('progress', { detail: { loaded, total, lengthComputable } }));
  }

  // One readable line: the file as the page named it, no paths inside the viewer, no command-line
  // hints.
  fail(error) {
    let line = this.named(messageOf(error).replace(/^\[error\]\s*/, '')) || 'the presentation could not start';
    line = line.replace(/\s*\([^()]*--[a-z][a-z-]*[^()]*\)/g, '');
    console.error(`vitrine: ${line}`);
    this.message.textContent = line;
    this.message.style.display = 'block';
    this.bar.style.display = 'none';
    this.dispatchEvent(new CustomEvent('error', { detail: { message: line } }));
  }

  // What the viewer says of /content/... it says of the folder the page named.
  named(line) {
    const folder = this.contentFolder;
    if (folder === undefined) return line;
    return line.replace(/\/content(\/|\b)/g, (m, slash) => (slash ? folder : folder.replace(/\/$/, '') || '.'));
  }

  stallMs() {
    const s = Number(this.getAttribute('timeout'));
    return s > 0 ? s * 1000 : 30000;
  }

  // The file named by `src`: its address, its name in the viewer's files and its bytes.
  async fetchMain(src, signal) {
    let root;
    try {
      root = new URL(src, location.href);
    } catch {
      throw new Error(`${shown(src)}: not a valid address`);
    }
    if (root.origin !== location.origin) throw new Error(`${shown(src)}: not on this page's origin`);
    const name = decodedName(root.pathname.split('/').pop());
    const path = src.split(/[?#]/)[0];
    this.contentFolder = path.slice(0, path.lastIndexOf('/') + 1);
    const tick = (n, total) => this.progress(n, total ? Math.max(total, n) * 1.25 : 0);
    const validators = {};
    const bytes = await fetchFile(root, src, { signal, stallMs: this.stallMs(), onProgress: tick, validators });
    this.served = [{ url: root, relative: name, bytes, ...validators }];
    this.mainServed = this.served[0];
    return { root, name, bytes };
  }

  // The file named by `src` and everything it needs that the packed data does not hold, as
  // [relative path, bytes], each written into the viewer's files as it comes. A scene's files are
  // the viewer's to say (it is asked again after each round, for what the fetched files name in
  // turn), with the string tables its texts point at; a .gltf names its own buffers and images.
  async fetchContent({ root, name, bytes: main }, signal) {
    const files = [];
    const have = new Set();
    const put = (relative, bytes) => {
      const file = `/content/${relative}`;
      this.module.FS.mkdirTree(file.split('/').slice(0, -1).join('/'));
      this.module.FS.writeFile(file, bytes);
      files.push([relative, bytes]);
      have.add(relative);
    };
    put(name, main);
    let done = main.length;
    const tick = (n, total) => this.progress(done + n, total ? Math.max(done + total, done + n) * 1.25 : 0);
    const options = { signal, stallMs: this.stallMs(), onProgress: tick };
    const asked = new Set([name]);
    const needed = () => {
      if (/\.gltf$/i.test(name)) {
        try {
          return gltfDependencies(JSON.parse(new TextDecoder().decode(main)));
        } catch {
          return []; // the viewer reports the malformed model
        }
      }
      if (!/\.json$/i.test(name)) return [];
      const listed = this.call('vitrine_scene_files', 'string', ['string'], [`/content/${name}`]).split('\n');
      return listed.concat(files.flatMap(([n, bytes]) => (/\.json$/i.test(n) ? stringTables(bytes) : [])));
    };
    for (let round = 0; round < 8; ++round) {
      const wanted = needed().filter((n) => n && !asked.has(n));
      if (!wanted.length) break;
      for (const n of wanted) {
        asked.add(n);
        let target;
        try {
          target = confine(root, n);
        } catch (e) {
          console.warn(`vitrine: ${e.message}; not fetched`);
          continue;
        }
        // Sprites and models the page carries are not asked of the scene's server.
        if (have.has(target.relative) || packedName(this.module, target.relative)) continue;
        if (pageAssets.has(target.relative)) {
          await this.fetchPageAsset(target.relative, options);
          continue;
        }
        let bytes;
        const validators = {};
        try {
          bytes = await fetchFile(target.url, n, { ...options, validators });
        } catch (e) {
          // Files not next to the scene are looked up among the packed assets, as natively.
          if (e.missing) continue;
          throw e;
        }
        done += bytes.length;
        put(target.relative, bytes);
        this.served.push({ url: target.url, relative: target.relative, bytes, ...validators });
      }
    }
    return files.concat(await this.fullFonts(files, signal));
  }

  // One of the page's own assets, fetched into the viewer's assets folder (once).
  async fetchPageAsset(name, options) {
    const file = `/assets/${name}`;
    if (this.module.FS.analyzePath(file).exists) return;
    const bytes = await fetchFile(new URL(`assets/${name}`, base), name, options);
    this.module.FS.writeFile(file, bytes);
  }

  // The full fonts whose packed cut lacks a character of the fetched texts, as [FS path, bytes].
  async fullFonts(files, signal) {
    const text = new Set();
    for (const [name, bytes] of files) {
      if (!/\.json$/i.test(name)) continue;
      try {
        for (const s of jsonStrings(JSON.parse(new TextDecoder().decode(bytes)), [])) for (const c of s) text.add(c);
      } catch {
        // malformed: the viewer reports it
      }
    }
    const out = [];
    if (!text.size) return out;
    for (const font of fonts) {
      let kept;
      try {
        kept = new Set(new TextDecoder().decode(await fetchFile(new URL(`${font.file}.chars`, base), `${font.file}.chars`, { signal })));
      } catch (e) {
        if (e.superseded) throw e;
        continue;
      }
      const missing = [...text].filter((c) => !kept.has(c) && (c.codePointAt(0) >= 0x2e80) === font.cjk);
      if (!missing.length) continue;
      out.push([font.packed, await fetchFile(new URL(font.file, base), font.file, { signal, stallMs: this.stallMs() })]);
    }
    return out;
  }

  // A viewer of this element's own, made from the shared code and data; not started.
  async makeModule() {
    performance.mark('vitrine:start');
    const listener = (n, total) => {
      if (!this.contentFolder) this.progress(n, total);
    };
    runtime.progress.listeners.add(listener);
    if (runtime.progress.loaded) listener(runtime.progress.loaded, runtime.progress.total);
    let createVitrine, wasm, data;
    try {
      [{ default: createVitrine }, wasm, data] = await Promise.all([runtime.glue, runtime.wasm, runtime.data]);
    } finally {
      runtime.progress.listeners.delete(listener);
    }
    // Each viewer takes a copy of the packed data: its file system keeps the bytes it is given.
    const packed = data.slice().buffer;
    performance.mark('vitrine:fetched');
    const view = this;
    let module = null;
    module = await createVitrine({
      noInitialRun: true,
      canvas: this.canvas,
      locateFile: (path) => new URL(path, base).href,
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(wasm, imports).then(
          (instance) => receive(instance, wasm),
          (e) => view.fail(`vitrine.wasm: cannot be started (${messageOf(e)})`));
        return {};
      },
      getPreloadedPackage: () => packed,
      print: (line) => view.log(line),
      printErr: (line) => view.log(line),
      onViewerEvent: (event, detail) => {
        if (view.module !== module) return; // an ended viewer says nothing
        if (event === 'loaded') {
          view.firstFrameAt = performance.now(); // since navigation
          const received = Math.max(1, view.received || 0);
          view.progress(received, received);
          view.dispatchEvent(new CustomEvent('loaded'));
        } else if (event === 'error') {
          view.fail(detail || view.lastError || 'the presentation could not start');
        } else if (event === 'warning') {
          // Something the page asked for that the presentation has not: it goes on as it was.
          const line = view.named(detail);
          console.error(`vitrine: ${line}`);
          view.dispatchEvent(new CustomEvent('error', { detail: { message: line } }));
        } else if (event === 'captured') {
          // The C key took the camera as a view entry: on the clipboard, where the page may write.
          navigator.clipboard?.writeText(detail).catch(() => {});
          view.dispatchEvent(new CustomEvent('capture', { detail: { entry: detail } }));
        } else if (event === 'quit') {
          view.dispatchEvent(new CustomEvent('quit'));
        }
      },
    });
    return module;
  }

  // Starts the viewer on the fetched files (none: the packed showroom).
  run(module, files) {
    // The content is in place already; the full fonts go where the packed cuts were.
    for (const [name, bytes] of files || []) {
      if (!name.startsWith('/')) continue;
      module.FS.mkdirTree(name.split('/').slice(0, -1).join('/'));
      module.FS.writeFile(name, bytes);
    }
    const args = ['--canvas', `#${this.canvas.id}`];
    const lang = this.getAttribute('lang');
    if (lang) args.push('--lang', lang);
    // The view and mode a presentation starts in, the mode's animation run to its end.
    for (const name of ['view', 'mode', 'variant'])
      if (this.getAttribute(name)) args.push(`--${name}`, this.getAttribute(name));
    const dt = this.getAttribute('dt');
    if (dt) args.push('--dt', dt);
    const hold = this.getAttribute('hold');
    if (hold) args.push('--hold', hold);
    if (this.getAttribute('auto-rotate') === 'false') args.push('--no-auto-rotate');
    if (this.takesAll()) args.push('--whole-page');
    const controls = this.getAttribute('controls');
    if (controls !== null) args.push('--controls', controls);
    if (files) args.unshift(`/content/${files[0][0]}`);
    const watching = files && this.hasAttribute('watch') && /\.json$/i.test(files[0][0]);
    if (watching) args.push('--watch', '--shown-folder', this.contentFolder);
    this.contextMade = true;
    performance.mark('vitrine:instantiated');
    try {
      module.callMain(args);
    } catch (e) {
      this.fail(e);
      return;
    }
    if (watching) this.watchFiles(module);
  }

  // Asks for the served files every second while `module` runs. Only a server that names a
  // validator is polled: anything else would send every file again each time.
  watchFiles(module) {
    const blind = this.served.filter((f) => !f.etag && !f.modified).map((f) => f.relative);
    if (blind.length) {
      console.warn(`vitrine: watch: the server names no ETag or Last-Modified for ${blind.map(shown).join(', ')}; ` +
        'those are not followed (scripts/web.sh serves them with both)');
      this.served = this.served.filter((f) => f.etag || f.modified);
    }
    this.watching = true;
    const tick = () => {
      if (this.module !== module) return;
      this.checkForChanges().finally(() => {
        if (this.module === module) this.watchTimer = setTimeout(tick, 1000);
      });
    };
    this.watchTimer = setTimeout(tick, 1000);
  }

  // With watch: asks the server whether any served file changed (304 when not) and gives the
  // viewer the new bytes of those that did; it reloads on its next frame. One look at a time,
  // each begun after the call: a look already under way may have passed a file just written.
  checkForChanges() {
    if (!this.module || !this.watching) return Promise.resolve(false);
    const module = this.module;
    const look = (this.looking || Promise.resolve()).catch(() => {}).then(() => this.lookOnce(module));
    this.looking = look;
    look.finally(() => {
      if (this.looking === look) this.looking = null;
    }).catch(() => {});
    return look;
  }

  async lookOnce(module) {
    const changed = [];
    for (const file of this.served) {
      const headers = file.etag ? { 'If-None-Match': file.etag } : { 'If-Modified-Since': file.modified };
      let bytes, response;
      try {
        response = await fetch(file.url, { credentials: 'same-origin', redirect: 'error', cache: 'no-store', headers });
        if (response.status === 304) continue;
        if (!response.ok) throw new Error(`HTTP ${response.status}`);
        bytes = new Uint8Array(await response.arrayBuffer());
      } catch (e) {
        // Gone or unreachable for now: the presentation stays as it was until the file is back.
        if (!file.missing) console.warn(`vitrine: watch: ${shown(file.relative)}: ${messageOf(e) || 'cannot be fetched'}`);
        file.missing = true;
        continue;
      }
      if (this.module !== module) return false;
      file.missing = false;
      file.etag = response.headers.get('etag') || file.etag;
      file.modified = response.headers.get('last-modified') || file.modified;
      if (bytes.length === file.bytes.length && bytes.every((b, i) => b === file.bytes[i])) continue;
      file.bytes = bytes;
      changed.push(file);
    }
    if (!changed.length) return false;
    // Every new version in place, and what they name that was not there before, before the
    // viewer hears of any: it reloads once, on the whole set.
    for (const file of changed) module.FS.writeFile(`/content/${file.relative}`, file.bytes);
    await this.fetchNamed(module);
    if (this.module !== module) return false;
    for (const file of changed) module.ccall('vitrine_content_changed', null, ['string'], [`/content/${file.relative}`]);
    return true;
  }

  // The files the served ones name now that were not fetched yet (a string table added to the
  // product, say), fetched and followed from then on. One missing is the viewer's to report.
  async fetchNamed(module) {
    const main = this.mainServed;
    const known = new Set(this.served.map((f) => f.relative));
    for (let round = 0; round < 8; ++round) {
      const listed = module.ccall('vitrine_scene_files', 'string', ['string'], [`/content/${main.relative}`]).split('\n');
      const names = listed.concat(this.served.flatMap((f) => (/\.json$/i.test(f.relative) ? stringTables(f.bytes) : [])));
      let fetched = false;
      for (const n of names) {
        let target;
        try {
          target = n && confine(main.url, n);
        } catch {
          continue;
        }
        if (!target || known.has(target.relative) || packedName(module, target.relative) || pageAssets.has(target.relative)) continue;
        known.add(target.relative);
        const validators = {};
        let bytes;
        try {
          bytes = await fetchFile(target.url, n, { stallMs: this.stallMs(), validators });
        } catch {
          continue;
        }
        if (this.module !== module) return;
        const file = `/content/${target.relative}`;
        module.FS.mkdirTree(file.split('/').slice(0, -1).join('/'));
        module.FS.writeFile(file, bytes);
        this.served.push({ url: target.url, relative: target.relative, bytes, ...validators });
        fetched = true;
      }
      if (!fetched) break;
    }
  }
}

customElements.define('vitrine-view', VitrineView);
