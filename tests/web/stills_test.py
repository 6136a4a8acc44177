"""Stills of the page in headless Chromium (SwiftShader) against the OSMesa snapshot of the
same angle and size: two rasterisers, so edges may differ by a pixel, but no more."""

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


class StillsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.access(SNAPSHOT, os.X_OK):
            raise AssertionError(
                "no snapshot program at %r: build the native preset first" % SNAPSHOT)
        cls.server = browser.StaticServer()
        cls.browser = browser.Browser()
        cls.folder = tempfile.mkdtemp(prefix="quorlin1-stills-")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def tearDown(self):
        self.assertEqual(self.browser.errors, [], "errors in the browser's console")

    def test_stills_match_the_mesa_snapshot(self):
        for angle, width, height in CASES:
            with self.subTest(angle=angle, size="%dx%d" % (width, height)):
                self.browser.resize(width, height)
                self.browser.open(self.server.url("?angle=%d" % angle))
                page = self.browser.screenshot()
                mesa = snapshot(angle, width, height, self.folder)
                self.assertEqual(page.size, mesa.size)
                # A blank page would match little, but make the case plain: the figure is there.
                self.assertGreater(lit_share(page), 0.05)
                share = differing_share(page, mesa)
                print("angle %3d at %dx%d: %.3f %% of pixels differ by more than %d"
                      % (angle, width, height, 100 * share, COLOUR_TOLERANCE))
                if share >= MAX_DIFFERING_SHARE:
                    page.save(os.path.join(self.folder, "page-%d-%dx%d.png" % (angle, width, height)))
                    print("pictures kept in", self.folder)
                self.assertLess(share, MAX_DIFFERING_SHARE)

    def test_edge_case_reaches_the_frame_edge(self):
        # The last case is only worth having while the figure really meets the frame's edge.
        angle, width, height = CASES[-1]
        mesa = snapshot(angle, width, height, self.folder)
        left_column = mesa.crop((0, 0, 1, height))
        self.assertGreater(lit_share(left_column), 0)

    def test_a_fraction_of_a_degree_is_drawn_too(self):
        self.browser.resize(640, 480)
        self.browser.open(self.server.url("?angle=45.5"))
        page = self.browser.screenshot()
        mesa = snapshot(45.5, 640, 480, self.folder)
        self.assertLess(differing_share(page, mesa), MAX_DIFFERING_SHARE)


if __name__ == "__main__":
    unittest.main(verbosity=2)
