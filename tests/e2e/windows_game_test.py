"""The real Windows program under Wine on Xvfb, with its picture folder on a
drive of its own: the test maps P: to a temporary folder and starts the
program there, so "\\covarella\\" is P:\\covarella\\."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import wine
from desktop import Desktop, near

EXE, PICTURES, PREFIX = sys.argv.pop(1), sys.argv.pop(1), sys.argv.pop(1)

YELLOW = (255, 255, 0)
EGG = (255, 244, 220)
CHICK = (255, 210, 63)


class Game(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.drive = tempfile.mkdtemp(prefix="covarella-drive-")
        self.addCleanup(shutil.rmtree, self.drive, True)
        link = os.path.join(PREFIX, "dosdevices", "p:")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(self.drive, link)
        self.env = wine.environment(PREFIX, self.desktop.env)

    def start(self, with_pictures=True):
        if with_pictures:
            shutil.copytree(PICTURES, os.path.join(self.drive, "covarella"))
        program = subprocess.Popen(["wine", EXE], cwd=self.drive, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)

        def stop():
            if program.poll() is None:
                program.kill()
                program.wait()
            program.stderr.close()
            subprocess.run(["wineserver", "-k"], env=self.env)
        self.addCleanup(stop)
        title = self.desktop.wait_for(lambda: self.desktop.windows("Covarella"), timeout=60)
        self.assertEqual(len(title), 1, "the title window, alone")
        x, y, w, h = self.desktop.geometry(title[0])
        self.assertEqual((x, y, w, h), (126, 17, 398, 400))
        self.assertTrue(near(self.desktop.pixel(self.desktop.shot("title"), x + 380, y + 380), YELLOW))
        self.desktop.click(x + 176, y + 360)  # OK
        pet = self.desktop.wait_for(lambda: [w for w in self.desktop.windows("Covarella") if w != title[0]])
        self.assertEqual(len(pet), 1)
        opened = time.monotonic()  # the window and its clocks started before this
        self.assertEqual(self.desktop.wait_for(lambda: self.desktop.windows("Covarella") == pet), True,
                         "OK leaves only the pet window")
        x, y, w, h = self.desktop.geometry(pet[0])
        self.assertEqual((x, y + h), (19, 53 + 413))
        return program, opened

    def test_a_pet_hatches_and_the_game_runs_on_behind_the_about_window(self):
        program, opened = self.start()
        self.desktop.click(19 + 48, 53 + 44)  # Nascita
        centre = (19 + 120 + 8 + 204, 53 + 16 + 150)
        self.assertTrue(near(self.desktop.pixel(self.desktop.shot("egg"), *centre), EGG), "the egg")
        time.sleep(max(0.0, opened + 3.5 - time.monotonic()))
        self.assertTrue(near(self.desktop.pixel(self.desktop.shot("chick"), *centre), CHICK), "the chick")

        self.desktop.click(19 + 300, 53 + 392)
        self.desktop.key("ctrl+a")
        about = self.desktop.wait_for(lambda: self.desktop.windows("Informazioni sull'autore"))
        self.assertEqual(len(about), 1, "Ctrl+A in the speech line opens the about window")
        self.assertEqual(self.desktop.geometry(about[0]), (66, 85, 394, 348))
        time.sleep(max(0.0, opened + 10.5 - time.monotonic()))
        self.desktop.shot("about")
        self.desktop.close_box(about[0])
        self.assertEqual(self.desktop.wait_for(lambda: not self.desktop.windows("Informazioni sull'autore")), True)
        self.desktop.key("End", "shift+Home")
        self.desktop.key("ctrl+c")
        self.assertEqual(self.desktop.run("xclip", "-o", "-selection", "clipboard"), "ho fame",
                         "the need came while the about window was open")

        self.desktop.key("ctrl+e")
        self.assertEqual(program.wait(timeout=10), 0)

    def test_without_the_picture_folder_the_first_picture_is_reported_and_ends_the_program(self):
        program, _ = self.start(with_pictures=False)
        self.desktop.click(19 + 48, 53 + 44)  # Nascita
        self.assertTrue(self.desktop.wait_for(lambda: len(self.desktop.windows("Covarella")) == 2),
                        "a message box beside the pet window")
        self.desktop.shot("report")
        self.desktop.key("Return")
        self.assertEqual(program.wait(timeout=10), 1)
        report = program.stderr.read()
        self.assertIn("Impossibile caricare l'immagine", report)
        self.assertIn(r"P:\covarella\uovo.bmp", report)
        self.assertIn("il file non esiste", report)


if __name__ == "__main__":
    unittest.main()
