# SPDX-License-Identifier: MIT
"""The Windows installer under Wine: a silent install puts the program and
its licence under Program Files, its pictures in C:\\covarella\\ and a
Start-menu entry in place; the game starts as the entry starts it; a rebuild
of the same version is the same product; and a silent uninstall leaves
nothing behind. Wine keeps no file rights, so the pictures folder's are
checked in the installer's own tables. Usage: windows_installer_test.py
INSTALLER PREFIX"""

import glob
import os
import shutil
import subprocess
import uuid
import sys
import unittest

import wine
from desktop import Desktop
from game import PetGamePlayer
import guard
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
        # Wine's commands run from this short folder: from a working folder
        # as deep as a build tree can lie, msiexec installs nothing and
        # still reports success.
        self.folder = run.path

    def msiexec(self, *args):
        return subprocess.run(["wine", "msiexec"] + list(args) + ["/qn"], env=self.env, cwd=self.folder,
                              timeout=120).returncode

    def shortcuts(self):
        return glob.glob(os.path.join(self.drive_c, "**", "Start Menu", "**", "Covarella.lnk"), recursive=True)

    def launch(self, with_pictures):
        # As the Start-menu entry starts it: from the root of the drive.
        return subprocess.Popen(["wine", os.path.join(self.program_folder, "covarella.exe")], cwd=self.drive_c,
                                env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                preexec_fn=guard.dies_with_this_process)

    def installed(self):
        """The installed programs' entries that name Covarella."""
        listed = subprocess.run(["wine", "reg", "query", r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall",
                                 "/s"], env=self.env, cwd=self.folder, capture_output=True, text=True).stdout
        return [line for line in listed.splitlines() if line.split()[:1] == ["DisplayName"] and "Covarella" in line]

    def rebuilt(self):
        """The same installer as another build of the same version makes it:
        a package code of its own, the same product."""
        run = RunFolder("covarella-rebuilt-")
        self.addCleanup(run.close)
        copy = run.join("covarella.msi")
        shutil.copyfile(INSTALLER, copy)
        subprocess.run(["msibuild", copy, "-s", "Covarella", "Officina Covarella", "x64;1040",
                        "{%s}" % str(uuid.uuid4()).upper()], check=True)
        return copy

    def test_the_pictures_folder_is_readable_by_users_and_changed_only_by_administrators(self):
        rights = subprocess.run(["msiinfo", "export", INSTALLER, "MsiLockPermissionsEx"], capture_output=True,
                                text=True, check=True).stdout
        self.assertIn("PICTURESDIR\tCreateFolder\tO:BAG:BAD:PAI(A;OICI;GA;;;BA)(A;OICI;GA;;;SY)(A;OICI;GRGX;;;BU)",
                      rights, "protected from inheritance: administrators and the system all, users read")

    def test_installs_plays_and_uninstalls_leaving_nothing(self):
        self.assertEqual(self.msiexec("/i", INSTALLER), 0)
        self.program_folder = os.path.join(self.drive_c, "Program Files", "Covarella")
        self.assertEqual(sorted(os.listdir(self.program_folder)), ["LICENSE.txt", "covarella.exe"])
        folder = os.path.join(self.drive_c, "covarella")
        self.assertEqual(sorted(os.listdir(folder)), sorted(p + ".bmp" for p in PICTURES))
        shortcuts = self.shortcuts()
        self.assertEqual(len(shortcuts), 1, "one Start-menu entry")
        with open(shortcuts[0], "rb") as entry:
            link = entry.read()
        self.assertIn(b"C:\\Program Files\\Covarella\\covarella.exe\x00", link, "it starts the program")
        self.assertIn("C:\\\x00".encode("utf-16-le"), link, "from the root of the drive, where \\covarella\\ is")
        self.assertEqual(len(self.installed()), 1, "listed among the installed programs")
        self.msiexec("/i", self.rebuilt())
        self.assertEqual(len(self.installed()), 1, "a rebuild of the same version is the same program")

        program, _ = self.hatch()
        self.desktop.key("ctrl+e")
        self.assertEqual(program.wait(timeout=10), 0)

        self.assertEqual(self.msiexec("/x", INSTALLER), 0)
        self.assertFalse(os.path.exists(folder))
        self.assertFalse(os.path.exists(self.program_folder))
        self.assertEqual(self.shortcuts(), [])
        self.assertEqual(self.installed(), [])


if __name__ == "__main__":
    unittest.main()
