"""What the page's tests and benchmark ask of a browser, whichever engine it is: each engine's
driver (chromium.py, firefox.py) sends the page its commands through that engine's own remote
protocol, and this holds what follows from those commands alike for both."""

import json
import shutil
import subprocess
import time

import websocket

READY = "document.readyState === 'complete' && !!window.quorlin1 && quorlin1.ready"


class Driver:
    """One browser with one page. `errors` collects every console error and uncaught exception
    the page reports, `warnings` its console warnings. An engine's driver provides: evaluate(expression) (awaiting a promise),
    navigate(url), reload_page(), resize(width, height, device_pixel_ratio), capture() (a PIL
    image of the page in device pixels), press(key) for the keys in KEYS, click(x, y),
    touch(x, y) (a tap of one finger), move_pointer(x, y), set_reduced_motion(reduced) (the
    system's wish for less motion, changed while the page runs), set_languages(tags) (the
    languages the browser asks for, as navigator.languages gives them to the next page),
    close(), and `name` (engine and version)."""

    # The keys the tests press, by the name the page's events see in `event.key`.
    KEYS = ("ArrowLeft", "ArrowRight", "Tab", " ", "a")

    def __init__(self):
        self.errors = []
        self.warnings = []

    # Starting and ending the browser's process, alike for both engines: each starts its
    # process (self.process, its profile in self.profile) and waits for its remote protocol's
    # address, which only the engine knows how to find.

    def wait_until_started(self, find, seconds, what):
        """What find() gives once it gives something while the browser runs."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("%s ended with code %d" % (self.engine, self.process.returncode))
            found = find()
            if found:
                return found
            time.sleep(0.1)
        raise RuntimeError("%s offered no %s within %d s" % (self.engine, what, seconds))

    def connect(self, address):
        self.next_id = 0
        self.socket = websocket.create_connection(address, timeout=60, suppress_origin=True)

    def send(self, method, **params):
        """One command of the engine's protocol; what it answers. Events that come before the
        answer go to the engine's _note, an answer that refuses raises with what _refusal says."""
        self.next_id += 1
        wanted = self.next_id
        self.socket.send(json.dumps({"id": wanted, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == wanted:
                refusal = self._refusal(message)
                if refusal is not None:
                    raise RuntimeError("%s: %s" % (method, refusal))
                return message.get("result", {})
            self._note(message)

    def end_process(self, seconds):
        """Waits for the process to end (once asked to) or kills it, and drops its profile."""
        try:
            self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def wait_for(self, expression, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return
            time.sleep(0.01)
        raise AssertionError("%s still false after %d s in %s; errors: %s"
                             % (expression, timeout, self.name, self.errors))

    def open(self, url):
        """Loads the page and waits until it has drawn (or shown its message)."""
        self.navigate(url)
        self.wait_for(READY)

    def reload(self):
        self.evaluate("window.quorlin1 = undefined")
        self.reload_page()
        self.wait_for(READY)

    def screenshot(self, settle=True):
        if settle:
            # Two display frames, so that what was drawn last has reached the screen.
            self.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
        return self.capture()

    def picture(self, shows, timeout=10, settle=True):
        """Screenshots until shows(screenshot) holds or the deadline passes: the last one, for
        the caller to compare (what was drawn may reach the screen a few frames later)."""
        deadline = time.monotonic() + timeout
        while True:
            image = self.screenshot(settle)
            if shows(image) or time.monotonic() > deadline:
                return image

    def press_times(self, key, times):
        for _ in range(times):
            self.press(key)
