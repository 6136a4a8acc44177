"""The running page in headless Chromium: the frame clock and the step, the controls and
their stored values, the window's size, full screen, and the page without WebGL 2. No error
may reach the browser's console in any of them."""

import os
import shutil
import tempfile
import time
import unittest

import browser
import stills_test

LAST_ANGLE = 355  # the figure's cycle as the page's drawing follows it


def advance(angle, step, frames):
    for _ in range(frames):
        angle = angle + step
        if angle > LAST_ANGLE or angle < 0:
            angle = 0
    return angle


class PageTestCase(unittest.TestCase):
    flags = ()

    @classmethod
    def setUpClass(cls):
        cls.server = browser.StaticServer()
        cls.browser = browser.Browser(cls.flags)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def setUp(self):
        self.browser.resize(640, 480)
        self.browser.open(self.server.url())
        self.browser.evaluate("localStorage.clear()")
        self.browser.errors.clear()

    def tearDown(self):
        self.assertEqual(self.browser.errors, [], "errors in the browser's console")

    def evaluate(self, expression):
        return self.browser.evaluate(expression)

    def press(self, key, code, key_code, times=1):
        for _ in range(times):
            for kind in ("rawKeyDown", "keyUp"):
                self.browser.send("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                                  windowsVirtualKeyCode=key_code)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.browser.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                              clickCount=1)

    def samples(self, seconds):
        """(frames drawn, angle of the next frame) every 50 ms or so, each read at one moment."""
        taken = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            taken.append(tuple(self.evaluate("[quorlin1.frames, quorlin1.nextAngle()]")))
            time.sleep(0.03)
        return taken

    def assertAdvancesBy(self, step, seconds=1.5):
        taken = self.samples(seconds)
        frames = taken[-1][0] - taken[0][0]
        self.assertGreater(frames, 5, "the page hardly draws")
        for (frames_before, angle_before), (frames_after, angle_after) in zip(taken, taken[1:]):
            self.assertEqual(angle_after, advance(angle_before, step, frames_after - frames_before),
                             "from %s after %d frames" % (angle_before, frames_after - frames_before))
        return frames


class RunningPageTest(PageTestCase):
    def test_frames_advance_by_the_step_at_twenty_a_second(self):
        started = time.monotonic()
        before = self.evaluate("quorlin1.frames")
        self.assertAdvancesBy(10, seconds=2)
        rate = (self.evaluate("quorlin1.frames") - before) / (time.monotonic() - started)
        self.assertGreater(rate, 14)
        self.assertLess(rate, 26)

    def test_the_cycle_wraps_after_its_last_angle(self):
        self.browser.open(self.server.url("?step=50"))
        taken = self.samples(1.5)
        self.assertIn(0.0, [angle for _, angle in taken])
        self.assertLessEqual(max(angle for _, angle in taken), LAST_ANGLE)
        self.assertAdvancesBy(50, seconds=0.5)

    def test_step_control_sets_the_step_and_keeps_it_over_a_reload(self):
        self.evaluate("document.getElementById('step').focus()")
        self.press("ArrowRight", "ArrowRight", 39, times=3)
        self.assertEqual(self.evaluate("quorlin1.step()"), 13)
        self.assertEqual(self.evaluate("document.getElementById('step-value').value"), "13")
        self.assertAdvancesBy(13)
        self.browser.reload()
        self.assertEqual(self.evaluate("quorlin1.step()"), 13)
        self.assertEqual(self.evaluate("document.getElementById('step').value"), "13")
        self.assertAdvancesBy(13)

    def test_rate_control_sets_the_rate_and_keeps_it_over_a_reload(self):
        self.evaluate("document.getElementById('rate').focus()")
        self.press("ArrowLeft", "ArrowLeft", 37, times=15)  # 20 down to 5 frames a second
        self.assertEqual(self.evaluate("document.getElementById('rate-value').value"), "5")
        self.browser.reload()
        self.assertEqual(self.evaluate("document.getElementById('rate').value"), "5")
        before, started = self.evaluate("quorlin1.frames"), time.monotonic()
        time.sleep(2)
        rate = (self.evaluate("quorlin1.frames") - before) / (time.monotonic() - started)
        self.assertGreater(rate, 3)
        self.assertLess(rate, 7)

    def test_the_first_step_comes_from_the_address_then_storage_then_the_default(self):
        cases = [
            # (stored step, query, step in use)
            (None, "", 10),
            ("17", "", 17),
            ("17", "?step=4", 4),
            ("17", "?step=51", 17),   # out of range: ignored
            ("0", "", 10),            # a stored value out of range: the default
            ("seven", "?step=x", 10),
            (None, "?step=50", 50),
        ]
        for stored, query, expected in cases:
            with self.subTest(stored=stored, query=query):
                if stored is None:
                    self.evaluate("localStorage.removeItem('quorlin1.step')")
                else:
                    self.evaluate("localStorage.setItem('quorlin1.step', %r)" % stored)
                self.browser.open(self.server.url(query))
                self.assertEqual(self.evaluate("quorlin1.step()"), expected)
                self.assertEqual(self.evaluate("document.getElementById('step').value"),
                                 str(expected))
        # An address's step is for that visit: the stored one is still there afterwards.
        self.evaluate("localStorage.setItem('quorlin1.step', '17')")
        self.browser.open(self.server.url("?step=4"))
        self.browser.open(self.server.url())
        self.assertEqual(self.evaluate("quorlin1.step()"), 17)

    def test_address_angle_gives_a_still_only_within_the_cycle(self):
        cases = [("?angle=0", True), ("?angle=12.5", True), ("?angle=355", True),
                 ("?angle=355.5", False), ("?angle=-1", False), ("?angle=", False),
                 ("?angle=ninety", False)]
        for query, still in cases:
            with self.subTest(query=query):
                self.browser.open(self.server.url(query))
                frames = self.evaluate("quorlin1.frames")
                time.sleep(0.3)
                self.assertEqual(self.evaluate("quorlin1.frames") == frames, still)
                self.assertEqual(self.evaluate("document.getElementById('controls').hidden"), still)

    def test_page_follows_the_window_size(self):
        for width, height in [(800, 300), (300, 600), (1024, 768)]:
            with self.subTest(size="%dx%d" % (width, height)):
                self.browser.resize(width, height)
                frames = self.evaluate("quorlin1.frames")
                self.browser.wait_for("quorlin1.frames > %d + 1" % frames)
                self.assertEqual(self.evaluate(
                    "(c => [c.width, c.height])(document.getElementById('figure'))"), [width, height])
                self.assertEqual(self.evaluate("quorlin1.viewport()"), [0, 0, width, height])

    def test_still_is_drawn_again_at_the_new_size(self):
        self.browser.open(self.server.url("?angle=90"))
        self.browser.resize(500, 500)
        page = self.browser.screenshot()
        mesa = stills_test.snapshot(90, 500, 500, tempfile.mkdtemp(prefix="quorlin1-resize-"))
        self.assertLess(stills_test.differing_share(page, mesa), stills_test.MAX_DIFFERING_SHARE)

    def test_full_screen_hides_controls_and_pointer_and_a_key_leaves_it(self):
        box = self.evaluate("(r => [r.x + r.width / 2, r.y + r.height / 2])("
                            "document.getElementById('fullscreen').getBoundingClientRect())")
        self.click(*box)
        self.browser.wait_for("!!document.fullscreenElement", timeout=10)
        self.assertEqual(self.evaluate("getComputedStyle(document.getElementById('controls')).display"),
                         "none")
        self.assertEqual(self.evaluate("getComputedStyle(document.getElementById('figure')).cursor"),
                         "none")
        self.press("a", "KeyA", 65)
        self.browser.wait_for("!document.fullscreenElement", timeout=10)
        self.assertNotEqual(self.evaluate(
            "getComputedStyle(document.getElementById('controls')).display"), "none")

    def test_a_click_leaves_full_screen(self):
        box = self.evaluate("(r => [r.x + r.width / 2, r.y + r.height / 2])("
                            "document.getElementById('fullscreen').getBoundingClientRect())")
        self.click(*box)
        self.browser.wait_for("!!document.fullscreenElement", timeout=10)
        self.click(320, 100)
        self.browser.wait_for("!document.fullscreenElement", timeout=10)


class WithoutItsCodeTest(unittest.TestCase):
    def test_page_says_that_its_code_did_not_load(self):
        folder = tempfile.mkdtemp(prefix="quorlin1-no-wasm-")
        for name in ("index.html", "page.js", "quorlin1.js"):
            shutil.copy(os.path.join(browser.PAGE_DIR, name), folder)
        server = browser.StaticServer(folder)
        page = browser.Browser()
        try:
            page.open(server.url())
            message = page.evaluate("(e => getComputedStyle(e).display !== 'none' && e.innerText)"
                                    "(document.getElementById('no-drawing'))")
            self.assertIn("did not load", message)
            self.assertEqual(page.evaluate(
                "getComputedStyle(document.getElementById('figure')).display"), "none")
        finally:
            page.close()
            server.close()
            shutil.rmtree(folder)


class WithoutWebgl2Test(PageTestCase):
    flags = ("--disable-webgl2",)

    def test_page_says_that_webgl2_is_missing(self):
        self.assertFalse(self.evaluate("quorlin1.webgl2"))
        message = self.evaluate("(e => getComputedStyle(e).display !== 'none' && e.innerText)"
                                "(document.getElementById('no-webgl'))")
        self.assertIn("WebGL 2", message)
        for hidden in ("figure", "controls"):
            self.assertEqual(self.evaluate(
                "getComputedStyle(document.getElementById('%s')).display" % hidden), "none")

    def test_page_draws_with_webgl2_elsewhere(self):
        # The flag takes WebGL 2 away, nothing else: the first kind still exists.
        self.assertTrue(self.evaluate("!!document.createElement('canvas').getContext('webgl')"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
