#!/usr/bin/python3
"""Serves the sketch's page on 127.0.0.1, nothing else: `serve.py FOLDER [PORT]`.

PORT 0 (the default) takes a free one. The URL goes to stdout once the socket listens. The
page is served cross-origin isolated (COOP same-origin, COEP require-corp), so browsers give
it the threaded module.
"""
import functools
import http.server
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}
    quiet = False
    isolated = True

    def end_headers(self):
        # Always the files just built.
        self.send_header("Cache-Control", "no-store")
        if self.isolated:
            # Cross-origin isolated, so that the page gets shared memory and its threaded module.
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)


def make_server(folder, port=0, quiet=False, isolated=True):
    """isolated=False serves the page as a static host without the isolation headers would."""
    handler = functools.partial(type("Handler", (PageHandler,), {"quiet": quiet, "isolated": isolated}),
                                directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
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
