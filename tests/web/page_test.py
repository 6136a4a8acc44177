"""The running page in the engine QUORLIN_BROWSER names: the frame clock and the step, the
controls and their stored values, pause and play, controls that step aside (also for a finger),
the keyboard, the window's size, a lost WebGL context (also one never given back), full screen,
the wish for less motion (at the start and while running), each failure's own message, and the
page without WebGL 2 or without JavaScript. No error may reach the browser's console in any of
them but where it is the point."""

import json
import os
import shutil
import tempfile
import time
import unittest

import browser
import server
import stills_test

LAST_ANGLE = 355  # the figure's cycle as the page's drawing follows it
TEXTS = os.environ.get("QUORLIN_TEXTS", "")
IDLE_SECONDS = 3  # the controls fade after this long without a pointer, a touch or a key


def advance(angle, step, frames):
    for _ in range(frames):
        angle = angle + step
        if angle > LAST_ANGLE or angle < 0:
            angle = 0
    return angle


def element_centre(element_id):
    return ("(r => [r.x + r.width / 2, r.y + r.height / 2])"
            "(document.getElementById('%s').getBoundingClientRect())" % element_id)


def style(element_id, property_name):
    return "getComputedStyle(document.getElementById('%s'))['%s']" % (element_id, property_name)


def texts(language):
    """The texts of a language, as its translator's file holds them."""
    with open(os.path.join(TEXTS, language + ".json"), encoding="utf-8") as f:
        return json.load(f)


class PageTestCase(unittest.TestCase):
    options = {}

    @classmethod
    def setUpClass(cls):
        cls.server = browser.StaticServer()
        cls.browser = browser.launch(**cls.options)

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

    def assertStands(self, seconds=0.5):
        before = self.evaluate("[quorlin1.frames, quorlin1.nextAngle()]")
        time.sleep(seconds)
        self.assertEqual(self.evaluate("[quorlin1.frames, quorlin1.nextAngle()]"), before)

    def assertShowsItsAngle(self, name):
        """The canvas shows the frame the page last drew, as the Mesa snapshot draws it."""
        self.evaluate("document.getElementById('controls').hidden = true")
        size = self.browser.screenshot().size
        angle = self.evaluate("quorlin1.shownAngle()")
        folder = tempfile.mkdtemp(prefix="quorlin1-page-")
        mesa = stills_test.snapshot(angle, *size, folder)
        stills_test.matching_picture(self.browser, mesa, folder, "%s (angle %s)" % (name, angle))

    def assertStaysShownWhenIdle(self):
        self.browser.wait_for("document.getElementById('controls').classList.contains('idle')",
                              IDLE_SECONDS + 10)
        # Fully there, and no fade under way.
        self.assertEqual(self.evaluate("(e => [getComputedStyle(e).opacity, e.getAnimations()"
                                       ".length])(document.getElementById('controls'))"), ["1", 0])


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
        self.browser.press_times("ArrowRight", 3)
        self.assertEqual(self.evaluate("quorlin1.step()"), 13)
        self.assertEqual(self.evaluate("document.getElementById('step-value').value"), "13")
        self.assertAdvancesBy(13)
        self.browser.reload()
        self.assertEqual(self.evaluate("quorlin1.step()"), 13)
        self.assertEqual(self.evaluate("document.getElementById('step').value"), "13")
        self.assertAdvancesBy(13)

    def test_rate_control_sets_the_rate_and_keeps_it_over_a_reload(self):
        self.evaluate("document.getElementById('rate').focus()")
        self.browser.press_times("ArrowLeft", 15)  # 20 down to 5 frames a second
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
            (None, "?step=0x10", 10),  # decimal only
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

    def test_address_angle_gives_a_still_only_for_a_decimal_within_the_cycle(self):
        cases = [("?angle=0", True), ("?angle=12.5", True), ("?angle=355", True),
                 ("?angle=.5", True), ("?angle=355.5", False), ("?angle=-1", False),
                 ("?angle=", False), ("?angle=ninety", False), ("?angle=0x10", False),
                 ("?angle=0b11", False), ("?angle=1e2", False), ("?angle=Infinity", False)]
        for query, still in cases:
            with self.subTest(query=query):
                self.browser.open(self.server.url(query))
                frames = self.evaluate("quorlin1.frames")
                # Ten display frames (at least 160 ms, longer on a busy machine) hold three of
                # the animation's at 20 a second; a still draws none.
                later = self.evaluate("new Promise(done => { var shown = 0; (function next() {"
                                      " if (++shown > 10) done(quorlin1.frames);"
                                      " else requestAnimationFrame(next); })(); })")
                self.assertEqual(later == frames, still)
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
        folder = tempfile.mkdtemp(prefix="quorlin1-resize-")
        stills_test.matching_picture(self.browser, stills_test.snapshot(90, 500, 500, folder),
                                     folder, "still at 500x500")

    def test_a_lost_context_stops_the_frames_and_they_go_on_from_there_when_it_is_back(self):
        self.browser.wait_for("quorlin1.frames > 3")
        self.evaluate("window.losing = document.getElementById('figure')"
                      ".getContext('webgl2').getExtension('WEBGL_lose_context');"
                      "losing.loseContext()")
        self.browser.wait_for("quorlin1.contextLost")
        frames, angle = self.evaluate("[quorlin1.frames, quorlin1.nextAngle()]")
        self.assertStands()
        self.evaluate("losing.restoreContext()")
        self.browser.wait_for("!quorlin1.contextLost && quorlin1.frames > %d + 3" % frames)
        frames_after, angle_after = self.evaluate("[quorlin1.frames, quorlin1.nextAngle()]")
        self.assertEqual(angle_after, advance(angle, 10, frames_after - frames))
        self.browser.press(" ")
        self.browser.wait_for("quorlin1.paused()")
        self.assertShowsItsAngle("running page after a lost context")

    def test_a_context_not_given_back_says_so(self):
        self.evaluate("document.getElementById('figure').getContext('webgl2')"
                      ".getExtension('WEBGL_lose_context').loseContext()")
        self.browser.wait_for("!!(e => e && !e.hidden)(document.getElementById('context-gone'))",
                              timeout=20)
        self.assertIn("Reload", self.evaluate("document.getElementById('context-gone').innerText"))
        self.assertEqual(self.evaluate(style("context-gone", "color")), "rgb(221, 221, 221)")

    def test_pause_button_stops_and_plays_and_says_which(self):
        self.assertEqual(self.evaluate("document.getElementById('pause').textContent"), "Pause")
        self.browser.click(*self.evaluate(element_centre("pause")))
        self.browser.wait_for("quorlin1.paused()")
        self.assertEqual(self.evaluate("document.getElementById('pause').textContent"), "Play")
        self.assertStands()
        # The paused frame is drawn again at a new size.
        self.browser.resize(700, 420)
        self.assertShowsItsAngle("paused, resized")
        self.evaluate("document.getElementById('controls').hidden = false")
        self.browser.click(*self.evaluate(element_centre("pause")))
        self.browser.wait_for("!quorlin1.paused()")
        self.assertEqual(self.evaluate("document.getElementById('pause').textContent"), "Pause")
        self.assertAdvancesBy(10)

    def test_space_pauses_and_plays(self):
        self.evaluate("document.activeElement.blur()")
        self.browser.press(" ")
        self.browser.wait_for("quorlin1.paused()")
        self.assertStands()
        self.browser.press(" ")
        self.browser.wait_for("!quorlin1.paused()")
        self.assertAdvancesBy(10)

    def test_controls_fade_when_idle_and_come_back_on_a_pointer_a_touch_or_a_key(self):
        wakes = [("pointer move", lambda: self.browser.move_pointer(100, 100)),
                 ("touch", lambda: self.browser.touch(200, 150)),
                 ("key", lambda: self.browser.press("a"))]
        # The pointer rests away from the panel, which would keep it.
        self.browser.move_pointer(20, 20)
        for name, wake in wakes:
            with self.subTest(wake=name):
                self.browser.wait_for("%s === '0'" % style("controls", "opacity"),
                                      IDLE_SECONDS + 10)
                self.assertEqual(self.evaluate(style("controls", "pointerEvents")), "none")
                wake()
                self.browser.wait_for("%s === '1'" % style("controls", "opacity"), 10)
        # A keyboard in the controls keeps them.
        self.browser.press("Tab")
        self.assertEqual(self.evaluate("document.activeElement.id"), "step")
        self.assertStaysShownWhenIdle()

    def test_controls_fade_after_a_finger_has_left_them(self):
        # A tap on the panel's edge, away from its controls: a touch screen's :hover would keep
        # the panel until the next tap elsewhere.
        left, top = self.evaluate("(r => [r.x, r.y])(document.getElementById('panel')"
                                  ".getBoundingClientRect())")
        self.browser.touch(left + 4, top + 4)
        self.browser.wait_for("%s === '1'" % style("controls", "opacity"), 10)
        self.browser.wait_for("%s === '0'" % style("controls", "opacity"), IDLE_SECONDS + 10)
        # A mouse resting on the panel keeps it (its first move only wakes it: a faded panel
        # takes no pointer events).
        self.browser.move_pointer(left + 4, top + 4)
        self.browser.wait_for("%s === '1'" % style("controls", "opacity"), 10)
        self.browser.move_pointer(left + 6, top + 6)
        self.assertStaysShownWhenIdle()

    def test_keyboard_reaches_every_control_in_order_with_focus_shown(self):
        self.evaluate("document.activeElement.blur()")
        reached = []
        for _ in range(4):
            self.browser.press("Tab")
            reached.append(self.evaluate("document.activeElement.id"))
            self.assertNotEqual(self.evaluate("getComputedStyle(document.activeElement).outlineStyle"),
                                "none", "no visible focus on %s" % reached[-1])
        self.assertEqual(reached, ["step", "rate", "pause", "fullscreen"])
        # What a screen reader reads for each, and for the canvas.
        names = self.evaluate("""[
            document.getElementById('step').labels[0].textContent,
            document.getElementById('rate').labels[0].textContent,
            document.getElementById('pause').textContent,
            document.getElementById('fullscreen').textContent,
            document.getElementById('figure').getAttribute('role'),
            document.getElementById('figure').getAttribute('aria-label')]""")
        self.assertEqual(names[:5], ["Rotation per frame (degrees)", "Frames a second", "Pause",
                                     "Full screen", "img"])
        self.assertIn("eight shaded boxes", names[5])

    def test_narrow_or_low_window_has_a_button_that_opens_the_controls(self):
        for width, height in [(500, 700), (800, 300)]:
            with self.subTest(size="%dx%d" % (width, height)):
                self.browser.resize(width, height)
                self.browser.open(self.server.url())
                self.assertEqual(self.evaluate(style("panel", "display")), "none")
                toggle = "document.getElementById('show-controls')"
                self.assertEqual(self.evaluate(toggle + ".getAttribute('aria-expanded')"), "false")
                self.browser.click(*self.evaluate(element_centre("show-controls")))
                self.assertNotEqual(self.evaluate(style("panel", "display")), "none")
                self.assertEqual(self.evaluate(toggle + ".getAttribute('aria-expanded')"), "true")
                # Open, the panel still leaves most of the figure free.
                panel = self.evaluate("(r => r.width * r.height)(document.getElementById('panel')"
                                      ".getBoundingClientRect())")
                self.assertLess(panel / (width * height), 0.3)
        self.browser.resize(640, 480)
        self.assertEqual(self.evaluate(style("show-controls", "display")), "none")

    def test_full_screen_hides_controls_and_pointer_and_a_key_leaves_it(self):
        self.browser.click(*self.evaluate(element_centre("fullscreen")))
        self.browser.wait_for("!!document.fullscreenElement", timeout=10)
        self.assertEqual(self.evaluate(style("controls", "display")), "none")
        self.assertEqual(self.evaluate(style("figure", "cursor")), "none")
        self.browser.press("a")
        self.browser.wait_for("!document.fullscreenElement", timeout=10)
        self.assertNotEqual(self.evaluate(style("controls", "display")), "none")
        self.assertFalse(self.evaluate("quorlin1.paused()"), "the key only left full screen")

    def test_a_click_leaves_full_screen(self):
        self.browser.click(*self.evaluate(element_centre("fullscreen")))
        self.browser.wait_for("!!document.fullscreenElement", timeout=10)
        self.browser.click(320, 100)
        self.browser.wait_for("!document.fullscreenElement", timeout=10)


class LanguagesTest(PageTestCase):
    """The page's words follow the browser's languages, or the one ?lang= names."""

    CASES = [  # (the browser's languages, query, the page's language)
        (["de-AT", "en"], "", "de"),
        (["zh-CN"], "", "zh-Hans"),
        (["zh-TW", "en"], "", "zh-Hant"),
        (["zh-HK"], "", "zh-Hant"),
        (["ar-EG"], "", "ar"),
        (["sw", "fr-CA", "de"], "", "fr"),  # the first the page has
        (["pt-PT"], "", "pt-BR"),
        (["sw"], "", "en"),  # none of them: English
        (["de"], "?lang=he", "he"),
        (["de"], "?lang=xx", "de"),  # one the page does not have: the browser's
    ]
    SHOWN = """[document.documentElement.lang, document.documentElement.dir,
        ...['step', 'rate'].map(id => document.querySelector('label[for=' + id + ']').textContent),
        ...['pause', 'fullscreen', 'show-controls', 'no-webgl', 'code-missing'].map(
            id => document.getElementById(id).textContent),
        document.getElementById('panel').getAttribute('aria-label'),
        document.getElementById('figure').getAttribute('aria-label')]"""
    KEYS = ["step", "rate", "pause", "fullscreen", "controls", "no-webgl", "code-missing", "panel",
            "figure"]

    def tearDown(self):
        self.browser.set_languages(["en-US", "en"])
        super().tearDown()

    def open_in(self, languages, query):
        self.browser.set_languages(languages)
        self.browser.open(self.server.url(query))

    def test_the_page_speaks_the_browsers_language_or_the_one_asked_for(self):
        for languages, query, language in self.CASES:
            with self.subTest(languages=languages, query=query):
                self.open_in(languages, query)
                table = texts(language)
                self.assertEqual(self.evaluate(self.SHOWN),
                                 [language, table["dir"]] + [table[key] for key in self.KEYS])

    def test_pause_says_play_in_the_language_and_a_still_says_its_angle(self):
        self.open_in(["de"], "")
        self.browser.click(*self.evaluate(element_centre("pause")))
        self.browser.wait_for("quorlin1.paused()")
        self.assertEqual(self.evaluate("document.getElementById('pause').textContent"),
                         texts("de")["play"])
        self.open_in(["ar"], "?angle=90")
        self.assertEqual(self.evaluate("document.getElementById('figure').getAttribute('aria-label')"),
                         texts("ar")["figure-still"].replace("{angle}", "90"))

    def test_right_to_left_the_panel_is_mirrored(self):
        where = """(() => {
            var box = id => document.getElementById(id).getBoundingClientRect();
            var label = document.querySelector('label[for=step]').getBoundingClientRect();
            return [box('panel').left < innerWidth - box('panel').right,
                    label.left > box('step').left, box('pause').left > box('fullscreen').left];
        })()"""
        for languages, mirrored in ((["ar"], True), (["he"], True), (["de"], False)):
            with self.subTest(languages=languages):
                self.open_in(languages, "")
                self.assertEqual(self.evaluate(where), [mirrored] * 3)


class ReducedMotionChangeTest(PageTestCase):
    def tearDown(self):
        self.browser.set_reduced_motion(False)
        super().tearDown()

    def test_less_motion_asked_for_while_running_pauses_the_figure(self):
        self.browser.wait_for("quorlin1.frames > 3")
        self.assertFalse(self.evaluate("quorlin1.paused()"))
        self.browser.set_reduced_motion(True)
        self.browser.wait_for("quorlin1.paused()", timeout=10)
        self.assertEqual(self.evaluate("document.getElementById('pause').textContent"), "Play")
        self.assertStands()
        self.assertShowsItsAngle("paused when less motion was asked for")


class ReducedMotionTest(PageTestCase):
    options = {"reduced_motion": True}

    def test_page_starts_paused_on_the_first_frame_and_one_press_plays_it(self):
        self.assertTrue(self.evaluate("quorlin1.paused()"))
        self.assertEqual(self.evaluate("[quorlin1.frames, quorlin1.shownAngle()]"), [1, 0])
        self.assertEqual(self.evaluate("document.getElementById('pause').textContent"), "Play")
        self.assertStands()
        self.assertShowsItsAngle("first frame, paused for less motion")
        self.evaluate("document.getElementById('controls').hidden = false")
        self.browser.click(*self.evaluate(element_centre("pause")))
        self.browser.wait_for("!quorlin1.paused()")
        self.assertAdvancesBy(10)

    def test_stills_are_drawn_as_before(self):
        self.browser.open(self.server.url("?angle=90"))
        self.assertEqual(self.evaluate("quorlin1.frames"), 1)
        self.assertTrue(self.evaluate("document.getElementById('controls').hidden"))


def shown_message(page):
    """(id, text, colour) of the message the page shows instead of the figure, or None."""
    return page.evaluate("""(() => {
        var shown = Array.from(document.querySelectorAll('.message')).filter(
            e => e.id && getComputedStyle(e).display !== 'none');
        return shown.length === 1 ? [shown[0].id, shown[0].innerText,
                                     getComputedStyle(shown[0]).color] : null; })()""")


def site_copy(folder, change):
    """The built page in a folder of its own, changed by change(folder, wasm_name)."""
    shutil.copytree(browser.PAGE_DIR, folder, dirs_exist_ok=True)
    wasm = next(name for name in os.listdir(folder) if name.endswith(".wasm"))
    change(folder, wasm)
    return folder


def without(folder, wasm):
    os.remove(os.path.join(folder, wasm))


def damaged(folder, wasm):
    with open(os.path.join(folder, wasm), "wb") as f:
        f.write(b"<!DOCTYPE html><title>Not found</title>")


def unchanged(folder, wasm):
    pass


class FailureMessagesTest(unittest.TestCase):
    """Each way the figure's code can fail to load has words of its own, light on black."""

    # (case, change to the site, Content-Security-Policy, message, words in it, console errors
    # that are the point)
    CASES = [
        ("missing", without, server.POLICY, "code-missing", "missing", True),
        ("not WebAssembly", damaged, server.POLICY, "code-invalid", "damaged", False),
        ("blocked by the policy", unchanged, "default-src 'self'; script-src 'self'",
         "code-blocked", "'wasm-unsafe-eval'", True),
        # The sandbox of a frame without allow-same-origin, given as the page's own policy.
        ("sandboxed without allow-same-origin", unchanged, server.POLICY + "; sandbox allow-scripts",
         "code-sandboxed", "allow-same-origin", True),
    ]

    @classmethod
    def setUpClass(cls):
        cls.browser = browser.launch()
        cls.folder = tempfile.mkdtemp(prefix="quorlin1-failures-")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        shutil.rmtree(cls.folder)

    def assertShowsMessage(self, message_id, words):
        shown = shown_message(self.browser)
        self.assertIsNotNone(shown, "no message, or more than one")
        self.assertEqual(shown[0], message_id)
        self.assertIn(words, shown[1])
        self.assertEqual(shown[2], "rgb(221, 221, 221)", "not the page's light text")
        self.assertEqual(self.browser.evaluate(style("figure", "display")), "none")

    def test_each_failure_has_its_own_message(self):
        for case, change, policy, message_id, words, errors_expected in self.CASES:
            with self.subTest(case=case):
                site = site_copy(os.path.join(self.folder, message_id), change)
                serving = browser.StaticServer(site, policy=policy)
                try:
                    self.browser.errors.clear()
                    self.browser.open(serving.url())
                    self.assertShowsMessage(message_id, words)
                    if not errors_expected:
                        self.assertEqual(self.browser.errors, [])
                finally:
                    serving.close()

    def test_a_failure_is_told_in_the_pages_language(self):
        site = site_copy(os.path.join(self.folder, "language"), damaged)
        serving = browser.StaticServer(site)
        try:
            for language in ("de", "zh-Hans", "ar"):
                with self.subTest(language=language):
                    self.browser.errors.clear()
                    self.browser.open(serving.url("?lang=" + language))
                    self.assertShowsMessage("code-invalid", texts(language)["code-invalid"])
                    self.assertEqual(self.browser.errors, [])
        finally:
            serving.close()

    def test_a_page_opened_as_a_file_draws_in_firefox_and_says_why_not_elsewhere(self):
        self.browser.errors.clear()
        self.browser.open("file://" + os.path.join(browser.PAGE_DIR, "index.html"))
        if browser.ENGINE == "firefox":
            self.assertIsNone(shown_message(self.browser))
            self.assertGreater(self.browser.evaluate("quorlin1.frames"), 0)
            self.assertEqual(self.browser.errors, [])
        else:
            self.assertShowsMessage("code-as-file", "web server")


class WithoutJavaScriptTest(unittest.TestCase):
    def test_page_says_that_it_needs_javascript(self):
        serving = browser.StaticServer()
        page = browser.launch(javascript=False)
        try:
            page.navigate(serving.url())
            page.wait_for("document.readyState === 'complete'")
            # The text, light on black, where the figure would be (no script, so screenshots
            # cannot wait for the page's frames).
            shot = page.picture(lambda image: stills_test.lit_share(image) > 0.002, settle=False)
            self.assertGreater(stills_test.lit_share(shot), 0.002)
        finally:
            page.close()
            serving.close()


class WithoutWebgl2Test(PageTestCase):
    options = {"webgl2": False}

    def test_page_says_that_webgl2_is_missing(self):
        self.assertFalse(self.evaluate("quorlin1.webgl2"))
        message = self.evaluate("(e => getComputedStyle(e).display !== 'none' && e.innerText)"
                                "(document.getElementById('no-webgl'))")
        self.assertIn("WebGL 2", message)
        for hidden in ("figure", "controls"):
            self.assertEqual(self.evaluate(style(hidden, "display")), "none")

    def test_page_draws_with_webgl2_elsewhere(self):
        # The switch takes WebGL 2 away, nothing else: the first kind still exists.
        self.assertTrue(self.evaluate("!!document.createElement('canvas').getContext('webgl')"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
