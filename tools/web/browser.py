"""The browsers the page is checked in, each driven through its own remote protocol: Chromium
through DevTools (headless, SwiftShader WebGL), Firefox ESR through WebDriver BiDi (on the X
display $DISPLAY names, with Mesa's llvmpipe, as headless Firefox has no WebGL here; the tests
give it an Xvfb of its own through tools/on_xvfb.sh). QUORLIN_BROWSER names the engine a test
runs in; the web tests run once in each."""

import os

from chromium import Chromium
from firefox import Firefox
from server import PAGE_DIR, StaticServer  # noqa: F401  (what the tests use with a browser)

ENGINES = {"chromium": Chromium, "firefox": Firefox}
ENGINE = os.environ.get("QUORLIN_BROWSER", "chromium")


def launch(engine=ENGINE, **options):
    """A browser of the engine with one page. Options: width, height (the first viewport),
    webgl2=False (the engine's switch that turns WebGL 2 off), reduced_motion=True (the
    system's wish for less motion, as the engine's setting states it), javascript=False (pages
    run no scripts)."""
    return ENGINES[engine](**options)
