"""serve.py, the program `make web` runs, as a small server should be: a 4xx for every request
its files cannot answer and never a traceback, no folder listings, responses a browser keeps
and checks again (no-cache with an ETag, 304 when unchanged, the new file once changed), the
isolation headers on every answer, and a listen backlog for a burst of visitors."""
import http.client
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "kit", "web", "serve.py")
ISOLATION = {"Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp"}


class Serve(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="sketch-served-")
        with open(os.path.join(cls.folder, "index.html"), "w") as f:
            f.write("<!doctype html><title>page</title>")
        with open(os.path.join(cls.folder, "index.js"), "w") as f:
            f.write("var a = 1;\n")
        os.mkdir(os.path.join(cls.folder, "more"))
        cls.errors = tempfile.TemporaryFile("w+")
        cls.server = subprocess.Popen([sys.executable, SERVE, cls.folder, "0"], stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=cls.errors, text=True)
        cls.port = int(re.search(r"127\.0\.0\.1:(\d+)/", cls.server.stdout.readline()).group(1))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(10)
        cls.server.stdout.close()
        cls.errors.close()
        shutil.rmtree(cls.folder)

    def get(self, path, headers=None, method="GET"):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            c.request(method, path, headers=headers or {})
            r = c.getresponse()
            return r.status, r.headers, r.read()
        finally:
            c.close()

    def raw(self, request):
        """The status line a request of our own bytes gets."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=10) as s:
            s.sendall(request)
            return s.makefile("rb").readline().decode("latin-1").strip()

    def assert_isolated(self, headers):
        for name, value in ISOLATION.items():
            self.assertEqual(headers.get(name), value, name)

    def test_bad_requests_get_a_4xx_and_no_traceback(self):
        for path, status in (("/%00", 400), ("/index.html%00", 400), ("/a%00b/index.js", 400),
                             ("/%ed%a0%80", 400), ("/%ff%fe", 404), ("/nothing.wasm", 404),
                             ("/more/", 404), ("/../../etc/passwd", 404), ("/" + "a" * 5000, 404)):
            with self.subTest(path=path[:40]):
                got, headers, _ = self.get(path)
                self.assertEqual(got, status)
                self.assert_isolated(headers)
        self.assertRegex(self.raw(b"GET / HTTP/1.1\r\nX: " + b"x" * 70000 + b"\r\n\r\n"), r"^HTTP/1\.[01] 431 ")
        self.assertRegex(self.raw(b"GET /%00 HTTP/1.0\r\n\r\n"), r"^HTTP/1\.[01] 400 ")
        self.assertEqual(self.get("/index.js")[0], 200, "still serving")
        self.errors.seek(0)
        log = self.errors.read()
        self.assertNotIn("Traceback", log)
        self.assertNotIn("Exception", log)

    def test_files_are_kept_and_checked_again(self):
        status, headers, body = self.get("/index.js")
        self.assertEqual((status, body), (200, b"var a = 1;\n"))
        self.assertEqual(headers["Cache-Control"], "no-cache")
        self.assertEqual(headers["Content-Type"], "text/javascript")
        self.assert_isolated(headers)
        tag = headers["ETag"]
        status, again, body = self.get("/index.js", {"If-None-Match": tag})
        self.assertEqual((status, body, again["ETag"]), (304, b"", tag))
        self.assert_isolated(again)
        self.assertEqual(self.get("/", {"If-None-Match": self.get("/")[1]["ETag"]})[0], 304, "the folder's index too")
        path = os.path.join(self.folder, "index.js")
        for rebuilt in (b"var a = 2; // rebuilt\n", b"var a = 3; // rebuilt\n"):
            with self.subTest(rebuilt=rebuilt):
                # The second is the same size, and its file keeps the first's time, as a rebuild
                # within one tick of the file system's clock would.
                before = os.stat(path).st_mtime_ns
                with open(path, "wb") as f:
                    f.write(rebuilt)
                if len(rebuilt) == len(body):
                    os.utime(path, ns=(before, before))
                status, changed, body = self.get("/index.js", {"If-None-Match": tag})
                self.assertEqual((status, body), (200, rebuilt))
                self.assertNotEqual(changed["ETag"], tag)
                tag = changed["ETag"]

    def test_the_listen_backlog_takes_a_burst(self):
        listening = subprocess.run(["ss", "-Hltn", f"sport = :{self.port}"], capture_output=True, text=True,
                                   check=True).stdout.split()
        self.assertEqual(listening[0], "LISTEN")
        self.assertGreaterEqual(int(listening[2]), 128, "connections the socket holds before they are taken")


if __name__ == "__main__":
    unittest.main()
