# SPDX-License-Identifier: MIT
"""The real Linux program as a screen reader meets it: over AT-SPI, on a
session bus and an accessibility bus of the test's own, which it starts and
stops by their process ids."""

import os
import subprocess
import sys
import time
import unittest

from a11y_bus import AccessibilityBus
from desktop import Desktop
import guard

PROGRAM = sys.argv.pop(1)


class ScreenReader(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop()
        cls.bus = AccessibilityBus(cls.desktop.env["DISPLAY"])
        # The accessibility library finds its bus when it is first loaded.
        global pyatspi, GLib
        import pyatspi
        from gi.repository import GLib
        cls.heard = []
        cls.listener = lambda event: cls.heard.append(event)
        for kind in ("object:property-change:accessible-name", "object:text-changed:insert"):
            pyatspi.Registry.registerEventListener(cls.listener, kind)

    @classmethod
    def tearDownClass(cls):
        pyatspi.Registry.deregisterEventListener(cls.listener, "object:property-change:accessible-name",
                                                 "object:text-changed:insert")
        cls.bus.close()
        cls.desktop.close()

    def start(self):
        """The program's accessible application, with its title window up."""
        program = subprocess.Popen([PROGRAM], env=dict(os.environ, **self.desktop.env),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=guard.dies_with_this_process)

        def stop():
            program.kill()
            program.wait()
        self.addCleanup(stop)
        end = time.monotonic() + 30
        while time.monotonic() < end:
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == program.pid and app.childCount:
                    return app
            time.sleep(0.1)
        self.fail("the program never showed itself over AT-SPI")

    def listen(self, seconds):
        """Takes in the events of the next `seconds`; gives (kind, role, name, detail)."""
        self.heard.clear()
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(0.05)
        return [(e.type, e.source.getRoleName(), e.source.name, e.any_data if isinstance(e.any_data, str) else None)
                for e in self.heard]

    def find(self, within, role, name=None):
        if within.getRoleName() == role and name in (None, within.name):
            return within
        for child in within:
            found = self.find(child, role, name)
            if found is not None:
                return found
        return None

    def press(self, button):
        button.queryAction().doAction(0)

    def pet_window(self):
        app = self.start()
        title = app[0]
        self.assertEqual((title.getRoleName(), title.name), ("dialog", "Covarella"))
        self.assertIn("Versione 1.00", title.description, "the title picture's text, read out")
        self.press(self.find(title, "push button", "OK"))
        def pet_alone():
            try:
                return app.childCount == 1 and app[0].getRoleName() == "frame"
            except GLib.Error:  # the title window went between the two questions
                return False
        end = time.monotonic() + 10
        while time.monotonic() < end and not pet_alone():
            time.sleep(0.1)
        return app[0]

    def test_the_pet_window_names_each_control_in_italian(self):
        pet = self.pet_window()
        self.assertEqual((pet.getRoleName(), pet.name), ("frame", "Covarella"))
        self.assertEqual(self.find(pet, "image").name, "Nessuna immagine")
        self.assertEqual(self.find(pet, "text").name, "Il pulcino dice")
        self.assertIsNotNone(self.find(pet, "push button", "Nascita"))
        menus = [item.name for item in self.find(pet, "menu bar")]
        self.assertEqual(menus, ["Esci", "Informazioni"])

    def test_a_screen_reader_hears_the_egg_hatch_and_the_chick_ask_for_food(self):
        pet = self.pet_window()
        loaded = time.monotonic()
        self.press(self.find(pet, "push button", "Nascita"))
        heard = self.listen(1)
        self.assertIn(("object:property-change:accessible-name", "image", "Uovo", None), heard)
        heard = self.listen(loaded + 10.8 - time.monotonic())
        names = [name for kind, role, name, _ in heard
                 if kind.startswith("object:property-change:accessible-name") and role == "image"]
        self.assertEqual(names, ["Pulcino"], "the chick is redrawn every 3 s, but only its arrival is news")
        said = [(role, name, text) for kind, role, name, text in heard if kind.startswith("object:text-changed:insert")]
        self.assertEqual(said, [("text", "Il pulcino dice", "ho fame")], "the need, announced on the speech line")
        self.assertEqual(self.find(pet, "text").queryText().getText(0, -1), "ho fame")


if __name__ == "__main__":
    unittest.main()
