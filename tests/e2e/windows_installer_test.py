# SPDX-License-Identifier: MIT
"""The Windows installer under Wine: a silent install puts the program and
its pictures in C:\\covarella\\ with a Start-menu entry, the game starts as
the entry starts it, and a silent uninstall leaves nothing behind.
Usage: windows_installer_test.py INSTALLER PREFIX"""

import glob
import os
import subprocess
import sys
import unittest

import wine
from desktop import Desktop
from game import PetGamePlayer
from guard import RunFolder

INSTALLER, TEMPLATE = sys.argv.pop(1), sys.argv.pop(1)
PICTURES = ("uovo", "pulcino", "dormire", "mangiare", "gioca", "morte")


class Installer(PetGamePlayer, unittest.TestCase):
    def setUp(self):
        # A prefix of this test's own, so that nothing installed here is
        # seen by the other tests.
        run = RunFolder("covarella-prefix-")
        self.addCleanup(run.close)
        self.prefix = run.join("prefix")
        wine.copy(TEMPLATE, self.prefix)
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.env = wine.environment(self.prefix, self.desktop.env)
        self.addCleanup(subprocess.run, ["wineserver", "-k"], env=self.env)
        self.drive_c = os.path.join(self.prefix, "drive_c")

    def msiexec(self, *args):
        return subprocess.run(["wine", "msiexec"] + list(args) + ["/qn"], env=self.env, timeout=120).returncode

    def shortcuts(self):
        return glob.glob(os.path.join(self.drive_c, "**", "Start Menu", "**", "Covarella.lnk"), recursive=True)

    def launch(self, with_pictures):
        # As the Start-menu entry starts it: from its own folder.
        folder = os.path.join(self.drive_c, "covarella")
        return subprocess.Popen(["wine", os.path.join(folder, "covarella.exe")], cwd=folder, env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def test_installs_plays_and_uninstalls_leaving_nothing(self):
        self.assertEqual(self.msiexec("/i", INSTALLER), 0)
        folder = os.path.join(self.drive_c, "covarella")
        self.assertEqual(sorted(os.listdir(folder)), sorted(["covarella.exe"] + [p + ".bmp" for p in PICTURES]))
        shortcuts = self.shortcuts()
        self.assertEqual(len(shortcuts), 1, "one Start-menu entry")
        link = open(shortcuts[0], "rb").read()
        self.assertIn("C:\\covarella".encode("utf-16-le"), link, "it starts the game in its folder")
        listed = subprocess.run(["wine", "reg", "query", r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall",
                                 "/s"], env=self.env, capture_output=True, text=True).stdout
        self.assertIn("Covarella", listed, "listed among the installed programs")

        program, _ = self.hatch()
        self.desktop.key("ctrl+e")
        self.assertEqual(program.wait(timeout=10), 0)

        self.assertEqual(self.msiexec("/x", INSTALLER), 0)
        self.assertFalse(os.path.exists(folder))
        self.assertEqual(self.shortcuts(), [])
        listed = subprocess.run(["wine", "reg", "query", r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall",
                                 "/s"], env=self.env, capture_output=True, text=True).stdout
        self.assertNotIn("Covarella", listed)


if __name__ == "__main__":
    unittest.main()
