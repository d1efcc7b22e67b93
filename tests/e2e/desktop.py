# SPDX-License-Identifier: MIT
"""A private X desktop for end-to-end tests: Xvfb, clicks and keys from
xdotool, screenshots from ImageMagick, selections from xclip, and the close
box's message sent as a window manager would send it. Its screenshots and
the programs' run-time folder lie in a folder of its own, deleted when it
closes."""

import os
import re
import shutil
import subprocess
import sys
import time

try:
    from Xlib import X, XK, display, protocol
    from Xlib.ext import xtest
except ImportError as missing:
    sys.exit("the tests' desktop needs Debian's python3-xlib for %s (%s)" % (sys.executable, missing))

from daemon import Daemon
from guard import RunFolder
import sandbox



class Desktop:
    def __init__(self, size="1280x1024", window_manager=False):
        """A screen of `size` pixels; a denser screen needs more of them to
        hold the same windows. Bare, as the tests' screens mostly are, or with
        a window manager (openbox) that frames, places and focuses windows as
        players' desktops do."""
        self.folder = RunFolder("covarella-desktop-")
        self.xvfb, number = self._start_server(size)
        # Qt's run-time folder, which it would otherwise make in /tmp.
        self.env = dict(os.environ, DISPLAY=":%d" % number, XDG_RUNTIME_DIR=self.folder.folder("runtime", mode=0o700))
        self.env.pop("QT_QPA_PLATFORM", None)
        self.name = ":%d" % number
        self.x = display.Display(self.name)
        self.shots = self.folder.folder("shots")
        self.manager = None
        if window_manager:
            home = dict(self.env, HOME=self.folder.folder("home"))  # for what it keeps of its own
            self.manager = Daemon("openbox", ["openbox", "--sm-disable"], self.folder.path, env=home)
            # Managing windows, once it frames one of the test's own.
            root = self.x.screen().root
            probe = root.create_window(0, 0, 10, 10, 0, X.CopyFromParent)
            probe.map()
            self.x.flush()
            try:
                self.manager.wait_until(lambda: probe.query_tree().parent != root, timeout=10,
                                        what="did not start on %s" % self.name)
            finally:
                probe.destroy()
                self.x.flush()

    # The displays of this process's desktops: each sandbox has displays of
    # its own, so the first desktop of every test is :1.
    taken = set()

    def _start_server(self, size):
        """Xvfb on the sandbox's first free display. It listens on the
        abstract socket alone, which is the sandbox's own, and takes no lock
        file."""
        if not os.environ.get(sandbox.INSIDE):
            raise RuntimeError("the tests' X servers run in a sandbox of their own: start the test through "
                               "tests/e2e/sandbox.py, as ctest does")
        if not shutil.which("Xvfb"):
            raise RuntimeError("Xvfb, on which the tests run, is not installed: install Debian's package xvfb")
        number = min(set(range(1, len(Desktop.taken) + 2)) - Desktop.taken)
        ready_r, ready_w = os.pipe()
        server = Daemon("Xvfb", ["Xvfb", ":%d" % number, "-screen", "0", size + "x24", "-nolisten", "tcp",
                                 "-nolisten", "unix", "-nolock", "-noreset", "-displayfd", str(ready_w)],
                        self.folder.path, pass_fds=(ready_w,))
        os.close(ready_w)
        with os.fdopen(ready_r) as ready:
            answer = ready.readline()  # the number once it listens; nothing if it failed
        if answer.strip() != str(number):
            try:  # it closes the pipe on its way out: its status comes a moment later
                server.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
            error = server.failure("did not start on :%d" % number)
            server.stop()
            raise error
        Desktop.taken.add(number)
        return server, number

    def close(self):
        if self.manager:
            self.manager.stop()
        if not self.xvfb.stopped:
            self.x.close()
            if getattr(self, "listener", None):
                self.listener.close()
        self.xvfb.stop()
        Desktop.taken.discard(int(self.name[1:]))
        self.folder.close()

    def lose(self):
        """The X server ends under the programs on it, as at a log-out."""
        self.xvfb.stop()

    def run(self, *args):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=30).stdout

    def windows(self, title):
        """The mapped windows whose title is exactly `title`."""
        ids = self.run("xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$").split()
        return [int(i) for i in ids]

    def wait_for(self, what, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = what()
            if found:
                return found
            time.sleep(0.1)
        return what()

    def focus_on(self, window):
        """Moves the keyboard onto the window, as any program may."""
        self.run("xdotool", "windowfocus", str(window))
        time.sleep(0.2)

    def net_wm_state(self, window):
        """The states the window manager gives the window: _NET_WM_STATE_HIDDEN and the like."""
        prop = self.x.create_resource_object("window", window).get_full_property(
            self.x.intern_atom("_NET_WM_STATE"), X.AnyPropertyType)
        return [self.x.get_atom_name(a) for a in prop.value] if prop else []

    def listen_for_state_requests(self):
        """From now on, state_requests() gives what programs ask the window
        manager of their windows' states, as they send it to the root."""
        self.listener = display.Display(self.name)
        self.listener.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.listener.flush()
        self.requests = []

    def state_requests(self, window):
        """(action, state) for each request about the window so far: action
        1 to add the state, 0 to remove it."""
        names = {0: "remove", 1: "add", 2: "toggle"}
        while self.listener.pending_events():
            event = self.listener.next_event()
            if event.type == X.ClientMessage and self.listener.get_atom_name(event.client_type) == "_NET_WM_STATE":
                action, state = event.data[1][:2]
                self.requests.append((event.window.id, names.get(action), self.listener.get_atom_name(state)))
        return [(action, state) for w, action, state in self.requests if w == window]

    def focus(self):
        """The window that has the keyboard."""
        return int(self.run("xdotool", "getwindowfocus") or 0)

    def geometry(self, window):
        out = self.run("xdotool", "getwindowgeometry", "--shell", str(window))
        values = dict(line.split("=") for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def click(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y), "click", "1")
        time.sleep(0.2)

    def key(self, *keys):
        self.run("xdotool", "key", *keys)
        time.sleep(0.2)

    def tap(self, key):
        """Presses and lets go of `key` (an X key name) at once: both reach
        the program together, as a quick tap does while it is busy."""
        code = self.x.keysym_to_keycode(XK.string_to_keysym(key))
        xtest.fake_input(self.x, X.KeyPress, code)
        xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()
        time.sleep(0.2)

    def selection(self):
        return self.run("xclip", "-o", "-selection", "primary")

    def shot(self, name):
        path = os.path.join(self.shots, name + ".png")
        self.run("import", "-window", "root", path)
        return path

    def pixel(self, shot, x, y):
        out = self.run("convert", shot, "-format", "%%[pixel:p{%d,%d}]" % (x, y), "info:")
        return tuple(int(float(v)) for v in re.findall(r"[\d.]+", out)[:3])

    def close_box(self, window):
        """What a window manager sends when the user clicks the close box."""
        w = self.x.create_resource_object("window", window)
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        w.send_event(event, event_mask=X.NoEventMask)
        self.x.flush()
        time.sleep(0.3)


def near(colour, expected, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))
