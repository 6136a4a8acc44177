#!/usr/bin/env bash
# docs/web.png: the page with its controls in headless Chromium, 800x600, paused on the frame
# of 120 degrees.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_preset web >/dev/null
/usr/bin/python3 - "$root" <<'PY'
import os, sys
root = sys.argv[1]
sys.path.insert(0, os.path.join(root, "tools", "web"))
import browser
server = browser.StaticServer(os.path.join(root, "build", "web", "site"))
page = browser.launch("chromium", width=800, height=600)
try:
    page.open(server.url())
    # The page's own pause holds the frame of 120 degrees while it is taken.
    for _ in range(10):
        page.wait_for("quorlin1.shownAngle() === 120", timeout=60)
        page.evaluate("document.getElementById('pause').click()")
        if page.evaluate("quorlin1.shownAngle()") == 120:
            break
        page.evaluate("document.getElementById('pause').click()")
    else:
        sys.exit("web-screenshot: the next frame came first every time")
    picture = page.screenshot()
    picture.save(os.path.join(root, "docs", "web.png"), optimize=True)
finally:
    page.close()
    server.close()
print("docs/web.png")
PY
