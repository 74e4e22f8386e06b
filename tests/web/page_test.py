"""The web page orvane-check.html in Debian's headless Chromium, opened from
disk as an author opens it (tests/support/chromium_cdp.py). One group of
cases a run, named first:

  reports      every setup-file fixture with an expected check output, chosen
               and dropped (and the sample pasted): the report and exit
               status the page shows are orvane-check's, byte for byte
  findings     each finding of the report stands beside its line, marked by kind
  doors        the door table and the picture of the openings show each door
  frame-rate   the frame-rate control changes the report, the table and the
               picture as orvane-check's --fps and --exact do
  bad-input    an empty, a binary, a 10 MB and a UTF-16 file, and a folder
               dropped: what the native orvane-check gives them
  no-request   the page holds no reference to a file beside it and makes no
               request; pages that do are caught

  python3 page_test.py GROUP --page PAGE --checks FOLDER --sample INI [--native ORVANE-CHECK] [--work FOLDER]
"""

import argparse
import html.parser
import json
import os
import pathlib
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from chromium_cdp import Chromium, CdpError  # noqa: E402

failures = []


def fail(text):
    failures.append(text)
    print("FAIL " + text)


def expect(condition, text):
    if not condition:
        fail(text)
    return condition


def first_difference(got, want):
    got_lines, want_lines = got.split("\n"), want.split("\n")
    i = 0
    while i < len(got_lines) and i < len(want_lines) and got_lines[i] == want_lines[i]:
        i += 1
    return "line %d\n  page:         %r\n  orvane-check: %r" % (
        i + 1, got_lines[i] if i < len(got_lines) else None, want_lines[i] if i < len(want_lines) else None)


# ---- the page -------------------------------------------------------------

CHECKS = "Number(document.getElementById('result').dataset.checks || 0)"


def open_page(browser, page_path, watch=None):
    page = browser.new_page()
    if watch:
        page.add_script_on_new_document(watch)
    page.navigate(pathlib.Path(page_path).resolve().as_uri())
    page.wait_for("document.body.dataset.ready === 'true'")
    return page


def after_next_check(page, give):
    before = page.evaluate(CHECKS)
    give()
    page.wait_for("%s > %d" % (CHECKS, before), timeout=60)


def choose(page, path):
    after_next_check(page, lambda: page.set_input_files("#file", [path]))


def drop(page, path):
    after_next_check(page, lambda: page.drop_files("#drop", [path]))


def set_frame_rate(page, fps=None, exact=False):
    script = ("(function () { var fps = document.getElementById('fps'), exact = document.getElementById('exact');"
              " if (exact.checked !== %s) { exact.checked = %s; exact.dispatchEvent(new Event('change')); }"
              " %s })()") % (
        "true" if exact else "false", "true" if exact else "false",
        "" if fps is None else "fps.value = '%s'; fps.dispatchEvent(new Event('change'));" % fps)
    after_next_check(page, lambda: page.evaluate(script))


def shown_report(page):
    """The report as the page shows it, with its exit status as the expected
    files end."""
    report = page.evaluate("document.getElementById('report').textContent")
    status = page.evaluate("document.getElementById('exit').dataset.status")
    return "%s-- exit status %s\n" % (report, status)


def read_text(path):
    return pathlib.Path(path).read_bytes().decode("latin-1")


def fixtures(checks, sample):
    """Every setup file with an expected check output: (name, file, expected)."""
    found = [(p.stem, str(p), str(p.with_suffix(".out"))) for p in sorted(pathlib.Path(checks).glob("*.ini"))
             if p.with_suffix(".out").exists()]
    found.append(("sample", sample, str(pathlib.Path(checks) / "sample.out")))
    return found


# ---- the groups -------------------------------------------------------------

def test_reports(browser, args):
    page = open_page(browser, args.page)
    cases = fixtures(args.checks, args.sample)
    expect(len(cases) > 10, "only %d fixtures found in %s" % (len(cases), args.checks))
    for name, path, expected in cases:
        want = read_text(expected)
        for how, give in (("chosen", choose), ("dropped", drop)):
            give(page, path)
            got = shown_report(page)
            if expect(got == want, "%s %s: the page's report is not orvane-check's: %s"
                      % (name, how, first_difference(got, want))):
                print("ok   %s, %s" % (name, how))
    # Pasted: the sample's text has LF line ends, as a paste has.
    text = read_text(args.sample)
    after_next_check(page, lambda: page.evaluate(
        "(function (text) { document.getElementById('paste-box').open = true;"
        " document.getElementById('paste').value = text; document.getElementById('check-paste').click(); })(%s)"
        % json.dumps(text)))
    want = read_text(pathlib.Path(args.checks) / "sample.out")
    got = shown_report(page)
    if expect(got == want, "sample pasted: the page's report is not orvane-check's: %s" % first_difference(got, want)):
        print("ok   sample, pasted")
    expect(not page.exceptions, "exceptions in the page: %s" % page.exceptions)


LISTING = re.compile(r"^(warning: )?(?:line (\d+)(, not applied)?: )?(.*)$")


def report_findings(report):
    """The listing of the report as (line, kind, text), line 0 for the file
    or a door as a whole."""
    lines = report.split("\n")
    start = lines.index("How the plug-in reads this setup file:") + 1
    end = lines.index("The plug-in will log:")
    found = []
    for text in lines[start:end]:
        warning, line, not_applied, rest = LISTING.match(text).groups()
        kind = "warning" if warning else "not-applied" if not_applied else "applied"
        found.append((int(line or 0), kind, rest))
    return found


def test_findings(browser, args):
    page = open_page(browser, args.page)
    for name in ("problems", "many-problems", "line-ends-cr", "long-lines"):
        path = str(pathlib.Path(args.checks) / (name + ".ini"))
        choose(page, path)
        report = page.evaluate("document.getElementById('report').textContent")
        want = report_findings(report)
        got = page.evaluate("""Array.from(document.querySelectorAll('li.finding')).map(function (f) {
            var row = f.closest('#lines > li');
            return [row ? Number(row.dataset.line) : 0, f.dataset.kind,
                    f.textContent.slice(f.querySelector('.kind').textContent.length)];
        })""")
        got = [tuple(g) for g in got]
        expect(sorted(got) == sorted(want) and len(got) == len(want),
               "%s: the findings beside the lines are not the report's:\n  page:   %s\n  report: %s"
               % (name, sorted(set(got) - set(want))[:5], sorted(set(want) - set(got))[:5]))
        # Each finding stands in the row of its line, which shows the line itself.
        rows = page.evaluate("""Array.from(document.querySelectorAll('#lines > li')).map(function (r) {
            return [Number(r.dataset.line), r.querySelector('.line-number').textContent]; })""")
        expect(all(line == int(number) for line, number in rows) and [r[0] for r in rows] == list(range(1, len(rows) + 1)),
               "%s: the rows are not the file's lines in order" % name)
        expect(all(line <= len(rows) for line, _, _ in want), "%s: a finding's line is beyond the rows" % name)
    # problems.ini is LF-ended ASCII: its rows show its lines.
    choose(page, str(pathlib.Path(args.checks) / "problems.ini"))
    texts = page.evaluate("Array.from(document.querySelectorAll('#lines .line-text')).map(function (t) { return t.textContent; })")
    own = read_text(pathlib.Path(args.checks) / "problems.ini").rstrip("\n").split("\n")
    expect(texts == [t.replace("\t", "\\t") for t in own], "problems: the rows do not show the file's own lines")
    print("ok   findings stand beside their lines" if not failures else "")


DOOR_LINE = re.compile(r"^  ([a-z0-9 ]+): (.*)$")


def report_doors(report):
    lines = report.split("\n")
    start = lines.index("Doors:") + 1
    doors = []
    for text in lines[start:start + 7]:
        label, rest = DOOR_LINE.match(text).groups()
        opening = re.search(r"opens in ([0-9.]+ s)", rest)
        hotkey = re.search(r"hotkey (\S+) \(fires ([^)]*)\)", rest)
        doors.append({"label": label, "opening": opening.group(1) if opening else None,
                      "hotkey": hotkey.group(1) if hotkey else None, "fires": hotkey.group(2) if hotkey else None,
                      "moves": "does not move" not in rest})
    return doors


def page_doors(page):
    return page.evaluate("""Array.from(document.querySelectorAll('#doors tbody tr')).map(function (r) {
        return Array.from(r.cells).map(function (c) { return c.textContent; }); })""")


def page_lanes(page):
    """Each lane of the picture: its door, and the span of its line in steps
    (0 closed to 99 open, from the lane's own scale)."""
    return page.evaluate("""Array.from(document.querySelectorAll('#chart g.lane')).map(function (lane) {
        var ys = lane.querySelector('polyline').getAttribute('points').trim().split(/\\s+/).map(function (p) {
            return Number(p.split(',')[1]); });
        var levels = Array.from(lane.querySelectorAll('text')).filter(function (t) {
            return t.textContent === '0' || t.textContent === '99'; }).map(function (t) {
            return [t.textContent, Number(t.getAttribute('y')) - 3.5]; });
        var at = {}; levels.forEach(function (l) { at[l[0]] = l[1]; });
        var toSteps = function (y) { return Math.round((at['0'] - y) / (at['0'] - at['99']) * 99); };
        return [lane.dataset.door, toSteps(Math.max.apply(null, ys)), toSteps(Math.min.apply(null, ys)),
                lane.textContent.indexOf('does not travel') >= 0];
    })""")


def check_doors(page, name, fps):
    report = page.evaluate("document.getElementById('report').textContent")
    want = report_doors(report)
    rows = page_doors(page)
    expect([r[0] for r in rows] == [d["label"] for d in want], "%s: the table's doors are not the report's" % name)
    for row, door in zip(rows, want):
        label, key, modifiers, fires, transit, travel = row
        if door["hotkey"]:
            combination = (modifiers + "+" if modifiers not in ("", "none") else "") + key
            expect(combination == door["hotkey"] and fires == door["fires"],
                   "%s: %s's hotkey is %s, %s in the table and %s, %s in the report"
                   % (name, label, combination, fires, door["hotkey"], door["fires"]))
        else:
            expect(key == "none", "%s: %s has no hotkey in the report, %s in the table" % (name, label, key))
        if door["opening"]:
            expect(travel == door["opening"], "%s: %s opens in %s in the table, %s in the report"
                   % (name, label, travel, door["opening"]))
    lanes = page_lanes(page)
    expect(len(lanes) == len(want), "%s: %d lanes in the picture for %d doors" % (name, len(lanes), len(want)))
    for lane, door in zip(lanes, want):
        short, low, high, still = lane
        if door["opening"]:
            expect((low, high) == (0, 99) and not still,
                   "%s: %s's lane runs from %s to %s, not from closed to open" % (name, door["label"], low, high))
        elif not door["moves"]:
            expect(still and (low, high) == (0, 0), "%s: %s's lane does not say the door stays" % (name, door["label"]))
    title = page.evaluate("(document.querySelector('#chart .title') || {}).textContent || ''")
    expect(("%s fps" % fps) in title, "%s: the picture's title %r names no %s fps" % (name, title, fps))


def test_doors(browser, args):
    page = open_page(browser, args.page)
    for name, path in (("sample", args.sample), ("problems", str(pathlib.Path(args.checks) / "problems.ini")),
                       ("transit-times", str(pathlib.Path(args.checks) / "transit-times.ini"))):
        choose(page, path)
        check_doors(page, name, 60)
    print("ok   the door table and the picture show each door" if not failures else "")


def test_frame_rate(browser, args):
    page = open_page(browser, args.page)
    choose(page, args.sample)
    at60 = (page_doors(page), page_lanes(page))
    for label, fps, exact, expected in (("--fps 30", "30", False, "sample.fps-30.out"),
                                        ("--exact", None, True, "sample.exact.out"),
                                        ("the default 60 fps", "60", False, "sample.out")):
        set_frame_rate(page, fps, exact)
        got = shown_report(page)
        want = read_text(pathlib.Path(args.checks) / expected)
        expect(got == want, "sample at %s: the page's report is not orvane-check's: %s"
               % (label, first_difference(got, want)))
        if fps == "30":
            check_doors(page, "sample at 30 fps", 30)
            expect((page_doors(page), page_lanes(page)) != at60, "at 30 fps the table and the picture did not change")
        if exact:
            expect(page.evaluate("document.querySelector('#chart svg') === null"), "--exact: a picture at no frame rate")
            expect(all(r[5].startswith("full travel ") and "fps" not in r[5]
                       for r in page_doors(page) if r[4] != "0 (does not move)"),
                   "--exact: the table gives travels at a frame rate")
    expect((page_doors(page), page_lanes(page)) == at60, "back at 60 fps the table and the picture are not as before")
    print("ok   the frame-rate control" if not failures else "")


def native(tool, folder, name):
    """What orvane-check prints for the file `name` in `folder`, as the
    expected files give it: its output, or its error output when it cannot
    read the file, then its exit status."""
    done = subprocess.run([os.path.abspath(tool), name], cwd=folder, capture_output=True, timeout=120)
    text = (done.stdout if done.returncode != 2 else done.stderr).decode("latin-1")
    return "%s-- exit status %d\n" % (text, done.returncode)


def test_bad_input(browser, args):
    if not args.native or not os.path.exists(args.native):
        fail("no native orvane-check to compare with (%s): build the linux tree first" % args.native)
        return
    work = pathlib.Path(args.work or tempfile.mkdtemp(prefix="orvane-page-"))
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    sample = pathlib.Path(args.sample).read_bytes()
    generator = random.Random(25)
    files = {
        "empty.ini": b"",
        "binary.ini": bytes(generator.randrange(256) for _ in range(64 * 1024)),
        "ten-megabytes.ini": (sample * (10 * 1024 * 1024 // len(sample) + 1))[:10 * 1024 * 1024],
        "utf-16.ini": b"\xff\xfe" + sample.decode("latin-1").encode("utf-16-le"),
        "utf-16-no-mark.ini": sample.decode("latin-1").encode("utf-16-be"),
    }
    for name, content in files.items():
        (work / name).write_bytes(content)
    folder = work / "folder" / "Orvane.ini"
    folder.mkdir(parents=True)

    page = open_page(browser, args.page)
    for name in files:
        want = native(args.native, work, name)
        for how, give in (("chosen", choose), ("dropped", drop)):
            give(page, str(work / name))
            got = shown_report(page)
            if expect(got == want, "%s %s: the page's report is not orvane-check's: %s"
                      % (name, how, first_difference(got, want))):
                print("ok   %s, %s" % (name, how))
    # Four million lines of text that is no setting: a report of some 200 MB,
    # of which the page shows the beginning, and says so.
    (work / "lines.ini").write_bytes(b"x\n" * (4 * 1024 * 1024 // 2))
    want = native(args.native, work, "lines.ini")
    choose(page, str(work / "lines.ini"))
    got = shown_report(page)
    shown, status = got.rsplit("-- exit status ", 1)
    expect(want.startswith(shown) and shown.endswith("\n") and want.endswith("-- exit status " + status),
           "four million lines: the page's report is not the beginning of orvane-check's, with its exit status")
    expect(len(shown) >= 1024 * 1024 and not page.evaluate("document.getElementById('report-cut').hidden"),
           "four million lines: the page does not say it shows only the beginning of the report")
    print("ok   four million lines")
    want = native(args.native, folder.parent, "Orvane.ini")
    drop(page, str(folder))
    got = shown_report(page)
    if expect(got == want, "a folder dropped: %s" % first_difference(got, want)):
        print("ok   a folder dropped")
    expect(not page.exceptions, "exceptions in the page: %s" % page.exceptions)
    shutil.rmtree(work, ignore_errors=True)


# ---- requests ---------------------------------------------------------------

REFERENCE_ATTRIBUTES = {"src", "href", "data", "action", "formaction", "poster", "srcset", "background",
                        "xlink:href", "manifest", "ping", "cite", "longdesc", "archive", "codebase"}


class References(html.parser.HTMLParser):
    """Every reference of a page to something outside it: attributes that
    load or link to a URL, and CSS urls and imports."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.found = []
        self.in_style = False

    def handle_starttag(self, tag, attributes):
        self.in_style = tag == "style"
        for name, value in attributes:
            if name in REFERENCE_ATTRIBUTES and value and not value.startswith(("#", "data:")):
                self.found.append("<%s %s=%r>" % (tag, name, value))
            if name == "style":
                self.css(value or "")
        if tag == "link":
            self.found.append("<link %s>" % attributes)

    def handle_endtag(self, tag):
        if tag == "style":
            self.in_style = False

    def handle_data(self, data):
        if self.in_style:
            self.css(data)

    def css(self, text):
        for url in re.findall(r"url\(\s*['\"]?([^'\")]*)", text):
            if not url.startswith("data:"):
                self.found.append("url(%s)" % url)
        self.found += ["@import" for _ in re.findall(r"@import", text)]


def references(page_text):
    parser = References()
    parser.feed(page_text)
    return parser.found


# Records what the page's Content-Security-Policy refused it, which a
# request it refuses before asking for it leaves no other trace of.
WATCH = """window.__refused = [];
document.addEventListener('securitypolicyviolation', function (e) { window.__refused.push(e.blockedURI || e.violatedDirective); });"""


def requests_made(browser, page_path, bytes_file):
    """What the page asked for besides itself, while loading and checking a file."""
    page = open_page(browser, page_path, WATCH)
    choose(page, bytes_file)
    drop(page, bytes_file)
    own = pathlib.Path(page_path).resolve().as_uri()
    asked = [r for r in page.requests if r != own]
    refused = page.evaluate("window.__refused")
    return asked + ["refused: %s" % r for r in refused]


def test_no_request(browser, args):
    page_text = read_text(args.page)
    found = references(page_text)
    expect(not found, "the page refers to files outside it: %s" % found)
    asked = requests_made(browser, args.page, args.sample)
    expect(not asked, "the page made requests: %s" % asked)

    # Pages that do are caught, by each check.
    work = pathlib.Path(tempfile.mkdtemp(prefix="orvane-page-controls-"))
    controls = {
        "an image beside it": '<img src="beside.png">',
        "a script that fetches a file beside it": '<script>fetch("beside.json").catch(function () {});</script>',
        "a style sheet's picture": '<style>body { background: url(beside.png); }</style>',
    }
    for what, injected in controls.items():
        control = work / "control.html"
        control.write_text(page_text.replace("</body>", injected + "\n</body>"), encoding="latin-1")
        caught_statically = bool(references(control.read_text(encoding="latin-1")))
        caught_running = bool(requests_made(browser, str(control), args.sample))
        expect(caught_running, "a page with %s was not seen to make a request" % what)
        if "fetches" not in what:
            expect(caught_statically, "a page with %s was not seen to refer to a file" % what)
        print("ok   control: a page with %s is caught" % what)
    shutil.rmtree(work, ignore_errors=True)
    if not failures:
        print("ok   no reference and no request")


GROUPS = {"reports": test_reports, "findings": test_findings, "doors": test_doors, "frame-rate": test_frame_rate,
          "bad-input": test_bad_input, "no-request": test_no_request}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("group", choices=sorted(GROUPS))
    parser.add_argument("--page", required=True)
    parser.add_argument("--checks", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--native")
    parser.add_argument("--work")
    args = parser.parse_args()
    try:
        with Chromium(timeout=60) as browser:
            GROUPS[args.group](browser, args)
    except CdpError as error:
        fail(str(error))
    print("%s: %s" % (args.group, "%d failures" % len(failures) if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
