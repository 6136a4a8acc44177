"""Firefox ESR driven through WebDriver BiDi, its own remote protocol, over a websocket. It runs
on the X display $DISPLAY names, for the tests an Xvfb of their own that tools/on_xvfb.sh starts
(as every server is started, by scripts/common.sh): headless Firefox has no WebGL here, while on
an X display it draws with Mesa's llvmpipe."""

import base64
import io
import json
import os
import re
import subprocess
import tempfile

import websocket
from PIL import Image

from driver import Driver

FIREFOX = os.environ.get("QUORLIN_FIREFOX", "firefox-esr")

# A quiet profile: no first-run pages, no default-browser question, no reports, full screen
# at once without its notice. The remote agent sets its own recommended preferences on top.
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.sessionstore.resume_from_crash": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "full-screen-api.warning.timeout": 0,
    "full-screen-api.transition-duration.enter": "0 0",
    "full-screen-api.transition-duration.leave": "0 0",
}

# WebDriver's code points for the keys the tests press that are not characters.
KEY_VALUES = {"ArrowLeft": "\ue012", "ArrowRight": "\ue014", "Tab": "\ue004"}


def plain(remote):
    """A BiDi remote value as a Python value."""
    kind, value = remote["type"], remote.get("value")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        return float(value) if isinstance(value, str) else value  # NaN, Infinity, -0
    if kind in ("array", "set"):
        return [plain(v) for v in value]
    if kind in ("object", "map"):
        return {k if isinstance(k, str) else plain(k): plain(v) for k, v in value}
    return value


class Firefox(Driver):
    engine = "firefox"

    def __init__(self, width=640, height=480, webgl2=True, reduced_motion=False, javascript=True):
        super().__init__()
        preferences = dict(PREFERENCES)
        if not webgl2:
            preferences["webgl.enable-webgl2"] = False
        if reduced_motion:
            preferences["ui.prefersReducedMotion"] = 1
        if not javascript:
            preferences["javascript.enabled"] = False
        self.profile = tempfile.mkdtemp(prefix="quorlin1-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in preferences.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        if not os.environ.get("DISPLAY"):
            raise RuntimeError("firefox needs an X display: run it through tools/on_xvfb.sh")
        self.log_path = os.path.join(self.profile, "firefox.log")
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen(
                # System access: the browser's own window takes commands too (its settings).
                [FIREFOX, "--remote-debugging-port=0", "--remote-allow-system-access",
                 "--no-remote", "--profile", self.profile, "about:blank"],
                env=dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1"),
                stdout=subprocess.DEVNULL, stderr=log)
        self.connect(self.wait_until_started(self._bidi_address, 60, "WebDriver BiDi socket")
                     + "/session")
        capabilities = self.send("session.new", capabilities={})["capabilities"]
        self.name = "Firefox %s" % capabilities["browserVersion"]
        # The tab Firefox starts with keeps the focus in its address bar, so that its page
        # never has it (no focus ring, no full screen); a tab opened from here has it.
        first = self.send("browsingContext.getTree")["contexts"][0]["context"]
        self.context = self.send("browsingContext.create", type="tab")["context"]
        self.send("browsingContext.close", context=first)
        self.send("session.subscribe", events=["log.entryAdded"])
        self.resize(width, height)

    def _bidi_address(self):
        """The BiDi socket's address, once Firefox has written it to its log."""
        with open(self.log_path) as f:
            found = re.search(r"WebDriver BiDi listening on (ws://\S+)", f.read())
        return found.group(1) if found else None

    def _note(self, message):
        if message.get("method") == "log.entryAdded" and message["params"]["level"] in ("error",
                                                                                     "warn"):
            entry = message["params"]
            text = "%s: %s" % (entry["type"], entry.get("text"))
            (self.warnings if entry["level"] == "warn" else self.errors).append(text)

    def _refusal(self, message):
        """What a BiDi answer that refuses its command says, or None."""
        if message.get("type") != "error":
            return None
        return "%s: %s" % (message["error"], message.get("message"))

    def evaluate(self, expression):
        result = self.send("script.evaluate", expression=expression, awaitPromise=True,
                           target={"context": self.context}, resultOwnership="none")
        if result["type"] == "exception":
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]["text"]))
        return plain(result["result"])

    def navigate(self, url):
        self.send("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def reload_page(self):
        self.send("browsingContext.reload", context=self.context, wait="complete")

    def resize(self, width, height, device_pixel_ratio=1):
        self.send("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height},
                  devicePixelRatio=device_pixel_ratio)

    def _in_browser_window(self, expression):
        """Runs expression in the browser's own window, where its settings are changed."""
        chrome = self.send("browsingContext.getTree", **{"moz:scope": "chrome"})["contexts"][0]
        self.send("script.evaluate", target={"context": chrome["context"]}, awaitPromise=False,
                  expression=expression, resultOwnership="none")

    def set_languages(self, tags):
        self._in_browser_window("Services.prefs.setCharPref('intl.accept_languages', %s)"
                                % json.dumps(",".join(tags)))

    def set_reduced_motion(self, reduced):
        # The setting the system's wish comes through.
        self._in_browser_window("Services.prefs.setIntPref('ui.prefersReducedMotion', %d)"
                                % (1 if reduced else 0))

    def capture(self):
        data = self.send("browsingContext.captureScreenshot", context=self.context)["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def _perform(self, *sources):
        self.send("input.performActions", context=self.context, actions=list(sources))

    def press(self, key):
        value = KEY_VALUES.get(key, key)
        self._perform({"type": "key", "id": "keyboard", "actions": [
            {"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]})

    def _pointer(self, *actions, kind="mouse"):
        self._perform({"type": "pointer", "id": kind, "parameters": {"pointerType": kind},
                       "actions": list(actions)})

    def click(self, x, y):
        self._pointer({"type": "pointerMove", "x": round(x), "y": round(y)},
                      {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0})

    def touch(self, x, y):
        self._pointer({"type": "pointerMove", "x": round(x), "y": round(y)},
                      {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0},
                      kind="touch")

    def move_pointer(self, x, y):
        self._pointer({"type": "pointerMove", "x": round(x), "y": round(y)})

    def close(self):
        try:
            try:
                self.send("browser.close")
            except (RuntimeError, OSError, websocket.WebSocketException):
                pass  # already gone: ended below all the same
            self.socket.close()
        finally:
            self.end_process(30)
