#!/usr/bin/env python3
"""orvane-sim on a folder of scenarios, as an aircraft's test suite.

    suite_test.py WORK SIM PLUGIN CRASHY [WINE...]

Runs the folder scenarios/ beside this script (passing, failing, faulty and
mistaken scenarios, one in a folder below, one in a hidden folder that is
not the suite's) with --junit, from this script's folder: what it printed
and how it exited, its times written T, must equal suite.out, whatever the
number of scenarios run at once; the JUnit file is read back with a real
XML parser and checked for what CI services read of it. A scenario whose
plug-in (CRASHY, the test plug-in that crashes on purpose) crashes is an
error of its own, and the run's exit status the crash's. With
ORVANE_UPDATE_SCENARIOS=1 the output is written over suite.out.
"""
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

here = os.path.dirname(os.path.abspath(__file__))
work, sim, plugin, crashy = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
wine = sys.argv[5:]
os.makedirs(work, exist_ok=True)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*arguments, plugin=plugin):
    done = subprocess.run(wine + [sim, "--plugin", plugin] + list(arguments), cwd=here, capture_output=True)
    return done.stdout.decode("utf-8", "backslashreplace"), done.stderr.decode("utf-8", "backslashreplace"), done.returncode


def masked(text):
    return re.sub(r"\([0-9.]+ s, [0-9]+ at a time\)", "(T s, N at a time)", text)


report = os.path.join(work, "report.xml")
if os.path.exists(report):
    os.remove(report)
out, err, status = run("--junit", report, "scenarios")
transcript = masked(out) + "-- stderr\n" + err + "-- exit status %d\n" % status
expected_file = os.path.join(here, "suite.out")
if os.environ.get("ORVANE_UPDATE_SCENARIOS") == "1":
    open(expected_file, "w").write(transcript)
expected = open(expected_file).read()
check(transcript == expected, "the run printed\n%s\nand not suite.out's\n%s" % (transcript, expected))

# The same lines in the same order, one at a time.
out1, err1, status1 = run("-j", "1", "scenarios")
check(re.search(r"\(([0-9.]+) s, 1 at a time\)\n$", out1) is not None, "-j 1 does not say it ran one at a time: " + out1)
check(masked(out1) == masked(out) and status1 == status, "-j 1 printed otherwise:\n" + out1)

# Files named one by one, one of them missing: its line says so, in its place.
out, err, status = run("-j", "2", "scenarios/passes.scn", "scenarios/missing.scn", "scenarios/doors/bomb.scn")
want_lines = ("ok    scenarios/passes.scn: 2 expectations met\n"
              "ERROR scenarios/missing.scn: the scenario scenarios/missing.scn does not exist\n"
              "ok    scenarios/doors/bomb.scn: 1 expectation met\n"
              "3 scenarios: 2 passed, 0 failed, 1 not run (T s, N at a time)\n")
check(masked(out) == want_lines and status == 2, "files one by one: exit %d, printed\n%s" % (status, out))

# The report, as a CI service reads it.
root = ET.parse(report).getroot()
want = {"tests": "6", "failures": "3", "errors": "1", "skipped": "0"}
check(root.tag == "testsuites", "the root element is %s" % root.tag)
suites = root.findall("testsuite")
check(len(suites) == 1, "%d testsuite elements" % len(suites))
for element in [root] + suites:
    for name, value in want.items():
        check(element.get(name) == value, "%s %s=%r, not %r" % (element.tag, name, element.get(name), value))
    check(float(element.get("time")) >= 0.0, "%s time=%r" % (element.tag, element.get("time")))
suite = suites[0]
check(suite.get("name") == "scenarios", "the testsuite is named %r" % suite.get("name"))
cases = suite.findall("testcase")
names = [c.get("name") for c in cases]
check(names == ["bytes.scn", "doors/bomb.scn", "fails.scn", "faults.scn", "mistake.scn", "passes.scn"],
      "the testcases are %r" % names)
outcomes = {
    "bytes.scn": ("failure", "line 5: expect door1 = 99: got 0"),
    "doors/bomb.scn": (None, None),
    "fails.scn": ("failure", "line 10: expect door1 = 99: got 1 (and 1 more failed)"),
    "faults.scn": ("failure", "1 unexpected fault: start while the plug-in is already started"),
    "mistake.scn": ("error", "line 3: expected a command (ini, ini-append,"),
    "passes.scn": (None, None),
}
for case in cases:
    name = case.get("name")
    check(case.get("classname") == "scenarios", "%s: classname %r" % (name, case.get("classname")))
    check(case.get("file") == "scenarios/" + name, "%s: file %r" % (name, case.get("file")))
    check(float(case.get("time")) >= 0.0, "%s: time %r" % (name, case.get("time")))
    tag, message = outcomes[name]
    children = list(case)
    if tag is None:
        check(children == [], "%s passed but holds %r" % (name, [c.tag for c in children]))
        continue
    check(len(children) == 1 and children[0].tag == tag, "%s holds %r, not one %s" % (name, [c.tag for c in children], tag))
    if not children:
        continue
    got = children[0].get("message") or ""
    check(got.startswith(message), "%s: the message is %r, not %r" % (name, got, message))
    text = children[0].text or ""
    if tag == "failure":
        check("the transcript's last lines:\n" in text and "result: " in text,
              "%s: the failure holds no transcript's tail: %r" % (name, text))
    else:
        check(text.startswith("scenarios/mistake.scn:3: expected a command"), "%s: the error says %r" % (name, text))
# Bytes that are no UTF-8, and a control character, written out.
bytes_text = cases[0][0].text if cases and len(cases[0]) else ""
check("'\\xE9\\x01' is not a key name" in bytes_text, "the bytes are not written out: %r" % bytes_text)

# A plug-in that crashes: the scenario's line says where, in its report an
# error, and the run exits with the crash's own status, 3.
crash_report = os.path.join(work, "crash.xml")
out, err, status = run("--junit", crash_report, "../crash-hotkey.scn", plugin=crashy)
lines = out.splitlines()
check(status == 3 and len(lines) == 2 and
      lines[0].startswith("ERROR ../crash-hotkey.scn: crash: Orvane (orvane.tests.crashy) in ") and
      "SIGABRT" in lines[0] and
      masked(lines[1] + "\n") == "1 scenario: 0 passed, 0 failed, 1 not run (T s, N at a time)\n",
      "a crash: exit %d, printed\n%s" % (status, out))
crash_cases = ET.parse(crash_report).getroot().findall("testsuite/testcase")
crash_errors = [c.find("error") for c in crash_cases]
check(len(crash_cases) == 1 and crash_errors[0] is not None and
      (crash_errors[0].get("message") or "").startswith("crash: Orvane (orvane.tests.crashy) in "),
      "a crash's report: %r" % [ET.tostring(c) for c in crash_cases])

# A report that cannot be written is said before anything runs.
out, err, status = run("--junit", os.path.join(work, "no such folder", "report.xml"), "scenarios")
check(status == 2 and out == "" and "cannot write the JUnit report" in err,
      "an unwritable report: exit %d, printed %r, said %r" % (status, out, err))

if failures:
    print("\n".join(failures))
    sys.exit(1)
