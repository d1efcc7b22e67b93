# SPDX-License-Identifier: MIT
"""What a player does with the real program, the same on both builds: each
build's test says how to start its program and where its pictures are."""

import os
import re
import time
import unittest

from desktop import Desktop, near

YELLOW = (255, 255, 0)
EGG = (255, 244, 220)
CHICK = (255, 210, 63)
GRAVE = (205, 200, 221)

# Screen places at 96 dpi: the pet window's client area starts at (19, 53).
NASCITA = (19 + 48, 53 + 44)
SPEECH_LINE = (19 + 300, 53 + 392)
PICTURE_MIDDLE = (19 + 120 + 8 + 204, 53 + 16 + 150)
# The window's silver ground, left of the frame and inside it, as the screen shows it.
SILVER = (192, 192, 192)
WINDOW_GROUND = (19 + 104, 53 + 160)
FRAME_GROUND = (19 + 124, 53 + 160)
# The care button that answers each need.
CARE = {"ho sonno": (19 + 48, 53 + 124), "ho fame": (19 + 48, 53 + 204), "voglio giocare": (19 + 48, 53 + 284)}


class PetGamePlayer:
    """What a player does, mixed into a unittest.TestCase that provides
    launch(with_pictures) -> Popen of the program, stderr piped as text."""

    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def start(self, with_pictures=True):
        program = self.launch(with_pictures)

        def stop():
            if program.poll() is None:
                program.kill()
                program.wait()
            program.stderr.close()
        self.addCleanup(stop)
        title = self.desktop.wait_for(lambda: self.desktop.windows("Covarella"), timeout=60)
        self.assertEqual(len(title), 1, "the title window, alone")
        return program, title[0]

    def open_pet_window(self, with_pictures=True):
        program, title = self.start(with_pictures)
        x, y, w, h = self.desktop.geometry(title)
        self.assertEqual((x, y, w, h), (126, 17, 398, 400))
        # Mapped is not yet painted: the picture may come a moment later.
        self.assertTrue(self.desktop.wait_for(
            lambda: near(self.desktop.pixel(self.desktop.shot("title"), x + 380, y + 380), YELLOW)),
            "the title picture")
        self.desktop.click(x + 176, y + 360)  # OK
        pet = self.desktop.wait_for(lambda: [w for w in self.desktop.windows("Covarella") if w != title])
        self.assertEqual(len(pet), 1)
        opened = time.monotonic()  # the window and its clocks started before this
        self.assertTrue(self.desktop.wait_for(lambda: self.desktop.windows("Covarella") == pet),
                        "OK leaves only the pet window")
        x, y, w, h = self.desktop.geometry(pet[0])
        self.assertEqual((x, y + h), (19, 53 + 413), "the client area sits under the menu bar")
        return program, opened

    def open_pet_window_by_keys(self):
        """Space on the title window's OK, the keyboard then given to the
        pet window, wherever the window manager put them; gives the program,
        the pet window and when it opened."""
        program, title = self.start()
        self.desktop.focus_on(title)
        self.desktop.key("space")  # OK
        pet = self.desktop.wait_for(lambda: [w for w in self.desktop.windows("Covarella") if w != title])
        opened = time.monotonic()
        self.assertEqual(len(pet), 1, "the pet window")
        self.desktop.focus_on(pet[0])
        return program, pet[0], opened

    def speech(self):
        self.desktop.click(*SPEECH_LINE)
        self.desktop.key("End", "shift+Home", "ctrl+c")
        return self.desktop.run("xclip", "-o", "-selection", "clipboard")

    def hatch(self):
        """Opens the pet window and hatches the egg; gives the program."""
        program, opened = self.open_pet_window()
        self.desktop.click(*NASCITA)
        shot = self.desktop.shot("egg")
        self.assertTrue(near(self.desktop.pixel(shot, *PICTURE_MIDDLE), EGG), "the egg")
        self.assertEqual(self.desktop.pixel(shot, *WINDOW_GROUND), SILVER, "the window's ground")
        self.assertEqual(self.desktop.pixel(shot, *FRAME_GROUND), SILVER, "the frame's ground")
        return program, opened


class PetGameTests(PetGamePlayer):
    """The game as a player meets it. The TestCase also provides
    missing_picture: the path the report names when the pictures are gone."""

    def test_a_pet_hatches_and_the_game_runs_on_behind_the_about_window(self):
        program, opened = self.hatch()
        time.sleep(max(0.0, opened + 3.5 - time.monotonic()))
        self.assertTrue(near(self.desktop.pixel(self.desktop.shot("chick"), *PICTURE_MIDDLE), CHICK), "the chick")

        self.desktop.click(*SPEECH_LINE)
        self.desktop.key("ctrl+a")
        about = self.desktop.wait_for(lambda: self.desktop.windows("Informazioni sull'autore"))
        self.assertEqual(len(about), 1, "Ctrl+A in the speech line opens the about window")
        self.assertEqual(self.desktop.geometry(about[0]), (66, 85, 394, 348))
        time.sleep(max(0.0, opened + 10.5 - time.monotonic()))
        self.desktop.shot("about")
        self.desktop.close_box(about[0])
        self.assertTrue(self.desktop.wait_for(lambda: not self.desktop.windows("Informazioni sull'autore")))
        self.assertEqual(self.speech(), "ho fame", "the need came while the about window was open")

        self.desktop.key("ctrl+e")
        self.assertEqual(program.wait(timeout=10), 0)

    @unittest.skipUnless(os.environ.get("COVARELLA_LONG_GAME"), "ten minutes of real time: set COVARELLA_LONG_GAME=1")
    def test_a_pet_whose_every_need_is_answered_lives_ten_minutes(self):
        program, opened = self.hatch()
        answered = 0
        while time.monotonic() < opened + 10 * 60 + 5:
            self.assertFalse(near(self.desktop.pixel(self.desktop.shot("care"), *PICTURE_MIDDLE), GRAVE),
                             "the pet died %.0f s into the game, after %d needs answered"
                             % (time.monotonic() - opened, answered))
            need = self.speech()
            if need in CARE:
                self.desktop.click(*CARE[need])
                answered += 1
            time.sleep(1)
        self.assertGreaterEqual(answered, 60, "the needs of ten minutes came and were answered")
        self.desktop.key("ctrl+e")
        self.assertEqual(program.wait(timeout=10), 0)

    def test_a_display_lost_under_the_game_ends_it_with_status_1_and_a_word_naming_the_display(self):
        for about in (False, True):
            with self.subTest("with the about window up" if about else "with the pet window"):
                if about:
                    self.setUp()  # a desktop of its own
                program, _ = self.hatch()
                if about:
                    self.desktop.click(*SPEECH_LINE)
                    self.desktop.key("ctrl+a")
                    self.assertTrue(self.desktop.wait_for(lambda: self.desktop.windows("Informazioni sull'autore")))
                self.desktop.lose()
                self.assertEqual(program.wait(timeout=20), 1, "an exit, not a signal")
                self.assertRegex(program.stderr.read(), re.escape(self.desktop.name) + r"\b")

    def test_the_menus_shortcuts_work_after_the_about_window_however_the_keyboard_came_back(self):
        # Another program moves the keyboard onto the pet window while the
        # about window is up, as any client may.
        for manager in (False, True):
            with self.subTest("with a window manager" if manager else "on a bare X server"):
                if manager:
                    self.desktop = Desktop(window_manager=True)
                    self.addCleanup(self.desktop.close)
                program, pet, _ = self.open_pet_window_by_keys()
                self.desktop.key("ctrl+a")
                about = self.desktop.wait_for(lambda: self.desktop.windows("Informazioni sull'autore"))
                self.assertEqual(len(about), 1, "Ctrl+A opens the about window")
                self.desktop.focus_on(pet)
                self.desktop.close_box(about[0])
                self.assertTrue(self.desktop.wait_for(lambda: not self.desktop.windows("Informazioni sull'autore")))
                self.assertTrue(self.desktop.wait_for(lambda: self.desktop.focus() == pet), "the pet window has the keys")
                self.desktop.key("ctrl+a")
                about = self.desktop.wait_for(lambda: self.desktop.windows("Informazioni sull'autore"))
                self.assertEqual(len(about), 1, "Ctrl+A opens the about window again")
                self.desktop.close_box(about[0])
                self.assertTrue(self.desktop.wait_for(lambda: not self.desktop.windows("Informazioni sull'autore")))
                self.desktop.key("ctrl+e")
                self.assertEqual(program.wait(timeout=10), 0, "Ctrl+E ends the game")

    def test_a_need_asks_for_attention_from_a_minimised_pet_window_and_takes_nothing(self):
        # What the program asks of the window manager: on Linux the window
        # manager then shows it as the window's state; Wine asks the same
        # for the flashing task bar button, in a way openbox does not hear.
        self.desktop = Desktop(window_manager=True)
        self.addCleanup(self.desktop.close)
        program, pet, opened = self.open_pet_window_by_keys()
        self.desktop.key("Tab", "space")  # from the picture to Nascita: hatched
        self.desktop.run("xdotool", "windowminimize", str(pet))
        self.assertTrue(self.desktop.wait_for(lambda: "_NET_WM_STATE_HIDDEN" in self.desktop.net_wm_state(pet)))
        self.desktop.listen_for_state_requests()
        attention = "_NET_WM_STATE_DEMANDS_ATTENTION"
        time.sleep(max(0.0, opened + 9.5 - time.monotonic()))
        self.assertNotIn(("add", attention), self.desktop.state_requests(pet), "nothing asked before the need")
        self.assertTrue(self.desktop.wait_for(lambda: ("add", attention) in self.desktop.state_requests(pet),
                                              timeout=3), "hunger asks for attention")
        self.assertIn("_NET_WM_STATE_HIDDEN", self.desktop.net_wm_state(pet), "still minimised")
        self.assertNotEqual(self.desktop.focus(), pet, "the keyboard stays where it was")
        self.desktop.run("xdotool", "windowactivate", str(pet))
        self.assertTrue(self.desktop.wait_for(lambda: self.desktop.state_requests(pet)[-1] == ("remove", attention)),
                        "seen: the window asks no more")
        self.desktop.key("ctrl+e")
        self.assertEqual(program.wait(timeout=10), 0)

    def test_the_menu_bar_from_the_keyboard_alone(self):
        # Alt, pressed and let go, or F10 moves into the menu bar, onto its
        # first menu; the arrows go from menu to menu, Return opens and
        # chooses.
        for to_about, to_exit in (("alt", "F10"), ("F10", "alt")):
            with self.subTest("%s to Informazioni, %s to Esci" % (to_about, to_exit)):
                program, pet, _ = self.open_pet_window_by_keys()
                self.desktop.key(to_about)
                self.desktop.key("Right")
                self.desktop.key("Return")
                self.desktop.key("Return")
                about = self.desktop.wait_for(lambda: self.desktop.windows("Informazioni sull'autore"))
                self.assertEqual(len(about), 1, "%s, Right, Return, Return: Informazioni, Informazioni sull' autore"
                                 % to_about)
                self.desktop.close_box(about[0])
                self.assertTrue(self.desktop.wait_for(lambda: not self.desktop.windows("Informazioni sull'autore")))
                self.assertTrue(self.desktop.wait_for(lambda: self.desktop.focus() == pet), "the pet window has the keys")
                self.desktop.key(to_exit)
                self.desktop.key("Return")
                self.desktop.key("Return")
                self.assertEqual(program.wait(timeout=10), 0, "%s, Return, Return: Esci, Esci" % to_exit)

    def test_closing_the_title_window_ends_the_program_without_the_pet_window(self):
        program, title = self.start()
        self.desktop.close_box(title)
        self.assertEqual(program.wait(timeout=10), 0)

    def test_without_the_picture_folder_the_first_picture_is_reported_and_ends_the_program(self):
        program, _ = self.open_pet_window(with_pictures=False)
        self.desktop.click(*NASCITA)
        self.assertTrue(self.desktop.wait_for(lambda: len(self.desktop.windows("Covarella")) == 2),
                        "a message box beside the pet window")
        shot = self.desktop.shot("report")
        self.assertTrue(near(self.desktop.pixel(shot, *NASCITA), (230, 230, 230), 30),
                        "Nascita is still there behind the report")
        self.desktop.key("Return")
        self.assertEqual(program.wait(timeout=10), 1)
        report = program.stderr.read()
        self.assertIn("Impossibile caricare l'immagine", report)
        self.assertIn(self.missing_picture, report)
        self.assertIn("il file non esiste", report)
