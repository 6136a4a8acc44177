"""A static server on 127.0.0.1 at a free port for one folder (the built page, build/web/site),
serving only what is in it, the .wasm as application/wasm, with the caching and the
Content-Security-Policy the README asks of a real server."""

import functools
import http.server
import os
import sys
import threading

PAGE_DIR = os.environ.get("QUORLIN_WEB_PAGE", "")


# The strictest policy the page works under, which the README gives for real servers; the
# tests serve every page under it.
POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
    }
    policy = POLICY

    def end_headers(self):
        # As the README asks of a real server: the page and its worker checked on every visit,
        # the files with a hash in their names kept for good.
        # An answer to a request line too long to read (414) has no path.
        name = getattr(self, "path", "").split("?", 1)[0].rsplit("/", 1)[-1]
        if name.count(".") >= 2:
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        if self.policy:
            self.send_header("Content-Security-Policy", self.policy)
        super().end_headers()

    def send_head(self):
        # A copy is unchanged only if it has the file's time exactly (as nginx and busybox
        # judge): a release of the same date may give a file an earlier time than the last.
        asked = self.headers.get("If-Modified-Since")
        path = self.translate_path(self.path)
        if asked and os.path.isfile(path):
            if asked != self.date_time_string(int(os.stat(path).st_mtime)):
                del self.headers["If-Modified-Since"]
        return super().send_head()

    def log_message(self, *args):
        pass


class StaticServer:
    """policy: the Content-Security-Policy header sent with every answer (None: none); port:
    the port of an earlier server, for the same origin again (0: a free one)."""

    def __init__(self, folder=PAGE_DIR, policy=POLICY, port=0):
        handler = functools.partial(type("Handler", (QuietHandler,), {"policy": policy}),
                                    directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.port = self.httpd.server_address[1]
        self.origin = "http://127.0.0.1:%d" % self.port

    def url(self, query=""):
        return self.origin + "/index.html" + query

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def main():
    """server.py FOLDER: serves the folder on a free port of 127.0.0.1 until Ctrl+C."""
    server = StaticServer(sys.argv[1])
    print("run: the page is at %s/ (Ctrl+C ends the server)" % server.origin, flush=True)
    try:
        server.thread.join()
    except KeyboardInterrupt:
        server.close()


if __name__ == "__main__":
    main()
