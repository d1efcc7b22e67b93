# SPDX-License-Identifier: MIT
"""A session bus of the test's own with the accessibility bus behind it,
started and stopped by their process ids, for the tests that meet the
program as a screen reader does."""

import ctypes
import os
import signal
import time

from daemon import Daemon
from guard import RunFolder


class AccessibilityBus:
    """A D-Bus session bus with the accessibility bus behind it, switched on
    the way a screen reader switches it on."""

    def __init__(self, display, bus_extra=(), launcher_extra=()):
        """The buses for `display`; `bus_extra` and `launcher_extra` are
        further arguments for the session bus and the accessibility bus's
        launcher."""
        # The registry daemon is started detached; as a subreaper this
        # process gets it back as a child, to stop and to reap.
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
        self.folder = RunFolder("covarella-a11y-")
        os.environ["XDG_RUNTIME_DIR"] = self.folder.folder("runtime", mode=0o700)
        # The desktop's settings, which the accessibility bus reads and
        # writes, in the test's own folder rather than the home folder's.
        os.environ["XDG_CONFIG_HOME"] = self.folder.folder("config")
        os.environ["DISPLAY"] = display
        address_r, address_w = os.pipe()
        self.session = Daemon("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--print-address=%d" % address_w]
                              + list(bus_extra), self.folder.path, pass_fds=(address_w,))
        os.close(address_w)
        with os.fdopen(address_r) as address:
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = address.readline().strip()
        if not os.environ["DBUS_SESSION_BUS_ADDRESS"]:
            self.session.process.wait(timeout=10)
            raise self.session.failure("did not start")
        self.launcher = Daemon("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]
                               + list(launcher_extra), self.folder.path, start_new_session=True)
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        end = time.monotonic() + 10
        while True:
            try:
                bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                              GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                              None, Gio.DBusCallFlags.NONE, 1000)
                break
            except GLib.Error as error:
                self.launcher.check()
                if time.monotonic() > end:
                    raise RuntimeError("the accessibility bus did not answer: %s\n%s" % (
                        error.message, self.launcher.failure("did not start the accessibility bus")))
                time.sleep(0.1)
        # The session bus starts a launcher of its own for a bus it is asked
        # for: the bus that answered is ours only if ours still runs.
        self.launcher.check()

    def close(self):
        # Everything the launcher started is in its session: the bus behind
        # it and the registry daemon.
        started = [pid for pid in self._processes()
                   if self._session_of(pid) == self.launcher.pid and pid != self.launcher.pid]
        for pid in started:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        end = time.monotonic() + 10
        for pid in started:
            try:
                os.waitpid(pid, 0)
            except ChildProcessError:  # not ours to reap: its own parent does
                while os.path.exists("/proc/%d" % pid) and time.monotonic() < end:
                    time.sleep(0.02)
        self.launcher.stop()
        self.session.stop()
        self.folder.close()
        left = [pid for pid in started if os.path.exists("/proc/%d" % pid)]
        assert not left, "daemons outlived the test: %s" % left

    @staticmethod
    def _processes():
        return [int(p) for p in os.listdir("/proc") if p.isdigit()]

    @staticmethod
    def _session_of(pid):
        try:
            with open("/proc/%d/stat" % pid) as stat:
                return int(stat.read().rsplit(")", 1)[1].split()[3])
        except (OSError, IndexError, ValueError):
            return None
