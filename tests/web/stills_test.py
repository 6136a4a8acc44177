"""Stills of the page against the OSMesa snapshot of the same angle and size, in the engine
QUORLIN_BROWSER names (Chromium on SwiftShader, Firefox ESR on llvmpipe): two rasterisers, so
edges may differ by a pixel, but no more. Also a still on a canvas larger than the browser's
largest drawing buffer, and a still drawn again each time the browser took its WebGL context
away just after the first frame and gave it back, many pages in a row. Every comparison waits
for the picture itself: screenshots until it matches, or a deadline passes."""

import os
import subprocess
import tempfile
import unittest

from PIL import Image, ImageChops

import browser

SNAPSHOT = os.environ.get("QUORLIN_SNAPSHOT", "")

# Beyond this on any channel a pixel counts as different: rounding of the blend across a
# face may differ by a step or two between rasterisers, a wrong face by far more.
COLOUR_TOLERANCE = 8
MAX_DIFFERING_SHARE = 0.005

# Pages in a row whose context is lost and restored.
LOSSES = 40

# (angle, width, height): the turning points of the cycle, its last frame, and one whose
# body sits at the frame's left edge in a window wider than the camera's aspect.
CASES = [
    (0, 640, 480),
    (90, 640, 480),
    (180, 640, 480),
    (270, 640, 480),
    (355, 640, 480),
    (0, 800, 450),
]


def snapshot(angle, width, height, folder):
    path = os.path.join(folder, "snapshot-%s-%dx%d.png" % (angle, width, height))
    subprocess.run([SNAPSHOT, "-angle", str(angle), "-size", "%dx%d" % (width, height), path],
                   check=True)
    return Image.open(path).convert("RGB")


def differing_share(first, second):
    difference = ImageChops.difference(first, second)
    channels = difference.split()
    worst = ImageChops.lighter(ImageChops.lighter(channels[0], channels[1]), channels[2])
    histogram = worst.histogram()
    return sum(histogram[COLOUR_TOLERANCE + 1:]) / (first.width * first.height)


def lit_share(image):
    grey = image.convert("L")
    return sum(grey.histogram()[1:]) / (image.width * image.height)


def matches(page, mesa):
    # A blank page would match little, but make the case plain: the figure is there.
    return (page.size == mesa.size and lit_share(page) > 0.05
            and differing_share(page, mesa) < MAX_DIFFERING_SHARE)


def matching_picture(page_browser, mesa, folder, name):
    """The page's picture once it matches the Mesa one (screenshots until it does, or a deadline
    passes): asserts that it does and prints how far they differ."""
    page = page_browser.picture(lambda image: matches(image, mesa))
    share = differing_share(page, mesa) if page.size == mesa.size else 1
    print("%s, %s: %.3f %% of pixels differ by more than %d, %.1f %% lit"
          % (page_browser.name, name, 100 * share, COLOUR_TOLERANCE, 100 * lit_share(page)))
    if not matches(page, mesa):
        path = os.path.join(folder, "page-%s.png" % name.replace(" ", "-"))
        page.save(path)
        raise AssertionError("%s: the page does not show the figure (kept in %s)" % (name, path))
    return page


class StillsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.access(SNAPSHOT, os.X_OK):
            raise AssertionError(
                "no snapshot program at %r: build the native preset first" % SNAPSHOT)
        cls.server = browser.StaticServer()
        cls.browser = browser.launch()
        cls.folder = tempfile.mkdtemp(prefix="quorlin1-stills-")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def setUp(self):
        self.browser.errors.clear()

    def tearDown(self):
        self.assertEqual(self.browser.errors, [], "errors in the browser's console")

    def assertMatchesSnapshot(self, angle, name):
        page = self.browser.screenshot()
        page = matching_picture(self.browser, snapshot(angle, page.width, page.height, self.folder),
                                self.folder, name)

    def test_stills_match_the_mesa_snapshot(self):
        for angle, width, height in CASES:
            with self.subTest(angle=angle, size="%dx%d" % (width, height)):
                self.browser.resize(width, height)
                self.browser.open(self.server.url("?angle=%d" % angle))
                self.assertMatchesSnapshot(angle, "angle %d at %dx%d" % (angle, width, height))

    def test_edge_case_reaches_the_frame_edge(self):
        # The last case is only worth having while the figure really meets the frame's edge.
        angle, width, height = CASES[-1]
        mesa = snapshot(angle, width, height, self.folder)
        left_column = mesa.crop((0, 0, 1, height))
        self.assertGreater(lit_share(left_column), 0)

    def test_a_fraction_of_a_degree_is_drawn_too(self):
        self.browser.resize(640, 480)
        self.browser.open(self.server.url("?angle=45.5"))
        self.assertMatchesSnapshot(45.5, "angle 45.5 at 640x480")

    def test_canvas_beyond_the_largest_drawing_buffer_shows_the_same_picture(self):
        # 16800x12600 CSS pixels, shown at a twentieth: each engine gives a smaller drawing
        # buffer than that (Chromium 5760x5760, Firefox 8400x6300) and stretches it to the
        # canvas, so the picture must be the one a canvas of the window's size shows.
        self.browser.resize(840, 630)
        self.browser.open(self.server.url("?angle=90"))
        self.browser.evaluate(
            "(c => { c.style.cssText = 'position: fixed; left: 0; top: 0; width: 16800px; "
            "height: 12600px; transform: scale(0.05); transform-origin: 0 0'; "
            "dispatchEvent(new Event('resize')); })(document.getElementById('figure'))")
        asked, given, viewport = self.browser.evaluate(
            "(c => [[c.width, c.height], [c.getContext('webgl2').drawingBufferWidth, "
            "c.getContext('webgl2').drawingBufferHeight], quorlin1.viewport()])"
            "(document.getElementById('figure'))")
        self.assertEqual(asked, [16800, 12600])
        self.assertLess(given[0] * given[1], 16800 * 12600, "the buffer was not smaller")
        self.assertEqual(viewport, [0, 0, *given])
        self.assertMatchesSnapshot(90, "angle 90 beyond the buffer")

    def test_still_is_drawn_again_each_time_a_lost_context_comes_back(self):
        # On two cores Firefox now and then kept the restored canvas of a page that lost its
        # context just after its first frame black: many such losses in a row show it.
        self.browser.resize(640, 480)
        mesa = snapshot(270, 640, 480, self.folder)
        for loss in range(1, LOSSES + 1):
            self.browser.open(self.server.url("?angle=270"))
            self.browser.evaluate("(window.losing = document.getElementById('figure')"
                                  ".getContext('webgl2').getExtension('WEBGL_lose_context'))"
                                  ".loseContext()")
            self.browser.wait_for("quorlin1.contextLost")
            self.browser.evaluate("losing.restoreContext()")
            self.browser.wait_for("!quorlin1.contextLost")
            matching_picture(self.browser, mesa, self.folder,
                             "angle 270 after lost context %d of %d" % (loss, LOSSES))

if __name__ == "__main__":
    unittest.main(verbosity=2)
