# SPDX-License-Identifier: MIT
"""The real Windows program under Wine on Xvfb, with its picture folder on a
drive of its own: the test maps P: to a temporary folder and starts the
program there, so "\\covarella\\" is P:\\covarella\\."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import wine
from game import PetGameTests

EXE, PICTURES, PREFIX = sys.argv.pop(1), sys.argv.pop(1), sys.argv.pop(1)


class WindowsGame(PetGameTests, unittest.TestCase):
    missing_picture = r"P:\covarella\uovo.bmp"

    def launch(self, with_pictures):
        drive = tempfile.mkdtemp(prefix="covarella-drive-")
        self.addCleanup(shutil.rmtree, drive, True)
        wine.map_drive(PREFIX, "P", drive)
        if with_pictures:
            shutil.copytree(PICTURES, os.path.join(drive, "covarella"))
        env = wine.environment(PREFIX, self.desktop.env)
        self.addCleanup(subprocess.run, ["wineserver", "-k"], env=env)
        return subprocess.Popen(["wine", EXE], cwd=drive, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)


if __name__ == "__main__":
    unittest.main()
