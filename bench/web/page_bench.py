"""The web page's cost in headless Chromium on SwiftShader at 1024x768, and the size of its
files. Prints figures; it is not a test.
Usage: page_bench.py [page folder] [seconds per measurement]"""

import gzip
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import browser  # noqa: E402

WIDTH, HEIGHT = 1024, 768


def metrics(page):
    return {m["name"]: m["value"] for m in page.send("Performance.getMetrics")["metrics"]}


def measure_running(page, server, frames_per_second, seconds):
    page.evaluate("localStorage.setItem('quorlin1.framesPerSecond', '%d')" % frames_per_second)
    page.open(server.url())
    time.sleep(1)  # past the first frames, when shaders are compiled
    before_frames, before_draw = page.evaluate("[quorlin1.frames, quorlin1.drawMilliseconds]")
    before = metrics(page)
    started = time.monotonic()
    time.sleep(seconds)
    after = metrics(page)
    elapsed = time.monotonic() - started
    frames, draw = page.evaluate("[quorlin1.frames, quorlin1.drawMilliseconds]")
    frames -= before_frames
    print("asked %2d frames a second: %5.1f drawn a second; main thread busy %.2f ms a frame "
          "(%.1f %% of the time); the frame's own call %.3f ms (script %.2f ms a frame)" % (
              frames_per_second, frames / elapsed,
              1000 * (after["TaskDuration"] - before["TaskDuration"]) / frames,
              100 * (after["TaskDuration"] - before["TaskDuration"]) / elapsed,
              (draw - before_draw) / frames,
              1000 * (after["ScriptDuration"] - before["ScriptDuration"]) / frames))


def measure_flat_out(page, server, frames):
    # Frames back to back, each read back (one pixel) before the next, so that SwiftShader has
    # rasterised it: what one frame costs all told. gl.finish alone does not wait in Chromium.
    page.open(server.url("?angle=0"))
    per_frame = page.evaluate("""(async () => {
        const module = await createQuorlin({quorlinContext:
            document.getElementById('figure').getContext('webgl2')});
        const gl = document.getElementById('figure').getContext('webgl2');
        const pixel = new Uint8Array(4);
        const frame = () => { module._DrawNextFrame(); gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel); };
        for (let i = 0; i < 20; ++i) frame();
        const begun = performance.now();
        for (let i = 0; i < %d; ++i) frame();
        return (performance.now() - begun) / %d;
    })()""" % (frames, frames))
    print("back to back, each read back: %.2f ms a frame (%.0f frames a second)"
          % (per_frame, 1000 / per_frame))


def sizes(folder):
    total_raw = total_gzip = 0
    for name in ("quorlin1.wasm", "quorlin1.js", "page.js", "index.html"):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        print("%-14s %6d bytes, %6d gzip -9" % (name, len(data), packed))
        if name.startswith("quorlin1."):
            total_raw += len(data)
            total_gzip += packed
    print("wasm + its JS: %d bytes (%.1f KB) uncompressed, %d bytes (%.1f KB) gzip -9"
          % (total_raw, total_raw / 1024, total_gzip, total_gzip / 1024))


def main():
    folder = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/web")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 5
    server = browser.StaticServer(folder)
    page = browser.Browser(width=WIDTH, height=HEIGHT)
    try:
        page.send("Performance.enable")
        print("headless %s, SwiftShader WebGL 2, %dx%d" % (
            page.send("Browser.getVersion")["product"], WIDTH, HEIGHT))
        page.open(server.url())
        for frames_per_second in (20, 60):
            measure_running(page, server, frames_per_second, seconds)
        measure_flat_out(page, server, 200)
        page.evaluate("localStorage.clear()")
        if page.errors:
            print("errors in the console:", page.errors)
    finally:
        page.close()
        server.close()
    sizes(folder)


if __name__ == "__main__":
    main()
