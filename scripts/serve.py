#!/usr/bin/env python3
"""Serves the page on 127.0.0.1 for scripts/web.sh, and a folder of the user's own beside it.

  serve.py PAGE_DIR [--port N] [--mount NAME=DIR]

PAGE_DIR is served at /, DIR (a product's or scene's folder) at /NAME/. Every file goes out with
an ETag (its size and modification time) and a Last-Modified date, and a request whose
If-None-Match names the file's ETag is answered 304 with no body: the page's ?watch asks for
its files every second at the price of a header. Only regular files inside the served folders
are answered; a path that leaves them, through '..' or a link, is not found.
"""
import argparse
import email.utils
import http.server
import mimetypes
import os
import sys
import urllib.parse

TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
         '.json': 'application/json', '.png': 'image/png', '.glb': 'model/gltf-binary', '.gltf': 'model/gltf+json',
         '.data': 'application/octet-stream', '.bin': 'application/octet-stream'}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_HEAD(self):
        self.answer(with_body=False)

    def do_GET(self):
        self.answer(with_body=True)

    def locate(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if '\0' in path:
            return None
        for prefix, folder in self.server.mounts:
            if not path.startswith(prefix):
                continue
            parts = [p for p in path[len(prefix):].split('/') if p]
            if '..' in parts:
                return None
            file = os.path.realpath(os.path.join(folder, *parts) if parts else os.path.join(folder, 'index.html'))
            inside = os.path.commonpath([file, folder]) == folder
            return file if inside and os.path.isfile(file) else None
        return None

    def answer(self, with_body):
        file = self.locate()
        if file is None:
            self.send_error(404, 'not found')
            return
        st = os.stat(file)
        etag = f'"{st.st_size:x}-{st.st_mtime_ns:x}"'
        asked = [t.strip() for t in self.headers.get('If-None-Match', '').split(',')]
        if etag in asked or '*' in asked:
            self.send_response(304)
            self.send_header('ETag', etag)
            self.end_headers()
            return
        ext = os.path.splitext(file)[1].lower()
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(ext) or mimetypes.guess_type(file)[0] or 'application/octet-stream')
        self.send_header('Content-Length', str(st.st_size))
        self.send_header('ETag', etag)
        self.send_header('Last-Modified', email.utils.formatdate(st.st_mtime, usegmt=True))
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        if with_body:
            with open(file, 'rb') as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def main():
    p = argparse.ArgumentParser(description='Serves the page and a folder beside it on 127.0.0.1.')
    p.add_argument('page')
    p.add_argument('--port', type=int, default=8080)
    p.add_argument('--mount', action='append', default=[], metavar='NAME=DIR')
    p.add_argument('--quiet', action='store_true', help='no line per request')
    a = p.parse_args()
    mounts = []
    for m in a.mount:
        name, _, folder = m.partition('=')
        if not name or '/' in name or name in ('.', '..') or not os.path.isdir(folder):
            sys.exit(f"serve: --mount needs NAME=DIR with a folder that exists, got '{m}'")
        mounts.append((f'/{name}/', os.path.realpath(folder)))
    if not os.path.isdir(a.page):
        sys.exit(f"serve: no page folder '{a.page}'")
    mounts.append(('/', os.path.realpath(a.page)))
    server = http.server.ThreadingHTTPServer(('127.0.0.1', a.port), Handler)
    server.mounts = mounts
    server.verbose = not a.quiet
    print(f'serve: http://127.0.0.1:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
