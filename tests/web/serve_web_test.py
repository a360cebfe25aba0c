#!/usr/bin/env python3
"""tools/serve_web as a browser and a hostile client meet it: what it serves, how it caches,
and how it holds up against clients that stall, vanish or ask for what is not the site's."""

import gzip
import http.client
import os
import pathlib
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SERVER = pathlib.Path(__file__).resolve().parents[2] / "tools" / "serve_web"
TIMEOUT_SECONDS = 1


class Served(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.site = pathlib.Path(self.scratch.name) / "site"
        self.site.mkdir()
        (self.site / "index.html").write_text("<p>page</p>")
        self.server = subprocess.Popen(
            [sys.executable, SERVER, "--timeout", str(TIMEOUT_SECONDS), self.site, "0"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.port = int(self.server.stdout.readline().rsplit(" ", 1)[1])

    def tearDown(self):
        self.server.kill()
        self.server.communicate()
        self.scratch.cleanup()

    def get(self, name, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        connection.request("GET", "/" + name, headers=headers or {})
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def said(self):
        self.server.kill()
        return self.server.communicate()[1]

    def test_serves_only_regular_files_inside_its_folder(self):
        outside = pathlib.Path(self.scratch.name) / "secret.html"
        outside.write_text("secret")
        (self.site / "leak.html").symlink_to("/etc/passwd")
        (self.site / "out.html").symlink_to(outside)
        (self.site / "in.html").symlink_to("index.html")
        os.mkfifo(self.site / "pipe.html")
        (self.site / "folder.html").mkdir()
        for name, status in [("index.html", 200), ("in.html", 200), ("leak.html", 404),
                             ("out.html", 404), ("pipe.html", 404), ("folder.html", 404),
                             ("..%2Fsecret.html", 404), ("../secret.html", 404),
                             ("notes.txt", 404)]:
            with self.subTest(name):
                self.assertEqual(self.get(name)[0].status, status)

    def test_serves_each_rewrite_in_place_fresh(self):
        path = self.site / "mag.data"
        stamp = None
        for round in range(20):
            content = bytes([round]) * 600_000
            with open(path, "r+b" if round else "wb") as file:
                file.write(content)
            # The same modification time each round: only the bytes tell the rewrites apart.
            if stamp is None:
                stamp = os.stat(path).st_mtime_ns
            os.utime(path, ns=(stamp, stamp))
            response, body = self.get("mag.data", {"Accept-Encoding": "gzip"})
            self.assertEqual(response.getheader("Content-Encoding"), "gzip")
            self.assertEqual(gzip.decompress(body), content, f"rewrite {round}")

    def test_tags_each_file_and_answers_a_tag_it_gave_with_304(self):
        (self.site / "mag.0123456789abcdef.wasm").write_bytes(b"\0asm")
        for name, caching in [("index.html", "no-cache"),
                              ("mag.0123456789abcdef.wasm", "public, max-age=31536000, immutable")]:
            with self.subTest(name):
                first, body = self.get(name)
                self.assertEqual(first.status, 200)
                self.assertEqual(first.getheader("Cache-Control"), caching)
                tag = first.getheader("ETag")
                again, body = self.get(name, {"If-None-Match": tag})
                self.assertEqual((again.status, body, again.getheader("ETag")), (304, b"", tag))
                (self.site / name).write_bytes(b"changed")
                changed, body = self.get(name, {"If-None-Match": tag})
                self.assertEqual((changed.status, body), (200, b"changed"))

    def test_honours_a_refused_encoding(self):
        (self.site / "page.js").write_text("let x = 1;\n" * 100)
        for accept, encoding in [("gzip", "gzip"), ("gzip;q=0", None), ("*;q=0", None),
                                 ("br, gzip;q=0.5", "gzip"), ("identity", None), ("*", "gzip"),
                                 ("GZIP; Q=0.0", None)]:
            with self.subTest(accept):
                response, _ = self.get("page.js", {"Accept-Encoding": accept})
                self.assertEqual(response.getheader("Content-Encoding"), encoding)

    def test_drops_300_stalled_requests_within_the_timeout(self):
        stalled = []
        for _ in range(300):
            client = socket.create_connection(("127.0.0.1", self.port))
            client.sendall(b"GET /index.html HTTP/1.1\r\nHost: 127.")
            stalled.append(client)
        deadline = time.monotonic() + TIMEOUT_SECONDS + 3
        for client in stalled:
            client.settimeout(max(0.01, deadline - time.monotonic()))
            try:
                self.assertEqual(client.recv(1), b"", "closed by the server")
            except ConnectionResetError:
                pass
            client.close()
        self.assertEqual(self.get("index.html")[0].status, 200)
        lines = self.said().splitlines()
        self.assertEqual(len(lines), 300)
        for line in lines:
            self.assertTrue(line.startswith("serve_web: dropped 127.0.0.1:"), line)

    def test_drops_a_request_that_trickles_in(self):
        client = socket.create_connection(("127.0.0.1", self.port))
        started = time.monotonic()
        try:
            for byte in b"GET /index.html HTTP/1.0\r\nX-Slow: " + b"x" * 100:
                client.sendall(bytes([byte]))
                time.sleep(TIMEOUT_SECONDS / 2)
        except (BrokenPipeError, ConnectionResetError):
            pass
        client.close()
        self.assertLess(time.monotonic() - started, 3 * TIMEOUT_SECONDS + 2)
        self.assertIn("took more than 3 s to ask", self.said())

    def test_says_a_vanished_client_in_one_line(self):
        (self.site / "big.data").write_bytes(os.urandom(8 << 20))
        client = socket.create_connection(("127.0.0.1", self.port))
        client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\1\0\0\0\0\0\0\0")
        client.sendall(b"GET /big.data HTTP/1.0\r\n\r\n")
        client.recv(1000)
        client.close()  # with a reset, mid-body
        time.sleep(0.5)
        lines = self.said().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("serve_web: dropped 127.0.0.1:", lines[0])


class Refused(unittest.TestCase):
    def run_server(self, *arguments):
        return subprocess.run([sys.executable, SERVER, *arguments], capture_output=True,
                              text=True, timeout=10)

    def test_says_why_it_cannot_start(self):
        with tempfile.TemporaryDirectory() as folder, socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = str(taken.getsockname()[1])
            for arguments, status, said in [
                    ((folder, port), 1, f"serve_web: cannot listen on 127.0.0.1:{port}: "
                                        "Address already in use\n"),
                    ((folder + "/none", "0"), 1, f"serve_web: no folder {folder}/none to serve\n"),
                    ((folder, "http"), 2, "invalid port_number value"),
                    ((folder, "70000"), 2, "invalid port_number value")]:
                with self.subTest(arguments):
                    run = self.run_server(*arguments)
                    self.assertEqual(run.returncode, status)
                    self.assertIn(said, run.stderr)
                    self.assertNotIn("Traceback", run.stderr)


if __name__ == "__main__":
    unittest.main()
