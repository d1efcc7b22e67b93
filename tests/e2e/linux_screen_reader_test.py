# SPDX-License-Identifier: MIT
"""The real Linux program played by ear: Orca on a session bus and an
accessibility bus of the test's own (screen_reader.py). The player uses the
keyboard alone; the test reads what was said. Every daemon it starts it
stops by its process id; in the test's sandbox, Orca sees no other Orca of
the same user to refuse to start beside, or to replace."""

import os
import subprocess
import sys
import time
import unittest

from a11y_bus import AccessibilityBus
from desktop import Desktop
import guard
from screen_reader import Orca, SpeechServer

PROGRAM = sys.argv.pop(1)


class PlayedByEar(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists("/usr/bin/orca") or not os.path.exists("/usr/bin/speech-dispatcher"):
            raise RuntimeError("Orca or speech-dispatcher is not installed: install Debian's orca and "
                               "speech-dispatcher (scripts/install-deps linux-tests)")
        # Each stopped, in the reverse order, even if a later one fails to start.
        cls.desktop = Desktop()
        cls.addClassCleanup(cls.desktop.close)
        cls.bus = AccessibilityBus(cls.desktop.env["DISPLAY"])
        cls.addClassCleanup(cls.bus.close)
        cls.speech = SpeechServer(cls.bus.folder)
        cls.addClassCleanup(cls.speech.close)
        cls.orca = Orca(cls.bus.folder, cls.speech)
        cls.addClassCleanup(cls.orca.close)

    @classmethod
    def heard_after(cls, since, text, within):
        """The first utterance after `since` (a time.time()) that holds `text`
        (or one of a tuple of texts), waited for until `within` seconds after
        `since`, or after now if later."""
        texts = text if isinstance(text, tuple) else (text,)
        end = max(time.time(), since) + within
        while True:
            for when, said in cls.speech.said():
                if when >= since and any(t in said for t in texts):
                    return when, said
            if time.time() > end:
                return None
            time.sleep(0.05)

    def hears(self, text, since, within=2.0, why=""):
        heard = self.heard_after(since, text, within)
        if not heard:
            self.fail("%r was not said within %.0f s%s; Orca said after it: %s"
                      % (text, within, " " + why if why else "",
                         [said for when, said in self.speech.said() if when >= since]))
        return heard[0]

    def settle(self):
        """Waits, as a player listens, until Orca has been quiet a moment."""
        end = time.time() + 5
        while time.time() < end:
            said = self.speech.said()
            if not said or time.time() - said[-1][0] > 0.7:
                return
            time.sleep(0.1)

    def keys(self, *keys):
        """Pressed as a player does; gives the time just before."""
        now = time.time()
        self.desktop.key(*keys)
        return now

    def test_a_game_played_by_ear_alone(self):
        program = subprocess.Popen([PROGRAM], env=dict(os.environ, **self.desktop.env), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, preexec_fn=guard.dies_with_this_process)
        self.addCleanup(lambda: program.poll() is None and (program.kill(), program.wait()))
        start = time.time()
        self.hears("OK push button", start, within=30, why="(the title window)")
        pressed = self.keys("space")
        self.hears("Covarella frame", pressed, why="(the pet window)")
        opened = time.time()
        self.hears("Nessuna immagine image", pressed, why="(its first focus: the picture)")
        pressed = self.keys("Tab")
        self.hears("Nascita push button", pressed)
        pressed = self.keys("space")
        self.hears("Uovo", pressed, why="(hatched)")
        self.hears("Pulcino", opened + 2.5, within=3, why="(the chick at the first refresh)")

        # Hunger every 10 s: heard with the keyboard on the speech line,
        # after Space; on a care button, after Return (which presses no
        # button here); on the picture, after Tab.
        self.hears("ho fame", opened + 9.5, within=3, why="(the keyboard on the speech line, after Space)")
        self.keys("Tab", "Tab", "Tab", "Tab")  # Gioca, Dormire, Eutanasia, Mangiare
        pressed = self.keys("space")
        self.hears("Pulcino che mangia", pressed, why="(Mangiare answers, by the picture's new name)")
        self.keys("Return")
        self.hears("ho fame", opened + 19.5, within=3, why="(the keyboard on Mangiare, after Return)")
        self.keys("space")
        time.sleep(max(0.0, opened + 25 - time.time()))
        self.keys("Tab")  # onto the picture
        self.hears("ho fame", opened + 29.5, within=3, why="(the keyboard on the picture, after Tab)")
        self.keys("shift+Tab", "shift+Tab")  # Mangiare, Eutanasia
        pressed = self.keys("space")
        self.hears("Pulcino morto", pressed, why="(Eutanasia)")
        # Eutanasia hides itself and the keyboard lands on the picture: the
        # death is heard once, as the picture's name.
        self.settle()
        deaths = [said for when, said in self.speech.said() if when >= pressed and "Pulcino morto" in said]
        self.assertEqual(len(deaths), 1, "the death heard once, not %s" % deaths)

        # The menu bar by Alt and by F10, as a player who cannot see it
        # finds it: the about window through Informazioni and back; later,
        # Esci.
        self.settle()
        pressed = time.time()
        self.desktop.tap("Alt_L")  # quickly: let go before Orca has answered for the press
        self.hears("Esci", pressed, why="(Alt: the first menu)")
        pressed = self.keys("Right")
        self.hears("Informazioni", pressed, why="(the next menu)")
        pressed = self.keys("Return")
        self.hears("Informazioni sull' autore", pressed, why="(the menu open on its item)")
        pressed = self.keys("Return")
        self.hears("Informazioni sull'autore dialog", pressed, why="(the about window)")
        pressed = self.keys("Escape")
        self.hears("Covarella frame", pressed, why="(back in the pet window)")

        # Hatched again, and its first need heard after Escape.
        self.settle()
        self.keys("Tab")  # from the picture to Nascita
        pressed = self.keys("space")
        self.hears("Uovo", pressed, why="(hatched again)")
        pressed = self.keys("Escape")
        self.hears(("ho fame", "ho sonno", "voglio giocare"), pressed, within=12,
                   why="(the next need, the keyboard on the speech line, after Escape)")

        self.settle()
        pressed = self.keys("F10")
        self.hears("Esci", pressed, why="(F10: the first menu)")
        self.keys("Return")
        self.keys("Return")
        self.assertEqual(program.wait(timeout=10), 0, "F10, Return, Return: Esci, Esci ends the game")

        # No refresh that keeps the chick speaks: between the first chick
        # and hunger at 10 s, nothing at all.
        quiet = [said for when, said in self.speech.said() if opened + 4 < when < opened + 9.5]
        self.assertEqual(quiet, [], "the refreshes at 6 s and 9 s keep the picture")


if __name__ == "__main__":
    unittest.main()
