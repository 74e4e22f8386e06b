"""The viewer orvane-sim writes with --pictures, in headless Chromium, as an
author opens it from disk: it asks for nothing but itself, shows README's
ramp where its geometry puts it at each moment of the run (closed, open,
and between at the value it names), follows the time slider, and plays.

    python3 viewer_test.py SIM PLUGIN RAMP_OBJ FIXTURES WORK

The no-network check is itself checked: a copy of the page with one
request added must fail it.
"""

import json
import math
import os
import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from chromium_cdp import Chromium  # noqa: E402

SCENARIO = """ini <<END
[CONFIG]
RAMPDOORTRANSITTIME = 0.02
RAMPDOORHOTKEY = R
DOOR1TRANSITTIME = 0.01
DOOR1HOTKEY = F1
END
start
enable
press R
press F1
run 3s
press R
run 3s
stop
"""

failures = []


def check(condition, what):
    print(("ok: " if condition else "FAIL: ") + what)
    if not condition:
        failures.append(what)


def set_time(page, seconds, end):
    """Moves the slider as the author drags it: its value, then its input event."""
    page.evaluate("(() => { const s = document.getElementById('time'); s.value = %d;"
                  " s.dispatchEvent(new Event('input')); })()" % round(seconds / end * 1000))


def ramp_value(page):
    text = page.evaluate("document.querySelector('[data-door=ramp_door] .value').textContent")
    return int(text.rsplit("=", 1)[1])


def moving_box(page, view):
    """The union of the ramp's moving paths in a view, in the view's pixels."""
    return page.evaluate("""(() => {
        const paths = document.querySelectorAll('[data-door=ramp_door] svg[data-view=%s] .moving');
        let box = null;
        for (const p of paths) {
            if (!p.getAttribute('d')) continue;
            const b = p.getBBox();
            box = box ? [Math.min(box[0], b.x), Math.min(box[1], b.y), Math.max(box[2], b.x + b.width),
                         Math.max(box[3], b.y + b.height)] : [b.x, b.y, b.x + b.width, b.y + b.height];
        }
        return box; })()""" % view)


def expected_front_box(frame, cell, value):
    """Where README's ramp lies in the front view at a value: a plate 2.4 m
    wide, 3 m from its hinge (1.2 m up, 7.5 m aft) and 0.1 m thick, rising
    25 degrees closed and turned 40 degrees down at 99."""
    a = math.radians(25 - 40 * value / 99)
    ys = [1.2, 1.2 + 3 * math.sin(a), 1.2 - 0.1 * math.cos(a), 1.2 + 3 * math.sin(a) - 0.1 * math.cos(a)]
    xs = [-1.2, 1.2]

    def page(x, y):
        return (cell[0] / 2 + frame["scale"] * (-x - frame["centre"][0]),
                cell[1] / 2 - frame["scale"] * (y - frame["centre"][1]))
    corners = [page(x, y) for x in xs for y in ys]
    return [min(c[0] for c in corners), min(c[1] for c in corners),
            max(c[0] for c in corners), max(c[1] for c in corners)]


def near(box, expected, tolerance=1.5):
    return box is not None and all(abs(b - e) <= tolerance for b, e in zip(box, expected))


def main():
    sim, plugin, ramp, fixtures, work = sys.argv[1:6]
    work = pathlib.Path(work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    (work / "ramp.scn").write_text(SCENARIO)
    run = subprocess.run([sim, "--plugin", plugin, "--obj", ramp, "--obj", os.path.join(fixtures, "sliding.obj"),
                          "--pictures", str(work / "pictures"), str(work / "ramp.scn")],
                         capture_output=True, text=True)
    check(run.returncode == 0, "orvane-sim wrote the pictures (exit status %d: %s)" % (run.returncode, run.stderr))
    page_path = work / "pictures" / "doors.html"
    check(page_path.is_file() and not (work / "pictures" / "doors_files").exists(),
          "the viewer is one file, with nothing beside it")
    url = page_path.resolve().as_uri()

    with Chromium() as browser:
        page = browser.new_page()
        page.navigate(url)
        page.wait_for("window.orvaneViewer !== undefined")
        data = page.evaluate("JSON.parse(document.getElementById('data').textContent)")
        end = data["end"]
        check(abs(end - 6.0) < 1e-9, "the viewer plays the run's 6 s (%s)" % end)
        doors = page.evaluate("Array.from(document.querySelectorAll('section.door')).map(s => s.dataset.door)")
        check(doors == ["ramp_door", "door1"], "it shows the two doors the objects animate (%s)" % doors)
        views = page.evaluate("Array.from(document.querySelectorAll('[data-door=ramp_door] svg')).map(s => s.dataset.view)")
        check(views == ["side", "top", "front"], "each in the three views (%s)" % views)

        ramp = data["doors"][0]
        front = ramp["frames"][2]
        for seconds, what in ((0.0, "closed"), (1.0, "between"), (2.5, "open"), (4.0, "closing"), (6.0, "closed again")):
            set_time(page, seconds, end)
            value = ramp_value(page)
            box = moving_box(page, "front")
            expected = expected_front_box(front, data["cell"], value)
            check(near(box, expected), "at %.1f s (%s, the ramp at %d) the ramp is where its geometry puts it: %s, "
                  "expected %s" % (seconds, what, value, box, [round(e, 1) for e in expected]))
            if what == "open":
                check(value == 99, "open at 2.5 s")
            if what in ("closed", "closed again"):
                check(value == 0, "closed at %.1f s" % seconds)
            if what in ("between", "closing"):
                check(0 < value < 99, "between at %.1f s (%d)" % (seconds, value))

        # Play runs the clock from where the slider stands.
        set_time(page, 0.0, end)
        page.evaluate("document.getElementById('play').click()")
        check(page.evaluate("document.getElementById('play').textContent") == "Pause", "Play turns into Pause")
        page.wait_for("window.orvaneViewer.time() > 0.5", timeout=20)
        value = ramp_value(page)
        check(value > 0, "playing, the ramp opens (%d)" % value)
        page.evaluate("document.getElementById('play').click()")
        held = page.evaluate("window.orvaneViewer.time()")
        check(not page.evaluate("window.orvaneViewer.playing()"), "Pause stops it")
        check(abs(page.evaluate("window.orvaneViewer.time()") - held) < 1e-9, "and the time holds")

        check(page.requests == [url], "the page asked for nothing but itself: %s" % page.requests)
        check(page.console == [], "nothing on the console: %s" % page.console)
        check(page.exceptions == [], "no exception: %s" % page.exceptions)

        # The same check sees a request: a copy of the page with an image
        # from the network, and without the page's own ban on requests.
        html = page_path.read_text()
        start = html.index('<meta http-equiv="Content-Security-Policy"')
        html = html[:start] + html[html.index(">", start) + 1:]
        html = html.replace("<body>", '<body><img src="http://127.0.0.1:9/probe.png" alt="">', 1)
        probe = work / "probe.html"
        probe.write_text(html)
        other = browser.new_page()
        other.navigate(probe.resolve().as_uri())
        check(other.requests != [probe.resolve().as_uri()] and "http://127.0.0.1:9/probe.png" in other.requests,
              "the check sees a page that asks for more (%s)" % other.requests)

    if failures:
        print("%d of the viewer's checks failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
