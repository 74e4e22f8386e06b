"""Headless Chromium driven over the DevTools protocol on a pipe.

The browser tests of the pages Orvane ships load them from disk (file://),
as an author opens them, and read back what the page shows. Only Python's
standard library is used: Chromium is started with --remote-debugging-pipe
and speaks JSON messages ending in a NUL byte on its file descriptors 3
(commands in) and 4 (answers and events out).

    with Chromium() as browser:
        page = browser.new_page()
        page.navigate(pathlib.Path("page.html").resolve().as_uri())
        page.set_input_files("input[type=file]", ["Orvane.ini"])
        print(page.evaluate("document.title"))

A page's requests, console lines and uncaught exceptions are recorded from
the start; add_script_on_new_document runs a script before a page's own.

Chromium is found on PATH (chromium, chromium-browser, google-chrome) or
named by ORVANE_CHROMIUM.
"""

import base64
import fcntl
import json
import os
import select
import shutil
import subprocess
import tempfile
import time

# Without the networking switches Chromium tries to reach Google's hosts at
# every start; the pages under test must never need the network anyway.
_SWITCHES = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--remote-debugging-pipe",
]


class CdpError(RuntimeError):
    pass


def find_chromium():
    named = os.environ.get("ORVANE_CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    raise CdpError("no Chromium found: install Debian's chromium, or name one in ORVANE_CHROMIUM")


class Chromium:
    """One headless browser; pages are its tabs (new_page)."""

    def __init__(self, binary=None, timeout=30.0):
        self.timeout = timeout
        self._profile = tempfile.mkdtemp(prefix="orvane-chromium-")
        args = [binary or find_chromium(), *_SWITCHES, "--user-data-dir=" + self._profile]
        # Chromium refuses to start as root inside its sandbox; users are
        # not root, so the sandbox stays on for them.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")
        args.append("about:blank")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        # Chromium reads fd 3 and writes fd 4. The child's ends are moved above
        # those numbers first, so that placing one cannot overwrite the other;
        # every other descriptor of ours is close-on-exec already.
        child_in = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD_CLOEXEC, 10)
        child_out = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD_CLOEXEC, 10)
        os.close(to_browser_r)
        os.close(from_browser_w)

        def pipes_on_3_and_4():
            os.dup2(child_in, 3)
            os.dup2(child_out, 4)

        try:
            self._process = subprocess.Popen(
                args, close_fds=False, preexec_fn=pipes_on_3_and_4,
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            os.close(child_in)
            os.close(child_out)
        self._buffer = b""
        self._next_id = 0
        self._events = []  # (session id or None, method, params), in arrival order

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self._process.poll() is None:
            try:
                self.send("Browser.close", timeout=5.0)
            except (CdpError, OSError):
                pass
            try:
                self._process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        for fd in (self._to_browser, self._from_browser):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self._profile, ignore_errors=True)

    # ---- the protocol ------------------------------------------------------

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise CdpError("Chromium did not answer in time")
            ready, _, _ = select.select([self._from_browser], [], [], left)
            if not ready:
                continue
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise CdpError("Chromium closed its pipe (exit status %s)" % self._process.poll())
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session_id=None, timeout=None):
        """Sends one command and returns its result; events that arrive
        meanwhile are kept for wait_event and events."""
        self._next_id += 1
        command = {"id": self._next_id, "method": method, "params": params or {}}
        if session_id:
            command["sessionId"] = session_id
        os.write(self._to_browser, json.dumps(command).encode() + b"\0")
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            message = self._read_message(deadline)
            if message.get("id") == self._next_id:
                if "error" in message:
                    raise CdpError("%s: %s" % (method, message["error"].get("message")))
                return message.get("result", {})
            if "method" in message:
                self._events.append((message.get("sessionId"), message["method"], message.get("params", {})))

    def wait_event(self, method, session_id=None, predicate=None, timeout=None):
        """Returns the params of the first event of that method (and session)
        not yet taken, waiting for it; the event is taken."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            for i, (sid, name, params) in enumerate(self._events):
                if name == method and (session_id is None or sid == session_id) and \
                        (predicate is None or predicate(params)):
                    del self._events[i]
                    return params
            message = self._read_message(deadline)
            if "method" in message:
                self._events.append((message.get("sessionId"), message["method"], message.get("params", {})))

    def events(self, method, session_id=None):
        """The params of every event of that method seen so far (not taken)."""
        return [p for sid, name, p in self._events
                if name == method and (session_id is None or sid == session_id)]

    def new_page(self):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Page(self, session)


class Page:
    """One tab. Network requests, console messages and uncaught exceptions
    are recorded from the start (requests, console, exceptions)."""

    def __init__(self, browser, session_id):
        self.browser = browser
        self.session = session_id
        for domain in ("Page", "Runtime", "Network", "DOM"):
            self.send(domain + ".enable")

    def send(self, method, params=None, timeout=None):
        return self.browser.send(method, params, self.session, timeout)

    def add_script_on_new_document(self, source):
        """Runs a script in every document the tab loads from now on, before
        the document's own scripts (to watch what the page does)."""
        self.send("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def navigate(self, url, timeout=None):
        result = self.send("Page.navigate", {"url": url})
        if result.get("errorText"):
            raise CdpError("navigating to %s: %s" % (url, result["errorText"]))
        self.browser.wait_event("Page.loadEventFired", self.session, timeout=timeout)

    def evaluate(self, expression, timeout=None):
        """The value of a JavaScript expression (a promise is awaited),
        returned by value; an exception in the page raises CdpError."""
        result = self.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True}, timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise CdpError("in the page: %s" % text)
        return result["result"].get("value")

    def wait_for(self, expression, timeout=None):
        """Waits until a JavaScript expression is truthy, and returns its value."""
        deadline = time.monotonic() + (timeout or self.browser.timeout)
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise CdpError("waited in vain for: %s" % expression)
            time.sleep(0.02)

    def _node(self, selector):
        root = self.send("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
        node = self.send("DOM.querySelector", {"nodeId": root, "selector": selector})["nodeId"]
        if not node:
            raise CdpError("no element matches %s" % selector)
        return node

    def set_input_files(self, selector, paths):
        """Chooses files in a file input, as the file dialog does (the page
        gets its change event)."""
        self.send("DOM.setFileInputFiles", {"nodeId": self._node(selector),
                                            "files": [os.path.abspath(p) for p in paths]})

    def drop_files(self, selector, paths):
        """Drags files from disk onto the centre of an element and drops them,
        through the browser's own input events."""
        box = self.send("DOM.getBoxModel", {"nodeId": self._node(selector)})["model"]["content"]
        x = (box[0] + box[4]) / 2
        y = (box[1] + box[5]) / 2
        data = {"items": [], "files": [os.path.abspath(p) for p in paths], "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.send("Input.dispatchDragEvent", {"type": kind, "x": x, "y": y, "data": data})

    def screenshot(self, path, width=None, height=None):
        if width and height:
            self.send("Emulation.setDeviceMetricsOverride",
                      {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    @property
    def requests(self):
        """Every URL the page asked for, the page itself included."""
        return [e["request"]["url"] for e in self.browser.events("Network.requestWillBeSent", self.session)]

    @property
    def console(self):
        return [" ".join(str(a.get("value", a.get("description", ""))) for a in e.get("args", []))
                for e in self.browser.events("Runtime.consoleAPICalled", self.session)]

    @property
    def exceptions(self):
        return [e["exceptionDetails"].get("exception", {}).get("description") or e["exceptionDetails"].get("text")
                for e in self.browser.events("Runtime.exceptionThrown", self.session)]
