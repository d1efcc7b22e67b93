# SPDX-License-Identifier: MIT
"""A Wayland desktop for end-to-end tests: weston, a real compositor, in a
window of the tests' X desktop, so that xdotool's clicks and keys reach it as
a player's would and the X screenshots show what it composes. It places the
windows itself, as every Wayland compositor does: the tests find them by
their pixels."""

import glob
import os
import shutil
import subprocess
import time

from daemon import Daemon

WIDTH, HEIGHT = 1200, 900  # weston's output, from the X screen's top-left corner


class Weston:
    def __init__(self, desktop, extra=()):
        """weston on `desktop`'s X screen, started with its usual arguments
        and `extra`."""
        if not shutil.which("weston") or not glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"):
            raise RuntimeError("weston or Qt's Wayland platform is not installed: install Debian's weston and "
                               "qt6-wayland (scripts/install-deps linux-tests)")
        self.desktop = desktop
        config = os.path.join(desktop.folder.path, "weston.ini")
        with open(config, "w") as ini:
            ini.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff204060\n")
        self.socket = "covarella-wayland"
        self.server = Daemon("weston", ["weston", "--backend=x11-backend.so", "--use-pixman", "--width=%d" % WIDTH,
                                        "--height=%d" % HEIGHT, "--socket=" + self.socket, "--config=" + config]
                             + list(extra), desktop.folder.path, env=desktop.env)
        runtime = desktop.env["XDG_RUNTIME_DIR"]
        self.server.wait_until(lambda: os.path.exists(os.path.join(runtime, self.socket)), timeout=20)
        time.sleep(1)  # its shell, a client of its own, comes a moment later
        self.server.check()
        self.env = dict(desktop.env, WAYLAND_DISPLAY=self.socket, QT_QPA_PLATFORM="wayland")
        self.env.pop("DISPLAY")

    def close(self):
        self.server.stop()

    def pixels(self, name):
        """The screenshot's pixels in weston's output, as (r, g, b) by (x, y)."""
        raw = subprocess.run(["convert", self.desktop.shot(name), "-crop", "%dx%d+0+0" % (WIDTH, HEIGHT), "rgb:-"],
                             capture_output=True, check=True).stdout
        return Pixels(raw)


class Pixels:
    def __init__(self, raw):
        self.raw = raw

    def at(self, x, y):
        i = (y * WIDTH + x) * 3
        return tuple(self.raw[i:i + 3])

    def where(self, test):
        """Every (x, y) whose colour passes the test."""
        raw = self.raw
        return [(i // 3 % WIDTH, i // 3 // WIDTH) for i in range(0, len(raw), 3) if test(raw[i], raw[i + 1], raw[i + 2])]
