"""Headless Chromium on SwiftShader WebGL, driven through the DevTools protocol."""

import base64
import io
import json
import os
import subprocess
import tempfile
import urllib.request

from PIL import Image

from driver import Driver

CHROMIUM = os.environ.get("QUORLIN_CHROMIUM", "chromium")

# WebGL without a GPU: ANGLE over SwiftShader, which Chromium only allows when asked.
FLAGS = [
    "--headless",
    "--no-sandbox",  # root in CI
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-extensions",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--hide-scrollbars",
    "--mute-audio",
    "--remote-debugging-port=0",
]

# (code, Windows virtual key code) of each key the tests press.
KEY_CODES = {"ArrowLeft": ("ArrowLeft", 37), "ArrowRight": ("ArrowRight", 39),
             "Tab": ("Tab", 9), " ": ("Space", 32), "a": ("KeyA", 65)}


class Chromium(Driver):
    engine = "chromium"

    def __init__(self, width=640, height=480, webgl2=True, reduced_motion=False, javascript=True):
        super().__init__()
        flags = [] if webgl2 else ["--disable-webgl2"]
        if reduced_motion:
            flags.append("--force-prefers-reduced-motion")
        self.profile = tempfile.mkdtemp(prefix="quorlin1-chromium-")
        self.process = subprocess.Popen(
            [CHROMIUM, *FLAGS, "--user-data-dir=" + self.profile,
             "--window-size=%d,%d" % (width, height), *flags, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.connect(self.wait_until_started(self._page_socket, 30, "DevTools page"))
        for domain in ("Page", "Runtime", "Log"):
            self.send(domain + ".enable")
        self.name = "Chromium " + self.send("Browser.getVersion")["product"].split("/")[-1]
        self.resize(width, height)
        if not javascript:
            self.send("Emulation.setScriptExecutionDisabled", value=True)

    def _page_socket(self):
        """The page's DevTools socket, once Chromium has written its port and opened the page."""
        try:
            with open(os.path.join(self.profile, "DevToolsActivePort")) as f:
                port = int(f.readline())
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port) as r:
                pages = [t for t in json.load(r) if t["type"] == "page"]
        except (OSError, ValueError):
            return None
        return pages[0]["webSocketDebuggerUrl"] if pages else None

    def _note(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled" and params["type"] in ("error", "assert", "warning"):
            text = "console.%s: %s" % (params["type"], " ".join(
                str(a.get("value", a.get("description", ""))) for a in params["args"]))
            (self.warnings if params["type"] == "warning" else self.errors).append(text)
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.errors.append("exception: %s" % details.get("exception", {}).get(
                "description", details.get("text")))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            self.errors.append("log: %s" % params["entry"]["text"])

    def _refusal(self, message):
        """What a DevTools answer that refuses its command says, or None."""
        return str(message["error"]) if "error" in message else None

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def navigate(self, url):
        self.send("Page.navigate", url=url)

    def reload_page(self):
        self.send("Page.reload")

    def resize(self, width, height, device_pixel_ratio=1):
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=device_pixel_ratio, mobile=False)

    def set_languages(self, tags):
        user_agent = self.send("Browser.getVersion")["userAgent"]
        self.send("Emulation.setUserAgentOverride", userAgent=user_agent,
                  acceptLanguage=",".join(tags))

    def set_reduced_motion(self, reduced):
        self.send("Emulation.setEmulatedMedia", features=[
            {"name": "prefers-reduced-motion", "value": "reduce" if reduced else ""}])

    def capture(self):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def press(self, key):
        code, key_code = KEY_CODES[key]
        for kind in ("rawKeyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                      windowsVirtualKeyCode=key_code)

    def click(self, x, y):
        self.move_pointer(x, y)
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      clickCount=1)

    def touch(self, x, y):
        self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def move_pointer(self, x, y):
        self.send("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)

    def close(self):
        try:
            self.socket.close()
        finally:
            self.process.terminate()
            self.end_process(10)
