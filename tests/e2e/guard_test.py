# SPDX-License-Identifier: MIT
"""The Python tests' guard: a path outside the run's own folder is refused,
and nothing is deleted."""

import os
import subprocess
import sys
import time
import unittest
from unittest import mock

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


class WhatAKilledRunLeaves(unittest.TestCase):
    """A harness killed outright cannot delete its run folder: the next run
    in the same folder for runs does, and only that."""

    def setUp(self):
        self.run = RunFolder()
        self.addCleanup(self.run.close)

    def dead_process(self):
        child = subprocess.Popen([sys.executable, "-c", "pass"])
        child.wait()
        return child.pid

    def test_the_next_run_clears_the_folders_of_runs_that_are_gone_and_nothing_else(self):
        runs = guard.own_folder(self.run.join("runs"))
        dead = self.dead_process()
        folders = [
            # story, what its mark says, cleared
            ("a run whose process is gone", "%d 1\n" % dead, True),
            ("a run whose process number came back for another process", "%d 1\n" % os.getpid(), True),
            ("a run still going", guard._owner(), False),
            ("a run whose mark names no process", "", False),
            ("a folder with no mark", None, False),
        ]
        paths = {}
        for story, mark, _ in folders:
            paths[story] = os.path.join(runs, story.replace(" ", "-"))
            os.makedirs(os.path.join(paths[story], "inside"))
            if mark is not None:
                with open(os.path.join(paths[story], guard.MARK), "w") as written:
                    written.write(mark)
        with mock.patch.dict(os.environ, {guard.RUNS: runs}):
            fresh = RunFolder()
        self.addCleanup(fresh.close)
        self.assertEqual(os.path.dirname(fresh.path), runs, "a new run folder goes under the folder for runs")
        for story, _, cleared in folders:
            with self.subTest(story):
                self.assertEqual(not os.path.exists(paths[story]), cleared)

    def test_abandoned_folders_are_left_alone_where_the_folder_for_runs_is_not_the_tests_own(self):
        runs = self.run.folder("made-by-hand")
        abandoned = os.path.join(runs, "abandoned")
        os.makedirs(abandoned)
        with open(os.path.join(abandoned, guard.MARK), "w") as written:
            written.write("%d 1\n" % self.dead_process())
        guard.clear_abandoned(runs)
        self.assertTrue(os.path.exists(abandoned))

    def test_a_harness_killed_outright_takes_its_program_with_it(self):
        harness = subprocess.Popen([sys.executable, os.path.join(HERE, "in_run_folder.py"), "bin", "/bin/sleep", "60"],
                                   env=dict(os.environ, **{guard.RUNS: guard.own_folder(self.run.join("runs"))}))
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
