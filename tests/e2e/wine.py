# SPDX-License-Identifier: MIT
"""Wine prefixes of the test run's own, with Wine's crash dialog turned off
so that a crash fails at once instead of waiting for a click.

Every prefix lies in a folder that the tests made for themselves and marked
(see guard.py). Wine runs in the test's sandbox (sandbox.py), whose /tmp,
where Debian's wineserver keeps its sockets (it follows TMPDIR), is the
test's own: no two tests meet the same server, and nothing of Wine's is
left in /tmp. Wine's menu builder is off, so that installing a program
writes no menu entry or icon into the home folder.

Each run's wineserver is started by the test (Server) and waited for by its
PID. Debian's wineserver ends by itself once the prefix's last program has
ended, but it takes a moment to take Wine's own services down with it: a
program started meanwhile meets a server on its way out and can end before
its first line."""

import glob
import os
import shutil
import subprocess
import sys

from daemon import Daemon
import guard
import sandbox


def environment(prefix, base=None):
    if not os.environ.get(sandbox.INSIDE):
        raise RuntimeError("Wine runs in the test's own sandbox: start the test through tests/e2e/sandbox.py, "
                           "as ctest does")
    env = dict(base or os.environ)
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    return env


def _run(args, env, timeout=120):
    """One of Wine's own commands; if it fails, what it said goes with the error."""
    done = subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout)
    if done.returncode:
        raise RuntimeError("%s exited with status %d:\n%s%s" % (" ".join(args), done.returncode, done.stdout,
                                                                 done.stderr))


class Server:
    """The prefix's wineserver, of this test's own. It listens once its
    socket is there: Debian's wineserver keeps it in a folder under TMPDIR,
    named for the prefix's device and inode."""

    def __init__(self, env, folder=None, extra=()):
        """The server for `env`'s prefix, its log in `folder` (by default
        the sandbox's temporary folder), started with `extra` too."""
        self.env = env
        prefix = os.stat(env["WINEPREFIX"])
        socket = os.path.join(env.get("TMPDIR", "/tmp"), "wine-*", "server-%x-%x" % (prefix.st_dev, prefix.st_ino),
                              "socket")
        self.server = Daemon("wineserver", ["wineserver", "--foreground"] + list(extra),
                             folder or env.get("TMPDIR", "/tmp"), env=env)
        self.process = self.server.process
        self.server.wait_until(lambda: glob.glob(socket), timeout=30)

    def close(self, grace=10):
        """Waits `grace` seconds for the server to end with the prefix's
        last program, then ends whatever of the prefix still runs."""
        try:
            self.process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            subprocess.run(["wineserver", "--kill"], env=self.env, timeout=30)
        self.server.stop(ended=True)


def map_drive(prefix, letter, folder):
    """Makes `folder` the drive `letter` of Wine."""
    link = os.path.join(prefix, "dosdevices", letter.lower() + ":")
    if os.path.lexists(link):
        guard.remove(link, os.path.dirname(os.path.abspath(prefix)))
    os.symlink(folder, link)


def set_dpi(prefix, dpi):
    """The screen's DPI as Wine reports it to programs in the prefix."""
    env = environment(prefix)
    env.pop("DISPLAY", None)
    server = Server(env)
    try:
        _run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi),
              "/f"], env)
    finally:
        server.close()


def copy(template, prefix):
    """A fresh copy of the prefix `template` at `prefix`, in a folder of the tests' own."""
    if os.path.lexists(prefix):
        guard.remove(prefix, os.path.dirname(os.path.abspath(prefix)))
    shutil.copytree(template, prefix, symlinks=True)


def prepare(prefix, managed=True, template=None):
    """Makes the prefix, as a copy of `template` where one is given."""
    guard.own_folder(os.path.dirname(os.path.abspath(prefix)))
    env = environment(prefix)
    env.pop("DISPLAY", None)
    if template and not os.path.exists(os.path.join(prefix, "system.reg")):
        copy(template, prefix)
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        # Wine makes the prefix with a server of its own, which ends with it.
        _run(["wineboot", "-i"], env, timeout=300)
        subprocess.run(["wineserver", "--wait"], env=env, timeout=120)
    server = Server(env)
    try:
        _run(["wine", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t", "REG_DWORD", "/d",
              "0", "/f"], env)
        # For test programs that make and destroy many windows: windows that
        # no window manager looks after, else Wine waits two seconds for a
        # manager's answer each time a window goes. The real program keeps
        # the usual frames, drawn as a user sees them.
        _run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/t", "REG_SZ", "/d",
              "Y" if managed else "N", "/f"], env)
    finally:
        server.close()

if __name__ == "__main__":
    args = sys.argv[1:]
    prepare(args[0], managed="--unmanaged" not in args,
            template=args[args.index("--from") + 1] if "--from" in args else None)
