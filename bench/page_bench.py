"""One check in the web page against the native orvane-check on the same
file, in one run: the native program's whole run (best of N) and the page's
check from the file's bytes to its result, the report and all the page
shows beside it (best of N re-checks, in headless Chromium, the page opened
from disk), and their ratio; and the page's time to all of it shown.

  python3 page_bench.py --page PAGE --native ORVANE-CHECK [--runs N] FILE...
"""

import argparse
import os
import pathlib
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "support"))
from chromium_cdp import Chromium  # noqa: E402

CHECKS = "Number(document.getElementById('result').dataset.checks || 0)"


def native_ms(tool, path, runs):
    best = None
    folder, name = os.path.split(os.path.abspath(path))
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([tool, name], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = (time.perf_counter() - start) * 1000.0
        best = elapsed if best is None else min(best, elapsed)
    return best


def page_ms(page, path, runs):
    before = page.evaluate(CHECKS)
    page.set_input_files("#file", [path])
    page.wait_for("%s > %d" % (CHECKS, before), timeout=120)
    best = [None, None]
    for _ in range(runs):
        before = page.evaluate(CHECKS)
        page.evaluate("document.getElementById('fps').dispatchEvent(new Event('change'))")
        page.wait_for("%s > %d" % (CHECKS, before), timeout=120)
        times = page.evaluate("[document.getElementById('result').dataset.checkMs, "
                              "document.getElementById('result').dataset.shownMs]")
        best = [float(t) if b is None else min(b, float(t)) for b, t in zip(best, times)]
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    with Chromium(timeout=120) as browser:
        page = browser.new_page()
        page.navigate(pathlib.Path(args.page).resolve().as_uri())
        page.wait_for("document.body.dataset.ready === 'true'")
        print("%-22s %14s %14s %8s %18s" % ("file", "orvane-check", "page's check", "ratio", "page, all shown"))
        for path in args.files:
            native = native_ms(os.path.abspath(args.native), path, args.runs)
            checked, shown = page_ms(page, path, args.runs)
            ratio = checked / native
            print("%-22s %11.2f ms %11.2f ms %6.2f x %15.2f ms  (target <= 2.0 x: %s)"
                  % (os.path.basename(path), native, checked, ratio, shown, "met" if ratio <= 2.0 else "missed"))


if __name__ == "__main__":
    main()
