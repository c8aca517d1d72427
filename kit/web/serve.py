#!/usr/bin/python3
"""Serves the sketch's page on 127.0.0.1, nothing else: `serve.py FOLDER [PORT]`.

PORT 0 (the default) takes a free one. The URL goes to stdout once the socket listens. The
page is served cross-origin isolated (COOP same-origin, COEP require-corp), so browsers give
it the threaded module.

Files only, no folder listings. Every response may be stored but is checked again before it
is used (Cache-Control: no-cache, with an ETag from the file's content), so a reload after a
rebuild gets the new files, even one rebuilt to the same size within the same tick of the
file system's clock, while the page's workers and a reload of the same build get 304s instead
of the scripts again. A request the files cannot answer, a path with a
NUL byte or one that is not text, gets a 4xx; the listen backlog takes a burst of visitors.
"""
import functools
import hashlib
import http.server
import os
import sys
from http import HTTPStatus


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}
    quiet = False
    isolated = True
    etag = None

    def send_head(self):
        self.etag = None
        try:
            path = self.translate_path(self.path)
            if os.path.isdir(path):  # the folder's address serves its index.html, others a redirect
                path = os.path.join(path, "index.html") if self.path.split("?")[0].endswith("/") else ""
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    self.etag = '"' + hashlib.blake2b(f.read(), digest_size=16).hexdigest() + '"'
                if self.etag in (t.strip() for t in self.headers.get("If-None-Match", "").split(",")):
                    self.send_response(HTTPStatus.NOT_MODIFIED)
                    self.end_headers()
                    return None
            return super().send_head()
        except (ValueError, UnicodeError):  # a NUL byte, a path that is not text
            self.etag = None
            self.send_error(HTTPStatus.BAD_REQUEST, "Bad path")
            return None

    def list_directory(self, path):
        self.send_error(HTTPStatus.NOT_FOUND, "File not found")
        return None

    def end_headers(self):
        # Stored, but checked again each time, so a rebuilt page is never served stale.
        self.send_header("Cache-Control", "no-cache")
        if self.etag:
            self.send_header("ETag", self.etag)
        if self.isolated:
            # Cross-origin isolated, so that the page gets shared memory and its threaded module.
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)


class PageServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 1024  # connections waiting to be taken; the system may cap it lower
    quiet = False

    def handle_error(self, request, client_address):
        # A visitor gone mid-answer, and the like: one line, not a traceback.
        if not self.quiet:
            print(f"serve.py: {client_address[0]}:{client_address[1]}: {sys.exc_info()[1]!r}", file=sys.stderr)


def make_server(folder, port=0, quiet=False, isolated=True, handler=PageHandler):
    """isolated=False serves the page as a static host without the isolation headers would;
    handler: PageHandler or a class made from it."""
    handler = functools.partial(type("Handler", (handler,), {"quiet": quiet, "isolated": isolated}),
                                directory=folder)
    server = PageServer(("127.0.0.1", port), handler)
    server.quiet = quiet
    return server


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip())
    server = make_server(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 0)
    print(f"The sketch is at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops the server)",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
