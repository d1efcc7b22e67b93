# SPDX-License-Identifier: MIT
"""The Python tests' guard: a path outside the run's own folder is refused,
and nothing is deleted."""

import os
import subprocess
import sys
import time
import unittest

import guard
from guard import Refused, RunFolder

HERE = os.path.dirname(os.path.abspath(__file__))


class TheTestGuard(unittest.TestCase):
    def setUp(self):
        self.run = RunFolder()
        self.addCleanup(self.run.close)
        # The run folder holds `inner`, a folder marked as a run's own,
        # `plain`, a folder without the mark, and a canary beside them;
        # inner/escape is a link back out to the run folder.
        self.inner = RunFolder(parent=self.run.path).path
        self.plain = self.run.folder("plain")
        self.canary = self.run.join("canary")
        for path in (self.canary, os.path.join(self.plain, "file")):
            open(path, "w").write("still here")
        os.symlink(self.run.path, os.path.join(self.inner, "escape"))

    def untouched(self):
        return all(os.path.exists(p) for p in (self.canary, os.path.join(self.plain, "file"),
                                               os.path.join(self.inner, guard.MARK)))

    def test_refuses_whatever_lies_outside_the_runs_folder_and_deletes_nothing(self):
        inner = self.inner
        # Only files of this test's own are handed to remove(); the system's
        # and the home folder are only asked about: were the guard broken,
        # the test must not be the harm it guards against.
        places = [
            ("the file system's root", inner, "/", False),
            ("the home folder", inner, os.path.expanduser("~"), False),
            ("the source tree", inner, guard.SOURCE, False),
            ("a file beside the run's folder reached through ..", inner, os.path.join(inner, "..", "canary"), True),
            ("a file beside the run's folder reached through a link", inner,
             os.path.join(inner, "escape", "canary"), True),
            ("the run's folder itself", inner, inner, True),
            ("a file under a guard over the whole file system", "/", self.canary, True),
            ("a file under a guard over the home folder", os.path.expanduser("~"), self.canary, True),
            ("a file in a folder that no run marked as its own", self.plain, os.path.join(self.plain, "file"), True),
        ]
        for story, root, target, ours in places:
            with self.subTest(story):
                self.assertIsNotNone(guard.refusal(target, root))
                if ours:
                    with self.assertRaisesRegex(Refused, "test guard refused to delete"):
                        guard.remove(target, root)
                self.assertTrue(self.untouched())

    def test_deletes_what_lies_inside_and_a_link_rather_than_where_it_leads(self):
        os.makedirs(os.path.join(self.inner, "a", "b"))
        guard.remove(os.path.join(self.inner, "a"), self.inner)
        self.assertFalse(os.path.exists(os.path.join(self.inner, "a")))
        guard.remove(os.path.join(self.inner, "escape"), self.inner)
        self.assertFalse(os.path.lexists(os.path.join(self.inner, "escape")))
        self.assertTrue(self.untouched())


class WhatAKilledHarnessLeaves(unittest.TestCase):
    def test_a_harness_killed_outright_takes_its_program_with_it(self):
        harness = subprocess.Popen([sys.executable, os.path.join(HERE, "in_run_folder.py"), "bin", "/bin/sleep", "60"])
        end = time.monotonic() + 10
        program = None
        while program is None and time.monotonic() < end:
            children = open("/proc/%d/task/%d/children" % (harness.pid, harness.pid)).read().split()
            program = int(children[0]) if children else None
            time.sleep(0.05)
        self.assertIsNotNone(program, "the harness started no program")
        harness.kill()
        harness.wait()
        while time.monotonic() < end and guard._started(program) is not None:
            time.sleep(0.05)
        self.assertIsNone(guard._started(program), "the program outlived its harness")


if __name__ == "__main__":
    unittest.main()
