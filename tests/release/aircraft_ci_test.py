#!/usr/bin/env python3
"""docs/aircraft-ci.md's steps, run here on a scratch aircraft repository.

    aircraft_ci_test.py SOURCE_DIR WORK WINE LINUX_TREE WINDOWS_TREE MAC_TREE WEB_TREE

The release archives are made from the four trees (make-archives.sh). The
aircraft repository is laid out as the page says: the aircraft beside this
script (aircraft/: its .acf, its Orvane.ini, a scripts folder, its
scenarios), the three plug-ins from the plug-in archive, and as its
scripts' plug-in our companion of the Linux and Windows trees. Then, each in
a folder of its own:

- the GitHub Actions job, its steps as the page writes them (the checkout is
  a copy of the repository to the path it names, the report step reads the
  report it names; the tools' address is the archive made here);
- the GitLab CI job's script, in the repository as its project folder (its
  before_script installs the image's packages and is left out);
- the one command for Linux, and for Windows under wine's cmd.

Each must exit 0, print one passing line a scenario and the summary, leave
the repository as it found it but for the report, and write a report that
Python's XML parser reads with a testcase a scenario and no failure.
"""
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile

import yaml

source, work, wine, linux_tree, windows_tree, mac_tree, web_tree = sys.argv[1:8]
here = os.path.dirname(os.path.abspath(__file__))
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


version = re.search(r'#define ORVANE_VERSION "([^"]+)"', open(os.path.join(source, "src/Orvane_Version.h")).read()).group(1)
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
dist = os.path.join(work, "dist")
subprocess.run(["bash", os.path.join(here, "make-archives.sh"), source, dist, linux_tree, windows_tree, mac_tree,
                web_tree], check=True)
plugin_zip = os.path.join(dist, "Orvane-%s.zip" % version)
tools_zip = os.path.join(dist, "Orvane-tools-%s.zip" % version)
tools_url = "file://" + tools_zip


def unzip(archive, folder):
    # zipfile keeps no permissions: unzip, as the page's steps do.
    subprocess.run(["unzip", "-q", "-o", archive, "-d", folder], check=True)


unpacked = os.path.join(work, "unpacked")
unzip(plugin_zip, unpacked)


def make_repository(folder):
    """The aircraft's repository as the page lays it out."""
    shutil.copytree(os.path.join(here, "aircraft"), folder)
    for platform in ("lin_x64", "win_x64", "mac_x64"):
        shutil.copytree(os.path.join(unpacked, "Orvane", platform), os.path.join(folder, "plugins", "Orvane", platform))
    scripts = os.path.join(folder, "plugins", "companion", "64")
    os.makedirs(scripts)
    shutil.copy(os.path.join(linux_tree, "tests", "scenarios", "companion.xpl"), os.path.join(scripts, "lin.xpl"))
    shutil.copy(os.path.join(windows_tree, "tests", "scenarios", "companion.xpl"), os.path.join(scripts, "win.xpl"))


def files_of(folder):
    out = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            out[os.path.relpath(path, folder)] = open(path, "rb").read()
    return out


scenarios = sorted(os.listdir(os.path.join(here, "aircraft", "tests")))


def check_run(what, output, status, repository, before, report):
    check(status == 0, "%s: exit status %d" % (what, status))
    printed = output.splitlines()
    summary = "%d scenarios: %d passed, 0 failed, 0 not run (" % (len(scenarios), len(scenarios))
    missing = [want for want in ["ok    tests/%s: " % name for name in scenarios] + [summary]
               if not any(line.startswith(want) for line in printed)]
    check(missing == [], "%s: no line %r in what it printed:\n%s" % (what, missing, output))
    after = files_of(repository)
    written = sorted(set(after) - set(before)) + sorted(k for k in before if k in after and after[k] != before[k])
    removed = sorted(set(before) - set(after))
    check(written == [os.path.relpath(report, repository)] and removed == [],
          "%s: the repository changed beyond its report: written %r, removed %r" % (what, written, removed))
    if not os.path.exists(report):
        failures.append("%s: no report %s" % (what, report))
        return
    root = ET.parse(report).getroot()
    suite = root.find("testsuite")
    check(suite is not None and suite.get("name") == "tests", "%s: the testsuite is %r" % (what, suite))
    if suite is None:
        return
    for name, value in (("tests", str(len(scenarios))), ("failures", "0"), ("errors", "0")):
        check(suite.get(name) == value, "%s: the report's %s is %r, not %s" % (what, name, suite.get(name), value))
    cases = suite.findall("testcase")
    check([c.get("name") for c in cases] == scenarios, "%s: the testcases are %r" % (what, [c.get("name") for c in cases]))
    check([c.get("file") for c in cases] == ["tests/" + s for s in scenarios], "%s: the files are %r" % (what, cases))
    check(all(list(c) == [] for c in cases), "%s: a testcase holds a failure" % what)


# ---- The page's blocks, by their markings.
page = open(os.path.join(source, "docs", "aircraft-ci.md")).read()
blocks = dict(re.findall(r"<!-- aircraft CI: ([a-z]+) -->\n```[a-z]+\n(.*?)```", page, re.S))
check(sorted(blocks) == ["github", "gitlab", "linux", "windows"], "docs/aircraft-ci.md's blocks: %r" % sorted(blocks))
environment = dict(os.environ)


def run_shell(script, folder, extra):
    env = dict(environment)
    env.update(extra)
    done = subprocess.run(["bash", "-e", "-c", script], cwd=folder, env=env, capture_output=True)
    return done.stdout.decode("utf-8", "backslashreplace") + done.stderr.decode("utf-8", "backslashreplace"), done.returncode


# ---- GitHub Actions.
workflow = yaml.safe_load(blocks.get("github", "{}"))
job = workflow["jobs"]["doors"]
check(job["env"]["ORVANE_TOOLS"].endswith("/Orvane-tools-%s.zip" % version),
      "the GitHub job fetches %s, not this version's tools" % job["env"]["ORVANE_TOOLS"])
workspace = os.path.join(work, "github")
os.makedirs(workspace)
job_env = dict(job.get("env", {}), ORVANE_TOOLS=tools_url)
report = repository = before = None
outputs = ""
for step in job["steps"]:
    uses = step.get("uses", "")
    if uses.startswith("actions/checkout@"):
        repository = os.path.join(workspace, step["with"]["path"])
        make_repository(repository)
        before = files_of(repository)
    elif uses.startswith("mikepenz/action-junit-report@"):
        report = os.path.join(workspace, step["with"]["report_paths"])
    elif "run" in step:
        output, status = run_shell(step["run"], os.path.join(workspace, step.get("working-directory", ".")), job_env)
        check(status == 0, "the GitHub step %r: exit status %d" % (step.get("name"), status))
        outputs += output
    else:
        failures.append("the GitHub job has a step this test does not know: %r" % step)
if repository and report:
    check_run("GitHub Actions", outputs, 0, repository, before, report)
else:
    failures.append("the GitHub job checks out nothing or publishes no report")

# ---- GitLab CI.
pipeline = yaml.safe_load(blocks.get("gitlab", "{}"))
job = pipeline["doors"]
check(job["variables"]["ORVANE_TOOLS"].endswith("/Orvane-tools-%s.zip" % version),
      "the GitLab job fetches %s, not this version's tools" % job["variables"]["ORVANE_TOOLS"])
project = os.path.join(work, "gitlab", "Kestrine")
make_repository(project)
before = files_of(project)
job_env = dict(job.get("variables", {}), ORVANE_TOOLS=tools_url, CI_PROJECT_DIR=project)
outputs = ""
for line in job["script"]:
    output, status = run_shell(line, project, job_env)
    check(status == 0, "the GitLab line %r: exit status %d" % (line, status))
    outputs += output
# What the job made in the project's hidden folder (the tools, the X-Plane
# folder) is the CI runner's; the repository's own files are the rest.
shutil.rmtree(os.path.join(project, ".orvane"))
check(job["artifacts"]["when"] == "always", "GitLab keeps the report only when the job passes")
check_run("GitLab CI", outputs, 0, project, before, os.path.join(project, job["artifacts"]["reports"]["junit"]))

# ---- The one command, on Linux and under wine on Windows.
for platform, runner in (("linux", ["bash", "-e"]), ("windows", [wine, "cmd", "/q", "/c"])):
    block = blocks.get(platform, "")
    first = block.splitlines()[0] if block else ""
    check(re.match(r"(#|rem) from the aircraft's folder, X-Plane.Aircraft.Kestrine, with Orvane-tools. unpacked beside X-Plane", first),
          "the %s block begins %r, not with the folder it runs from" % (platform, first))
    top = os.path.join(work, platform)
    aircraft = os.path.join(top, "X-Plane", "Aircraft", "Kestrine")
    make_repository(aircraft)
    unzip(tools_zip, top)
    os.remove(os.path.join(top, "LICENSE"))
    before = files_of(aircraft)
    script = os.path.join(work, "%s.%s" % (platform, "sh" if platform == "linux" else "bat"))
    open(script, "w").write(block)
    target = script if platform == "linux" else "Z:" + script.replace("/", "\\")
    done = subprocess.run(runner + [target], cwd=aircraft, capture_output=True)
    output = done.stdout.decode("utf-8", "backslashreplace") + done.stderr.decode("utf-8", "backslashreplace")
    check_run("the one command on " + platform, output, done.returncode, aircraft, before,
              os.path.join(aircraft, "orvane-results.xml"))

if failures:
    print("\n".join(failures))
    sys.exit(1)
