#!/usr/bin/env bash
# docs/web.png: the running page with its controls in headless Chromium, 800x600, on the
# frame of 120 degrees.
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
    page.wait_for("quorlin1.shownAngle() === 120", timeout=60)
    # Stops the page's clock, so that the frame of 120 degrees stays while it is taken. (The
    # picture is taken before anything else asks the page: a script run first keeps the
    # paused page from ever giving its picture.)
    page.send("Emulation.setVirtualTimePolicy", policy="pause")
    picture = page.capture()
    if page.evaluate("quorlin1.shownAngle()") != 120:
        sys.exit("web-screenshot: the next frame came first")
    picture.save(os.path.join(root, "docs", "web.png"), optimize=True)
finally:
    page.close()
    server.close()
print("docs/web.png")
PY
