"""The real servers the README gives lines for, each run with those lines as the README has them
(so that a README whose lines break fails the tests): nginx, the lines put in a server block of
a configuration of its own (Debian's mime.types, as Debian's nginx.conf includes it), and
busybox's httpd with the lines of its configuration file. Each runs unprivileged in a folder of
its own on a free port of 127.0.0.1 and is ended by its pid; no system service is touched."""

import os
import re
import shutil
import socket
import subprocess
import tempfile
import time

README = os.environ.get("QUORLIN_README",
                        os.path.join(os.path.dirname(__file__), "..", "..", "README.md"))
# Where the README's nginx lines put the page (its location).
NGINX_PATH = "/quorlin1/"
# What the access log says of each answer: the path, the status, the bytes sent in all (headers
# and body, as sent: compressed where compressed) and those of the body alone.
SENT_FORMAT = "$request_uri $status $bytes_sent $body_bytes_sent"


def readme_block(info):
    """The lines of the README's code block that opens with ```info."""
    with open(README, encoding="utf-8") as f:
        found = re.search(r"^```%s\n(.*?)^```$" % re.escape(info), f.read(), re.M | re.S)
    if not found:
        raise AssertionError("the README has no ```%s block" % info)
    return found.group(1)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def unprivileged(command):
    """The command as a user without privileges: as root, the user nobody."""
    if os.geteuid() != 0:
        return command
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", *command]


def readable_by_all(folder):
    """The folder and what is in it, readable by the unprivileged server (temporary folders are
    made for their owner alone)."""
    for path, folders, files in os.walk(folder):
        os.chmod(path, 0o755)
        for name in files:
            os.chmod(os.path.join(path, name), 0o644)
    # and the temporary folders it lies in, to pass through
    temporary = os.path.realpath(tempfile.gettempdir())
    above = os.path.dirname(os.path.realpath(folder))
    while above.startswith(temporary + os.sep):
        os.chmod(above, os.stat(above).st_mode | 0o005)
        above = os.path.dirname(above)


class RealServer:
    """One server process on a free port, given as command(port); ready once it takes a
    connection. A port taken between the probe and the start is probed again."""

    name = "server"

    def start(self, command, port=0):
        for _ in range(1 if port else 5):
            self.port = port or free_port()
            self.process = subprocess.Popen(unprivileged(command(self.port)),
                                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            if self._ready():
                self.origin = "http://127.0.0.1:%d" % self.port
                return
            stderr = self.process.stderr.read().decode(errors="replace")
            if "in use" not in stderr:
                raise RuntimeError("%s did not start: %s" % (self.name, stderr.strip()))
        raise RuntimeError("%s found no free port" % self.name)

    def _ready(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return True
            except OSError:
                time.sleep(0.02)
        self.process.kill()
        self.process.wait()
        return False

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stderr.close()


class Nginx(RealServer):
    """nginx with the README's lines, serving root (the page's folder is root/quorlin1, the
    README's location). access_log() gives what it logged of each answer."""

    name = "nginx"

    def __init__(self, root, port=0):
        self.prefix = tempfile.mkdtemp(prefix="quorlin1-nginx-")
        readable_by_all(root)
        self.root = root
        self.log = os.path.join(self.prefix, "access.log")
        self.configuration = os.path.join(self.prefix, "nginx.conf")
        self.start(self._command, port)
        self.url_path = NGINX_PATH

    def _command(self, port):
        paths = {name: os.path.join(self.prefix, name)
                 for name in ("body", "proxy", "fastcgi", "uwsgi", "scgi")}
        with open(self.configuration, "w") as f:
            f.write(nginx_configuration(self.prefix, self.root, port, self.log, paths))
        if os.geteuid() == 0:
            shutil.chown(self.prefix, "nobody", "nogroup")
            for path in os.listdir(self.prefix):
                shutil.chown(os.path.join(self.prefix, path), "nobody", "nogroup")
        return ["nginx", "-p", self.prefix, "-c", self.configuration,
                "-e", os.path.join(self.prefix, "error.log")]

    def url(self, query=""):
        return self.origin + self.url_path + "index.html" + query

    def access_log(self):
        """(path, status, bytes sent, body bytes sent) of each answer so far."""
        with open(self.log) as f:
            return [(path, int(status), int(sent), int(body))
                    for path, status, sent, body in (line.split() for line in f)]

    def close(self):
        super().close()
        shutil.rmtree(self.prefix, ignore_errors=True)


def nginx_configuration(prefix, root, port, log, paths):
    """A whole configuration: Debian's mime.types and the README's lines in one server block."""
    temporary = "".join("    %s_temp_path %s;\n" % (name.replace("body", "client_body"), path)
                        for name, path in paths.items())
    return ("daemon off;\nworker_processes 1;\npid %s;\nevents { worker_connections 64; }\n"
            "http {\n    include /etc/nginx/mime.types;\n"
            "    default_type application/octet-stream;\n"
            "    log_format sent '%s';\n    access_log %s sent;\n%s"
            "    server {\n        listen 127.0.0.1:%d;\n        root %s;\n%s    }\n}\n"
            % (os.path.join(prefix, "nginx.pid"), SENT_FORMAT, log, temporary, port, root,
               readme_block("nginx")))


class Busybox(RealServer):
    """busybox's httpd serving folder, with the README's lines as its configuration file."""

    name = "busybox httpd"

    def __init__(self, folder):
        self.prefix = tempfile.mkdtemp(prefix="quorlin1-busybox-")
        readable_by_all(folder)
        configuration = os.path.join(self.prefix, "httpd.conf")
        with open(configuration, "w") as f:
            f.write(readme_block("httpd.conf"))
        readable_by_all(self.prefix)
        self.start(lambda port: ["busybox", "httpd", "-f", "-p", "127.0.0.1:%d" % port,
                                 "-h", os.path.abspath(folder), "-c", configuration])

    def url(self, query=""):
        return self.origin + "/index.html" + query

    def close(self):
        super().close()
        shutil.rmtree(self.prefix, ignore_errors=True)
