// <vitrine-view src="scenes/showroom.json" lang="en"></vitrine-view>
//
// Shows a vitrine presentation: the packed default showroom, or a scene file or glTF model on
// the page's own origin, fetched with the files it names. Attributes: src, lang, dt (a fixed
// frame time in seconds, for tests), hold (stop after that many frames, for tests). Methods: load(src), setMode(name), setLanguage(code).
// Events: progress (detail.loaded, detail.total), loaded, error (detail.message).

const base = new URL('.', import.meta.url);
let instances = 0;

// The reader of a response's body, reporting the bytes read so far.
async function readBody(response, onProgress) {
  const reader = response.body.getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    size += value.length;
    onProgress(size);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const c of chunks) {
    bytes.set(c, at);
    at += c.length;
  }
  return bytes;
}

// The viewer's code and packed data start loading when this module is evaluated, all at once:
// the WebAssembly compiles while it streams in, beside the data and the glue code, instead of
// after the element has asked for the glue code and the glue code for the rest.
const runtime = (() => {
  const url = (name) => new URL(name, base);
  const fail = (name) => (e) => {
    throw new Error(`${name}: cannot be fetched (${e.message})`);
  };
  const checked = (name) => (r) => {
    if (!r.ok) throw new Error(`${name}: not found (HTTP ${r.status})`);
    return r;
  };
  const progress = { loaded: 0, total: 0, listener: null };
  const wasm = fetch(url('vitrine.wasm'), { credentials: 'same-origin' })
    .then(checked('vitrine.wasm'), fail('vitrine.wasm'))
    .then((r) =>
      // Compiled as it streams in where the server names it application/wasm.
      /^application\/wasm\b/.test(r.headers.get('content-type') || '')
        ? WebAssembly.compileStreaming(r)
        : r.arrayBuffer().then((b) => WebAssembly.compile(b)));
  const data = fetch(url('vitrine.data'), { credentials: 'same-origin' })
    .then(checked('vitrine.data'), fail('vitrine.data'))
    .then((r) => {
      progress.total = Number(r.headers.get('content-length')) || 0;
      return readBody(r, (n) => {
        progress.loaded = n;
        if (progress.listener) progress.listener(n, progress.total);
      });
    });
  const glue = import(url('vitrine.js').href);
  for (const p of [wasm, data, glue]) p.catch(() => {}); // reported when an element starts
  return { wasm, data, glue, progress, used: false };
})();

// Files a scene names: string values with a file extension, and the string tables it reads.
function sceneDependencies(scene) {
  const files = new Set();
  const walk = (v, key) => {
    if (typeof v === 'string') {
      if (key === 'table') files.add(`strings/${v}.json`);
      else if (/^[^:?#]+\.(glb|gltf|bin|png|jpe?g|webp|ktx2)$/i.test(v)) files.add(v);
    } else if (Array.isArray(v)) {
      v.forEach((x) => walk(x, key));
    } else if (v && typeof v === 'object') {
      for (const [k, x] of Object.entries(v)) walk(x, k);
    }
  };
  walk(scene, '');
  return [...files];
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

// A path inside the folder of `root` (same origin, no way out of it), or an error.
function confine(root, name) {
  const folder = new URL('.', root);
  const url = new URL(name, root);
  if (url.origin !== location.origin) throw new Error(`${name}: not on this page's origin`);
  if (!url.pathname.startsWith(folder.pathname) || /(^|\/)\.\.(\/|$)/.test(decodeURIComponent(name)))
    throw new Error(`${name}: outside the scene's folder`);
  return { url, relative: decodeURIComponent(url.pathname.slice(folder.pathname.length)) };
}

class VitrineView extends HTMLElement {
  static get observedAttributes() {
    return ['src', 'lang'];
  }

  attributeChangedCallback(name, before, after) {
    if (!this.canvas || before === after) return;
    if (name === 'src') this.load(after || '');
    else if (name === 'lang' && after) this.setLanguage(after);
  }

  constructor() {
    super();
    this.module = null;
    this.lastError = '';
  }

  connectedCallback() {
    if (this.canvas) return;
    this.style.display ||= 'block';
    this.style.position = 'relative';
    this.canvas = document.createElement('canvas');
    this.canvas.id = `vitrine-canvas-${++instances}`;
    this.canvas.style.cssText = 'width:100%;height:100%;display:block;touch-action:none;outline:none';
    this.canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    this.bar = document.createElement('div');
    this.bar.className = 'vitrine-progress';
    this.bar.style.cssText =
      'position:absolute;left:0;bottom:0;height:4px;width:0;background:#4aa3ff;transition:width .1s';
    this.message = document.createElement('div');
    this.message.className = 'vitrine-message';
    this.message.style.cssText =
      'position:absolute;left:0;right:0;top:45%;text-align:center;font:16px sans-serif;color:#eee;display:none';
    this.append(this.canvas, this.bar, this.message);
    this.load(this.getAttribute('src') || '');
  }

  // Loads a scene file or a model on this origin (empty: the packed showroom). The presentation
  // starts afresh.
  async load(src) {
    this.stop();
    this.lastError = '';
    this.message.style.display = 'none';
    this.progress(0, 1);
    try {
      const files = src ? await this.fetchContent(src) : null;
      await this.start(files);
    } catch (e) {
      this.fail(e.message);
    }
  }

  setMode(name) {
    return !!this.module && this.module.ccall('vitrine_set_mode', 'number', ['string'], [name]) === 1;
  }

  setLanguage(code) {
    if (this.module) this.module.ccall('vitrine_set_language', null, ['string'], [code]);
  }

  get language() {
    return this.module ? this.module.ccall('vitrine_language', 'string', [], []) : '';
  }

  // Where the UI element at a scene path is laid out, in CSS pixels of the element, or null.
  controlRect(path) {
    const r = this.module ? this.module.ccall('vitrine_control_rect', 'string', ['string'], [path]) : '';
    if (!r) return null;
    const [x, y, width, height] = r.split(' ').map(Number);
    return { x, y, width, height };
  }

  // Draws until `frames` frames have been shown, then holds (-1 runs on): for stepping in tests.
  holdAt(frames) {
    if (this.module) this.module.ccall('vitrine_hold_at', null, ['number'], [frames]);
  }

  get frames() {
    return this.module ? this.module.ccall('vitrine_frames', 'number', [], []) : 0;
  }

  log(line) {
    console.log(line);
    if (line.startsWith('[error]') && !this.lastError) this.lastError = line;
  }

  stop() {
    if (!this.module) return;
    // A fresh canvas: the old context belongs to the old module.
    const old = this.canvas;
    this.canvas = old.cloneNode(false);
    this.canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    old.replaceWith(this.canvas);
    this.module = null;
  }

  progress(loaded, total) {
    this.bar.style.width = `${total ? Math.min(100, (100 * loaded) / total) : 0}%`;
    this.bar.style.display = total && loaded >= total ? 'none' : 'block';
    this.dispatchEvent(new CustomEvent('progress', { detail: { loaded, total } }));
  }

  fail(message) {
    const line = message.replace(/^\[error\]\s*/, '');
    console.error(`vitrine: ${line}`);
    this.message.textContent = line;
    this.message.style.display = 'block';
    this.bar.style.display = 'none';
    this.dispatchEvent(new CustomEvent('error', { detail: { message: line } }));
  }

  async fetchBytes(url, name, onProgress) {
    let response;
    try {
      response = await fetch(url, { credentials: 'same-origin' });
    } catch (e) {
      throw new Error(`${name}: cannot be fetched (${e.message})`);
    }
    if (!response.ok) throw new Error(`${name}: not found (HTTP ${response.status})`);
    const total = Number(response.headers.get('content-length')) || 0;
    return readBody(response, (n) => onProgress(n, total));
  }

  // The file named by `src` and everything it names, as [relative path, bytes].
  async fetchContent(src) {
    const root = new URL(src, location.href);
    if (root.origin !== location.origin) throw new Error(`${src}: not on this page's origin`);
    const name = decodeURIComponent(root.pathname.split('/').pop());
    const files = [];
    let done = 0;
    const tick = (n, total) => this.progress(done + n, Math.max(done + total, done + n) * 1.25);
    const main = await this.fetchBytes(root, src, tick);
    done += main.length;
    files.push([name, main]);
    let names = [];
    const text = () => new TextDecoder().decode(main);
    if (/\.json$/i.test(name)) {
      let scene;
      try {
        scene = JSON.parse(text());
      } catch (e) {
        // The viewer reports the malformed file with its JSON pointer.
        return files;
      }
      names = sceneDependencies(scene);
    } else if (/\.gltf$/i.test(name)) {
      try {
        names = gltfDependencies(JSON.parse(text()));
      } catch (e) {
        return files;
      }
    }
    for (const n of names) {
      let target;
      try {
        target = confine(root, n);
      } catch (e) {
        console.warn(`vitrine: ${e.message}; not fetched`);
        continue;
      }
      const response = await fetch(target.url, { method: 'HEAD' });
      // Files not next to the scene are looked up among the packed assets, as natively.
      if (!response.ok) continue;
      const bytes = await this.fetchBytes(target.url, n, tick);
      done += bytes.length;
      files.push([target.relative, bytes]);
      // A model's own buffers and images, named relative to the scene's folder.
      if (/\.gltf$/i.test(n)) {
        const folder = new URL('.', root).pathname;
        for (const m of gltfDependencies(JSON.parse(new TextDecoder().decode(bytes))))
          names.push(decodeURIComponent(new URL(m, target.url).pathname.slice(folder.length)));
      }
    }
    return files.concat(await this.fullFonts(files));
  }

  // The full fonts whose packed cut lacks a character of the fetched texts, as [FS path, bytes].
  async fullFonts(files) {
    const text = new Set();
    for (const [name, bytes] of files) {
      if (!/\.json$/i.test(name)) continue;
      try {
        for (const s of jsonStrings(JSON.parse(new TextDecoder().decode(bytes)), [])) for (const c of s) text.add(c);
      } catch (e) {
        // malformed: the viewer reports it
      }
    }
    const out = [];
    for (const font of fonts) {
      const response = await fetch(new URL(`${font.file}.chars`, base));
      if (!response.ok) continue;
      const kept = new Set(await response.text());
      const missing = [...text].filter((c) => !kept.has(c) && (c.codePointAt(0) >= 0x2e80) === font.cjk);
      if (!missing.length) continue;
      const bytes = await this.fetchBytes(new URL(font.file, base), font.file, () => {});
      out.push([font.packed, bytes]);
    }
    return out;
  }

  async start(files) {
    performance.mark('vitrine:start');
    runtime.progress.listener = (n, total) => this.progress(n, total);
    if (runtime.progress.total) this.progress(runtime.progress.loaded, runtime.progress.total);
    let createVitrine, wasm, data;
    try {
      [{ default: createVitrine }, wasm, data] = await Promise.all([runtime.glue, runtime.wasm, runtime.data]);
    } finally {
      runtime.progress.listener = null;
    }
    // The first viewer takes the packed data over; a later one (another scene) gets its own copy.
    const packed = runtime.used ? data.slice().buffer : data.buffer;
    runtime.used = true;
    performance.mark('vitrine:fetched');
    const args = ['--canvas', `#${this.canvas.id}`];
    const lang = this.getAttribute('lang');
    if (lang) args.push('--lang', lang);
    // The view and mode a presentation starts in, the mode's animation run to its end.
    for (const name of ['view', 'mode'])
      if (this.getAttribute(name)) args.push(`--${name}`, this.getAttribute(name));
    const dt = this.getAttribute('dt');
    if (dt) args.push('--dt', dt);
    const hold = this.getAttribute('hold');
    if (hold) args.push('--hold', hold);
    if (files) args.unshift(`/content/${files[0][0]}`);
    const view = this;
    const module = await createVitrine({
      noInitialRun: true,
      canvas: this.canvas,
      locateFile: (path) => new URL(path, base).href,
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(wasm, imports).then(
          (instance) => receive(instance, wasm),
          (e) => view.fail(`vitrine.wasm: cannot be started (${e.message})`));
        return {};
      },
      getPreloadedPackage: () => packed,
      print: (line) => view.log(line),
      printErr: (line) => view.log(line),
      setStatus: (status) => {
        const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(status || '');
        if (m) view.progress(Number(m[1]), Number(m[2]));
      },
      onViewerEvent: (event, detail) => {
        if (event === 'loaded') {
          view.firstFrameAt = performance.now(); // since navigation
          view.progress(1, 1);
          view.dispatchEvent(new CustomEvent('loaded'));
        } else if (event === 'error') {
          view.fail(detail || view.lastError || 'the presentation could not start');
        }
      },
    });
    for (const [name, bytes] of files || []) {
      const file = name.startsWith('/') ? name : `/content/${name}`;
      module.FS.mkdirTree(file.split('/').slice(0, -1).join('/'));
      module.FS.writeFile(file, bytes);
    }
    this.module = module;
    performance.mark('vitrine:instantiated');
    module.callMain(args);
  }
}

customElements.define('vitrine-view', VitrineView);
