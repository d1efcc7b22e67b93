# SPDX-License-Identifier: MIT
"""The sandbox every test runs in, and the daemons the tests start in it:
they start however deep the checkout lies, two tests share no display, a
test killed outright leaves nothing, a hung one is stopped saying what still
ran, and a daemon that fails says why."""

import os
import shutil
import subprocess
import sys
import textwrap
import time
import unittest

from guard import RunFolder
import sandbox

HERE = os.path.dirname(os.path.abspath(__file__))


def script(body):
    """A Python program that finds the tests' modules."""
    return [sys.executable, "-c", "import sys; sys.path.insert(0, %r)\n" % HERE + textwrap.dedent(body)]


def sandboxed(body, limit=60, **popen):
    return subprocess.Popen(sandbox.command(script(body), limit), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, **popen)


def finished(process, timeout=60):
    out, err = process.communicate(timeout=timeout)
    return process.returncode, out, err


class TheSandbox(unittest.TestCase):
    def setUp(self):
        self.run = RunFolder("covarella-sandbox-")
        self.addCleanup(self.run.close)

    def test_the_daemons_start_from_a_build_folder_250_characters_deep(self):
        deep = self.run.path
        while len(deep) < 250:
            deep = os.path.join(deep, "una-cartella-dentro-l-altra")
        os.makedirs(deep)
        started = sandboxed("""
            from a11y_bus import AccessibilityBus
            from desktop import Desktop
            from screen_reader import SpeechServer
            from wayland import Weston
            desktop = Desktop()
            weston = Weston(desktop)
            bus = AccessibilityBus(desktop.name)
            speech = SpeechServer(bus.folder)
            print("started:", desktop.name, weston.socket, speech.socket)
            speech.close(); bus.close(); weston.close(); desktop.close()
            """, cwd=deep, env=dict(os.environ, TMPDIR=deep))
        status, out, err = finished(started)
        self.assertEqual(status, 0, err)
        self.assertIn("started: :1 covarella-wayland /tmp/", out)

    def test_two_tests_on_display_1_at_once_both_pass(self):
        both = [sandboxed("""
            import time
            from desktop import Desktop
            desktop = Desktop()
            assert desktop.name == ":1", desktop.name
            time.sleep(2)  # both at once
            print(desktop.run("xdpyinfo").count("screen #0"))
            desktop.close()
            """) for _ in range(2)]
        for started in both:
            status, out, err = finished(started)
            self.assertEqual((status, out.strip()), (0, "1"), err)

    def test_a_test_killed_outright_leaves_no_process_and_nothing_in_tmp(self):
        before = sorted(os.listdir("/tmp"))
        started = sandboxed("""
            import subprocess, time
            from desktop import Desktop
            desktop = Desktop()
            open("/tmp/left-behind", "w").close()
            subprocess.Popen(["sleep", "600"], start_new_session=True)  # as a daemon detaches
            time.sleep(0.5)
            print("ready", flush=True)
            time.sleep(600)
            """)
        self.assertEqual(started.stdout.readline(), "ready\n", started.stderr.read() if started.poll() else "")
        inside = self.descendants(started.pid)
        self.assertGreaterEqual(len(inside), 4, "the sandbox, the test, Xvfb and the detached sleep")
        started.kill()  # as ctest kills at its limit
        finished(started)
        end = time.monotonic() + 10
        while time.monotonic() < end and any(os.path.exists("/proc/%d" % pid) for pid in inside):
            time.sleep(0.05)
        self.assertEqual([pid for pid in inside if os.path.exists("/proc/%d" % pid)], [], "processes outlived it")
        self.assertEqual(sorted(os.listdir("/tmp")), before)

    def descendants(self, pid):
        found, todo = [], [pid]
        while todo:
            parent = todo.pop()
            for task in os.listdir("/proc/%d/task" % parent):
                with open("/proc/%d/task/%s/children" % (parent, task)) as children:
                    todo += [int(child) for child in children.read().split()]
            found.append(parent)
        return found[1:]

    def test_a_test_past_its_limit_is_stopped_saying_what_still_ran(self):
        started = time.monotonic()
        status, _, err = finished(sandboxed("""
            import subprocess
            subprocess.run(["sleep", "600"])
            """, limit=2))
        self.assertEqual(status, 124)
        self.assertLess(time.monotonic() - started, 20)
        self.assertIn("did not end within its limit of 2.0 s; still running:", err)
        self.assertRegex(err, r"\d+ s  sleep 600\n")


class ADaemonThatFails(unittest.TestCase):
    """Each daemon started wrongly: the test's output says how it ended and
    what it logged."""

    def test_says_its_exit_status_and_the_end_of_its_log(self):
        daemons = [
            # daemon, started wrongly, a line it logs
            ("Xvfb", "Desktop('bogus')", "Invalid screen configuration bogusx24"),
            ("weston", "Weston(Desktop(), extra=['--no-such-option'])", "no-such-option"),
            ("dbus-daemon", "AccessibilityBus(Desktop().name, bus_extra=['--no-such-option'])",
             "dbus-daemon [--version]"),
            ("at-spi-bus-launcher", "AccessibilityBus(Desktop().name, launcher_extra=['--no-such-option'])",
             "usage: /usr/libexec/at-spi-bus-launcher"),
            ("speech-dispatcher", "SpeechServer(RunFolder(), extra=['--no-such-option'])", "no-such-option"),
            ("orca", "Orca(RunFolder(), SpeechServer(RunFolder()), extra=['--no-such-option'])",
             "The following are not valid: --no-such-option"),
            ("wineserver", "wine.Server(wine.environment(wine_prefix()), extra=['--no-such-option'])",
             "Usage: /usr/lib/wine/wineserver"),
        ]
        for daemon, start, logged in daemons:
            with self.subTest(daemon):
                if daemon == "wineserver" and not shutil.which("wineserver"):
                    self.skipTest("Wine is not installed")
                status, _, err = finished(sandboxed("""
                    import os
                    import wine
                    from a11y_bus import AccessibilityBus
                    from desktop import Desktop
                    from guard import RunFolder
                    from screen_reader import Orca, SpeechServer
                    from wayland import Weston
                    def wine_prefix():
                        return RunFolder().folder("prefix")
                    %s
                    """ % start))
                self.assertNotEqual(status, 0)
                self.assertRegex(err, r"%s (did not|died)[^\n]* \((exit status|killed by signal) \d+\); the last \d+ "
                                 r"lines of its log" % daemon)
                self.assertIn(logged, err)


if __name__ == "__main__":
    unittest.main()
