"""The web page's cost in each engine at 1024x768 (headless Chromium on SwiftShader, Firefox ESR
on Xvfb with llvmpipe), what a first visit costs as nginx with the README's lines sends it, the
size of its files and of the release's zip. Prints figures; it is not a test.
Usage: page_bench.py SITE_FOLDER ZIP [seconds per measurement]"""

import gzip
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web"))
import browser  # noqa: E402
import readme_servers  # noqa: E402

WIDTH, HEIGHT = 1024, 768


def process_tree(root):
    """The process `root` and every process below it, as /proc lists them now."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, waiting = [], [root]
    while waiting:
        pid = waiting.pop()
        found.append(pid)
        waiting.extend(children.get(pid, []))
    return found


def run_ns(pid):
    """Nanoseconds every thread of the process has run (the scheduler's own count); 0 once it
    has gone."""
    total = 0
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                    total += int(f.read().split()[0])
            except (OSError, IndexError, ValueError):
                pass
    except OSError:
        pass
    return total


def kind_of(pid):
    """What a browser's process does, from its command line: Chromium's --type= (gpu-process,
    renderer, utility, zygote), Firefox's content processes' last argument (tab, gpu, rdd,
    socket, utility); the browser's own process is "main"."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            # Chromium writes its process title over the arguments, blanks between them.
            args = f.read().decode(errors="replace").replace("\0", " ").split()
    except OSError:
        return "gone"
    for arg in args:
        if arg.startswith("--type="):
            return arg[len("--type="):]
    if "-contentproc" in args:
        return args[-1]
    return "main"


def cpu_sample(roots):
    """Run time of every process under the roots, by pid."""
    return {pid: run_ns(pid) for root in roots for pid in process_tree(root)}


def cpu_by_kind(before, after):
    """CPU nanoseconds between two samples by kind of process; a process that started in between
    counts whole."""
    kinds = {}
    for pid, ns in after.items():
        kind = kind_of(pid)
        kinds[kind] = kinds.get(kind, 0) + ns - before.get(pid, 0)
    return kinds


def main_thread_metrics(page):
    """DevTools' own counters of the main thread (Chromium only), else None."""
    if not hasattr(page, "send") or not page.name.startswith("Chromium"):
        return None
    return {m["name"]: m["value"] for m in page.send("Performance.getMetrics")["metrics"]}


def x_server_pid(page):
    """The pid of the X server Firefox draws through, which bench-web.sh starts and names;
    headless Chromium has none."""
    pid = os.environ.get("QUORLIN_XVFB_PID")
    return int(pid) if pid and page.name.startswith("Firefox") else None


def measure_running(page, server, frames_per_second, seconds):
    page.evaluate("localStorage.setItem('quorlin1.framesPerSecond', '%d')" % frames_per_second)
    page.open(server.url())
    time.sleep(1)  # past the first frames, when shaders are compiled
    before_frames, before_draw = page.evaluate("[quorlin1.frames, quorlin1.drawMilliseconds]")
    before = main_thread_metrics(page)
    browser_before = cpu_sample([page.process.pid])
    x_server = x_server_pid(page)
    server_before = run_ns(x_server) if x_server is not None else 0
    started = time.monotonic()
    time.sleep(seconds)
    after = main_thread_metrics(page)
    browser_after = cpu_sample([page.process.pid])
    server_after = run_ns(x_server) if x_server is not None else 0
    elapsed = time.monotonic() - started
    frames, draw = page.evaluate("[quorlin1.frames, quorlin1.drawMilliseconds]")
    frames -= before_frames
    line = "asked %2d frames a second: %5.1f drawn a second; the frame's own call %.3f ms" % (
        frames_per_second, frames / elapsed, (draw - before_draw) / frames)
    if before is not None:
        busy = after["TaskDuration"] - before["TaskDuration"]
        line += "; main thread busy %.2f ms a frame (%.1f %% of the time), script %.2f ms" % (
            1000 * busy / frames, 100 * busy / elapsed,
            1000 * (after["ScriptDuration"] - before["ScriptDuration"]) / frames)
    print(line)
    kinds = cpu_by_kind(browser_before, browser_after)
    per_second = lambda ns: ns / 1e6 / elapsed  # noqa: E731
    parts = ", ".join("%s %.1f" % (kind, per_second(ns))
                      for kind, ns in sorted(kinds.items(), key=lambda item: -item[1]))
    line = "    CPU ms per wall second, every process of the browser: %.1f (%s)" % (
        per_second(sum(kinds.values())), parts)
    if x_server is not None:
        line += "; its X server %.1f" % per_second(server_after - server_before)
    print(line)


def measure_flat_out(page, server, frames):
    # Frames back to back, each read back (one pixel) before the next, so that the rasteriser
    # has drawn it: what one frame costs all told. gl.finish alone does not wait in Chromium.
    page.open(server.url("?angle=0"))
    per_frame = page.evaluate("""(async () => {
        const module = await createQuorlin({quorlinContext:
            document.getElementById('figure').getContext('webgl2'),
            locateFile: () => document.getElementById('drawing').getAttribute('data-wasm')});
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


def measure_engine(engine, folder, seconds):
    server = browser.StaticServer(folder)
    page = browser.launch(engine, width=WIDTH, height=HEIGHT)
    try:
        if main_thread_metrics(page) is None:
            print("%s, %dx%d" % (page.name, WIDTH, HEIGHT))
        else:
            page.send("Performance.enable")
            print("headless %s, SwiftShader WebGL 2, %dx%d" % (page.name, WIDTH, HEIGHT))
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


def measure_first_visit(engine, folder):
    """A first visit with a fresh profile, until the worker keeps the page: every answer nginx
    sent (the page's files, the worker and what it keeps), in English and in German (whose
    texts come in a file of their own)."""
    root = tempfile.mkdtemp(prefix="quorlin1-first-visit-")
    try:
        shutil.copytree(folder, os.path.join(root, "quorlin1"))
        for query, language in (("", "English"), ("?lang=de", "German")):
            nginx = readme_servers.Nginx(root)
            page = browser.launch(engine)
            try:
                page.open(nginx.url(query))
                page.wait_for("navigator.serviceWorker.ready.then(r => r.active.state === "
                              "'activated' && !!navigator.serviceWorker.controller)")
                sent = nginx.access_log()
                print("a first visit in %s, %s, nginx with the README's lines: %d answers, "
                      "%d bytes sent (%d of them bodies)" % (
                          page.name, language, len(sent), sum(s[2] for s in sent),
                          sum(s[3] for s in sent)))
            finally:
                page.close()
                nginx.close()
    finally:
        shutil.rmtree(root)


def sizes(folder, zip_path):
    """Each file, as it is and with gzip -1 (nginx's own level)."""
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        print("%-34s %6d bytes, %6d gzip -1" % (name, len(data), len(gzip.compress(data, 1))))
    size = os.path.getsize(zip_path)
    print("%s: %d bytes (%.1f KB)" % (os.path.basename(zip_path), size, size / 1024))


def main():
    folder, zip_path = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 5
    for engine in browser.ENGINES:
        measure_engine(engine, folder, seconds)
        measure_first_visit(engine, folder)
        print()
    sizes(folder, zip_path)


if __name__ == "__main__":
    main()
