"""The real Linux program, installed into a fresh prefix, played on Xvfb."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from desktop import Desktop, near

BUILD = sys.argv.pop(1)

YELLOW = (255, 255, 0)
EGG = (255, 244, 220)
CHICK = (255, 210, 63)


class Game(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="covarella-install-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def start(self):
        program = subprocess.Popen([os.path.join(self.prefix, "bin", "covarella")], env=self.desktop.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

        def stop():
            if program.poll() is None:
                program.kill()
                program.wait()
            program.stderr.close()
        self.addCleanup(stop)
        title = self.desktop.wait_for(lambda: self.desktop.windows("Covarella"))
        self.assertEqual(len(title), 1, "the title window, alone")
        return program, title[0]

    def open_pet_window(self):
        program, title = self.start()
        x, y, w, h = self.desktop.geometry(title)
        self.assertEqual((x, y, w, h), (126, 17, 398, 400))
        shot = self.desktop.shot("title")
        self.assertTrue(near(self.desktop.pixel(shot, x + 380, y + 380), YELLOW))
        self.desktop.click(x + 176, y + 360)  # OK
        pet = self.desktop.wait_for(lambda: [w for w in self.desktop.windows("Covarella") if w != title])
        self.assertEqual(len(pet), 1)
        opened = time.monotonic()  # the window and its clocks started before this
        self.assertEqual(self.desktop.windows("Covarella"), pet, "OK leaves only the pet window")
        # The client area sits under the menu bar.
        x, y, w, h = self.desktop.geometry(pet[0])
        self.assertEqual((x, y + h), (19, 53 + 413))
        return program, opened

    def speech(self):
        self.desktop.click(19 + 300, 53 + 392)
        self.desktop.key("End", "shift+Home")
        return self.desktop.selection()

    def test_a_pet_hatches_needs_food_and_the_game_runs_on_behind_the_about_window(self):
        program, opened = self.open_pet_window()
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
        self.assertEqual(self.desktop.windows("Informazioni sull'autore"), [])
        self.assertEqual(self.speech(), "ho fame", "the need came while the about window was open")

        self.desktop.key("ctrl+e")
        self.assertEqual(program.wait(timeout=5), 0)

    def test_closing_the_title_window_ends_the_program(self):
        program, title = self.start()
        self.desktop.close_box(title)
        self.assertEqual(program.wait(timeout=5), 0)

    def test_without_the_picture_folder_the_first_picture_is_reported_and_ends_the_program(self):
        shutil.rmtree(os.path.join(self.prefix, "share", "covarella"))
        self.addCleanup(lambda: subprocess.run(["cmake", "--install", BUILD, "--prefix", self.prefix], check=True,
                                               capture_output=True))
        program, _ = self.open_pet_window()
        self.desktop.click(19 + 48, 53 + 44)  # Nascita
        box = self.desktop.wait_for(lambda: len(self.desktop.windows("Covarella")) == 2)
        self.assertTrue(box, "a message box beside the pet window")
        shot = self.desktop.shot("report")
        self.assertTrue(near(self.desktop.pixel(shot, 19 + 48, 53 + 44), (230, 230, 230), 30),
                        "Nascita is still there behind the report")
        self.desktop.key("Return")
        self.assertEqual(program.wait(timeout=5), 1)
        report = program.stderr.read()
        self.assertIn("Impossibile caricare l'immagine", report)
        self.assertIn(os.path.join(self.prefix, "share", "covarella", "uovo.bmp"), report)
        self.assertIn("il file non esiste", report)


if __name__ == "__main__":
    unittest.main()
