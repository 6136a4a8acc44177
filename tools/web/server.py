"""A static server on 127.0.0.1 at a free port for one folder (the built page, build/web/site),
serving only what is in it, the .wasm as application/wasm so that browsers compile it while it
downloads."""

import functools
import http.server
import os
import sys
import threading

PAGE_DIR = os.environ.get("QUORLIN_WEB_PAGE", "")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
    }

    def log_message(self, *args):
        pass


class StaticServer:
    def __init__(self, folder=PAGE_DIR):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.origin = "http://127.0.0.1:%d" % self.httpd.server_address[1]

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
