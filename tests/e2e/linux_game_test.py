# SPDX-License-Identifier: MIT
"""The real Linux program, installed into a fresh prefix, played on Xvfb."""

import os
import subprocess
import sys
import unittest

from game import NASCITA, PetGameTests
import guard
from guard import RunFolder

BUILD = sys.argv.pop(1)


class LinuxGame(PetGameTests, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = RunFolder("covarella-install-")
        cls.prefix = cls.folder.path
        cls.install()
        cls.missing_picture = os.path.join(cls.prefix, "share", "covarella", "uovo.bmp")

    @classmethod
    def install(cls):
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.folder.close()

    def test_the_install_puts_the_game_in_the_desktops_menus(self):
        app = "it.covarella.covarella"
        entry = open(os.path.join(self.prefix, "share", "applications", app + ".desktop")).read()
        self.assertIn("Exec=covarella\n", entry)
        self.assertIn("Icon=%s\n" % app, entry)
        icons = os.path.join(self.prefix, "share", "icons", "hicolor")
        for size in (16, 24, 32, 48, 64, 128, 256):
            self.assertTrue(os.path.isfile(os.path.join(icons, "%dx%d" % (size, size), "apps", app + ".png")), size)
        self.assertTrue(os.path.isfile(os.path.join(icons, "scalable", "apps", app + ".svg")))
        metainfo = open(os.path.join(self.prefix, "share", "metainfo", app + ".metainfo.xml")).read()
        self.assertIn('<release version="1.0.0"', metainfo)
        self.assertTrue(os.path.isfile(os.path.join(self.prefix, "share", "man", "man6", "covarella.6")))

    def test_docks_find_the_desktop_entry_by_the_window_s_class(self):
        program, title = self.start()
        instance, _ = self.desktop.x.create_resource_object("window", title).get_wm_class()
        self.assertEqual(instance, "it.covarella.covarella")
        with open(os.path.join(self.prefix, "share", "applications", instance + ".desktop")) as entry:
            self.assertIn("StartupNotify=true\n", entry.read())
        self.desktop.close_box(title)
        self.assertEqual(program.wait(timeout=10), 0)

    def test_a_program_that_cannot_read_its_own_path_reports_it_at_the_first_picture(self):
        # With /proc hidden, in a mount namespace of its own, the program
        # cannot tell where it lies, nor so where its pictures lie: it says
        # so, rather than look in a folder of its own guessing.
        self.hide_proc = True
        program, _ = self.open_pet_window()
        self.desktop.click(*NASCITA)
        self.assertTrue(self.desktop.wait_for(lambda: len(self.desktop.windows("Covarella")) == 2),
                        "a message box beside the pet window")
        self.desktop.key("Return")
        self.assertEqual(program.wait(timeout=10), 1)
        report = program.stderr.read()
        self.assertIn("Impossibile caricare l'immagine", report)
        self.assertIn("\\covarella\\uovo.bmp", report)
        self.assertIn("la cartella del programma non si può trovare", report)

    def launch(self, with_pictures):
        if not with_pictures:
            self.folder.remove(os.path.join(self.prefix, "share", "covarella"))
            self.addCleanup(self.install)
        command = [os.path.join(self.prefix, "bin", "covarella")]
        if getattr(self, "hide_proc", False):
            command = ["unshare", "--mount", "--fork", "sh", "-c", 'mount -t tmpfs none /proc && exec "$0"'] + command
        return subprocess.Popen(command, env=self.desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True, preexec_fn=guard.dies_with_this_process)


if __name__ == "__main__":
    unittest.main()
