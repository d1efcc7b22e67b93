# SPDX-License-Identifier: MIT
"""The Windows release built twice from the same sources, in two folders and
at two times: the program, the zip and the installer come out byte for byte
the same. Usage: reproducible_test.py SOURCE TOOLCHAIN"""

import filecmp
import os
import subprocess
import sys
import time
import unittest

from guard import RunFolder

SOURCE, TOOLCHAIN = sys.argv.pop(1), sys.argv.pop(1)
ARTEFACTS = ("bin/covarella.exe", "covarella.zip", "covarella-1.0.0.msi")


class WindowsRelease(unittest.TestCase):
    def build(self, name):
        folder = self.run_folder.join(name)
        for step in (["cmake", "-S", SOURCE, "-B", folder, "-G", "Ninja", "--toolchain", TOOLCHAIN,
                      "-DBUILD_TESTING=OFF", "-DCOVARELLA_TOOLS=OFF"],
                     ["cmake", "--build", folder, "--target", "package-zip", "installer"]):
            subprocess.run(step, check=True, stdout=subprocess.DEVNULL)
        return folder

    def test_two_builds_of_the_same_sources_are_the_same_bytes(self):
        self.run_folder = RunFolder("covarella-release-")
        self.addCleanup(self.run_folder.close)
        first = self.build("first")
        time.sleep(2)  # a later build, so that any time it stamps would show
        second = self.build("elsewhere")
        for artefact in ARTEFACTS:
            self.assertTrue(filecmp.cmp(os.path.join(first, artefact), os.path.join(second, artefact), shallow=False),
                            artefact + " differs between two builds")


if __name__ == "__main__":
    unittest.main()
