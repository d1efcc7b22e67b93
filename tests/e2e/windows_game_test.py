# SPDX-License-Identifier: MIT
"""The real Windows program under Wine on Xvfb, with its picture folder on a
drive of its own: the test maps P: to a temporary folder and starts the
program there, so "\\covarella\\" is P:\\covarella\\."""

import os
import shutil
import subprocess
import sys
import unittest
import zipfile

import wine
from game import NASCITA, PetGameTests
import guard
from guard import RunFolder

EXE, PICTURES, PREFIX, ZIP = sys.argv.pop(1), sys.argv.pop(1), sys.argv.pop(1), sys.argv.pop(1)


class WindowsGame(PetGameTests, unittest.TestCase):
    missing_picture = r"P:\covarella\uovo.bmp"
    from_zip = False
    unpacked_into = ""  # the folder Explorer's "Extract all" makes, if so

    def launch(self, with_pictures):
        run = RunFolder("covarella-drive-")
        self.addCleanup(run.close)
        drive = run.path
        wine.map_drive(PREFIX, "P", drive)
        program, folder = EXE, drive
        if self.from_zip:
            # Unpacked at the root of the drive, started from its own folder
            # as Explorer starts it.
            zipfile.ZipFile(ZIP).extractall(os.path.join(drive, self.unpacked_into))
            folder = os.path.join(drive, self.unpacked_into, "covarella")
            program = os.path.join(folder, "covarella.exe")
        elif with_pictures:
            shutil.copytree(PICTURES, os.path.join(drive, "covarella"))
        env = wine.environment(PREFIX, self.desktop.env)
        # A game started again in the same test waits for the last one's
        # server to end.
        if getattr(self, "server", None):
            self.server.close()
        self.server = wine.Server(env)
        self.addCleanup(self.server.close, 0)
        return subprocess.Popen(["wine", program], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, preexec_fn=guard.dies_with_this_process)

    def test_the_zip_unpacked_at_the_root_of_a_drive_plays(self):
        self.from_zip = True
        program, _ = self.hatch()
        self.desktop.key("ctrl+e")
        self.assertEqual(program.wait(timeout=10), 0)

    def test_the_zip_unpacked_the_extract_all_way_says_where_the_folder_must_be(self):
        self.from_zip = True
        self.unpacked_into = "covarella-1.0.0"
        program, _ = self.open_pet_window()
        self.desktop.click(*NASCITA)
        self.assertTrue(self.desktop.wait_for(lambda: len(self.desktop.windows("Covarella")) == 2), "the report")
        self.desktop.key("Return")
        self.assertEqual(program.wait(timeout=10), 1)
        report = program.stderr.read()
        self.assertIn(r"P:\covarella\uovo.bmp", report)
        self.assertIn("il file non esiste. La cartella \\covarella\\ deve trovarsi nella radice del disco P:, da cui "
                      "è stato avviato il programma.", report)


if __name__ == "__main__":
    unittest.main()
