#!/usr/bin/env python3
"""An RFC 3161 timestamp server on 127.0.0.1 for the signing and release tests: each request is
answered by `openssl ts -reply` with the test's throwaway timestamping certificate, as its
configuration file names it; or, to show how signing fails, it answers otherwise:
    error     HTTP 500 to every request
    garbage   HTTP 200 with bytes that are no timestamp reply
    silent    takes each connection and never answers (and prints a line for each)
    refuse    holds its port without listening: every connection is refused
Prints its address on one line, then serves until it is ended.

    timestamp_server.py <openssl ts configuration, or - for the other answers> [answer]
"""
import http.server
import os
import socket
import subprocess
import sys
import tempfile
import threading

CONFIG = os.path.abspath(sys.argv[1])
ANSWER = sys.argv[2] if len(sys.argv) > 2 else "timestamp"


def stamp(query):
    """The reply to a query, or the error openssl gave."""
    with tempfile.TemporaryDirectory() as folder:
        query_file = os.path.join(folder, "query.tsq")
        reply_file = os.path.join(folder, "reply.tsr")
        with open(query_file, "wb") as out:
            out.write(query)
        answered = subprocess.run(
            ["openssl", "ts", "-reply", "-config", CONFIG, "-queryfile", query_file,
             "-out", reply_file],
            cwd=os.path.dirname(CONFIG), capture_output=True)
        if answered.returncode != 0:
            return None, answered.stderr.decode(errors="replace")[:200]
        with open(reply_file, "rb") as reply:
            return reply.read(), None


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if ANSWER == "error":
            self.send_error(500)
            return
        if ANSWER == "garbage":
            body = b"this is no timestamp reply"
        else:
            body, error = stamp(query)
            if body is None:
                self.send_error(500, error)
                return
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


if ANSWER in ("silent", "refuse"):
    held = socket.socket()
    held.bind(("127.0.0.1", 0))
    if ANSWER == "silent":
        held.listen(16)
    print(f"http://127.0.0.1:{held.getsockname()[1]}/", flush=True)
    connections = []
    while ANSWER == "silent":
        connections.append(held.accept()[0])
        print("connected", flush=True)
    threading.Event().wait()
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(f"http://127.0.0.1:{server.server_port}/", flush=True)
server.serve_forever()
