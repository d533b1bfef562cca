#!/usr/bin/env python3
"""A small HTTP server for the web services tests, bound to 127.0.0.1 only.

    web_test_server.py --root DIR --port-file FILE

Writes the port it listens on to FILE once it accepts connections, serves until killed, and
records every request line to DIR/requests.log and every POST body to DIR/posts.jsonl.

  GET  /files/NAME            the file DIR/NAME (404 when missing)
  GET  /status/CODE           that status with a short body
  GET  /slow/SECONDS          waits, then answers 200 "slow answer"
  GET  /stall                 accepts and then says nothing for 60 seconds
  GET  /truncated             promises 1000 bytes, sends 10, closes
  GET  /big/N                 N bytes with a Content-Length
  GET  /unsized/N             N bytes without a Content-Length (ends at close)
  GET  /redirect?to=URL       302 to URL
  GET  /loop/N                302 to /loop/N+1, for ever
  POST /collect               200, body recorded
  POST /collect-fail          500, body recorded
  POST /stall                 body recorded, then nothing for 60 seconds
"""

import argparse
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOCK = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    root = "."

    def log_message(self, fmt, *args):  # quiet: the tests read requests.log instead
        pass

    def record(self, name, line):
        with LOCK:
            with open(os.path.join(self.root, name), "a", encoding="utf-8") as f:
                f.write(line + "\n")

    def answer(self, code, body, content_type="text/plain; charset=utf-8", length=True):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.record("requests.log", "GET " + self.path)
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.strip("/").split("/")
        head = parts[0] if parts else ""
        arg = parts[1] if len(parts) > 1 else ""
        if head == "files":
            name = os.path.normpath("/".join(parts[1:]))
            path = os.path.join(self.root, name)
            if name.startswith("..") or not os.path.isfile(path):
                return self.answer(404, b"not found")
            with open(path, "rb") as f:
                return self.answer(200, f.read(), "application/octet-stream")
        if head == "status":
            return self.answer(int(arg), ("status " + arg).encode())
        if head == "slow":
            time.sleep(float(arg))
            return self.answer(200, b"slow answer")
        if head == "stall":
            time.sleep(60)
            return None
        if head == "truncated":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            self.close_connection = True
            return None
        if head == "big":
            return self.answer(200, b"a" * int(arg))
        if head == "unsized":
            return self.answer(200, b"a" * int(arg), length=False)
        if head == "redirect":
            target = urllib.parse.parse_qs(url.query).get("to", ["/"])[0]
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            return self.end_headers()
        if head == "loop":
            self.send_response(302)
            self.send_header("Location", "/loop/" + str(int(arg or "0") + 1))
            self.send_header("Content-Length", "0")
            return self.end_headers()
        return self.answer(404, b"unknown route")

    def do_POST(self):
        self.record("requests.log", "POST " + self.path)
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("utf-8", "replace")
        self.record("posts.jsonl", body.replace("\n", " "))
        if self.path == "/stall":
            time.sleep(60)
            return None
        if self.path == "/collect":
            return self.answer(200, b"ok")
        return self.answer(500, b"failing on purpose")


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # clients hanging up early is what several tests do on purpose


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--port-file", required=True)
    a = p.parse_args()
    Handler.root = a.root
    server = Server(("127.0.0.1", 0), Handler)
    tmp = a.port_file + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(str(server.server_address[1]))
    os.replace(tmp, a.port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
