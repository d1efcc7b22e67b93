# SPDX-License-Identifier: MIT
"""The real Linux program, installed into a fresh prefix, played on Xvfb."""

import os
import re
import subprocess
import sys
import time
import unittest

from desktop import near
from game import CHICK, EGG, NASCITA, SILVER, YELLOW, PetGameTests
from wayland import Weston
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
        instance, kind = self.desktop.x.create_resource_object("window", title).get_wm_class()
        self.assertEqual((instance, kind), ("it.covarella.covarella", "Covarella"))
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

    def test_on_wayland_the_about_window_stays_over_the_pet_window_when_the_player_clicks_it(self):
        compositor = Weston(self.desktop)
        self.addCleanup(compositor.close)
        # The client's side of the protocol, which Wayland's library writes
        # to standard error: into a file, for it never stops.
        protocol = os.path.join(self.desktop.folder.path, "protocol.log")
        with open(protocol, "w") as log:
            program = subprocess.Popen([os.path.join(self.prefix, "bin", "covarella")],
                                       env=dict(compositor.env, WAYLAND_DEBUG="client"), stdout=subprocess.DEVNULL,
                                       stderr=log, preexec_fn=guard.dies_with_this_process)
        self.addCleanup(lambda: program.poll() is None and (program.kill(), program.wait()))
        yellow = lambda r, g, b: (r, g, b) == YELLOW
        self.assertTrue(self.desktop.wait_for(lambda: compositor.pixels("title").where(yellow), timeout=30),
                        "the title window")
        self.desktop.key("space")  # OK
        silver = lambda r, g, b: (r, g, b) == SILVER
        self.assertTrue(self.desktop.wait_for(lambda: compositor.pixels("pet").where(silver)), "the pet window")
        opened = time.monotonic()
        self.desktop.key("Tab", "space")  # Nascita
        self.assertTrue(self.desktop.wait_for(lambda: compositor.pixels("egg").where(lambda *c: near(c, EGG, 8))),
                        "the egg")
        time.sleep(max(0.0, opened + 3.5 - time.monotonic()))
        self.desktop.key("Tab")  # off the speech line: no caret blinking in the shots
        before = compositor.pixels("chick")
        self.assertTrue(before.where(lambda *c: near(c, CHICK, 8)), "the chick")

        self.desktop.key("ctrl+a")
        white = lambda r, g, b: (r, g, b) == (255, 255, 255)
        about = self.desktop.wait_for(
            lambda: [p for p in compositor.pixels("about").where(white) if before.at(*p) != (255, 255, 255)])
        self.assertGreater(len(about), 10000, "the about window's white page")
        shown = compositor.pixels("about")
        left, top = min(x for x, _ in about), min(y for _, y in about)
        right, bottom = max(x for x, _ in about), max(y for _, y in about)
        outside = [(x, y) for x, y in shown.where(silver) if not (left <= x <= right and top <= y <= bottom)]
        self.assertTrue(outside, "some of the pet window beside the about window")
        self.desktop.click(*outside[len(outside) // 2])
        time.sleep(1)
        after = compositor.pixels("clicked")
        covered = [p for p in about if after.at(*p) != (255, 255, 255)]
        self.assertLess(len(covered), len(about) // 100, "the about window is still above the pet window")

        program.kill()
        program.wait()
        with open(protocol) as log:
            said = log.read()
        self.assertNotIn("platform plugin", said, "Qt's own Wayland platform, not X's")
        # Weston keeps a modal window above its owner even without it; other
        # compositors go by the hint.
        self.assertTrue(re.search(r"xdg_toplevel@\d+\.set_parent\(xdg_toplevel@\d+\)", said),
                        "the about window is the pet window's child")
        self.assertTrue(re.search(r'xdg_toplevel@\d+\.set_app_id\("it\.covarella\.covarella"\)', said),
                        "the compositor finds the desktop entry by the app id")

    def launch(self, with_pictures):
        if not with_pictures:
            self.folder.remove(os.path.join(self.prefix, "share", "covarella"))
            self.addCleanup(self.install)
        command = [os.path.join(self.prefix, "bin", "covarella")]
        if getattr(self, "hide_proc", False):
            command = ["unshare", "--mount", "--fork", "sh", "-c", 'mount -t tmpfs none /proc && exec "$0"'] + command
        return subprocess.Popen(command, env=getattr(self, "env", self.desktop.env), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True, preexec_fn=guard.dies_with_this_process)


if __name__ == "__main__":
    unittest.main()
