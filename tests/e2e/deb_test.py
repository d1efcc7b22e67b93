# SPDX-License-Identifier: MIT
"""The Debian package as a player meets it: installed with apt-get, started
from a terminal by an ordinary user, played to the egg, and removed without
a trace. Changes the machine it runs on: for CI and packaging runs.
Usage: deb_test.py PACKAGE.deb"""

import os
import subprocess
import sys
import unittest

from debian_apt import already_installed, apt_get, purge_if_installed
from desktop import Desktop
from game import PetGamePlayer
from guard import RunFolder

DEB = os.path.abspath(sys.argv.pop(1))
# An ordinary user; killed with this test, as a change of user forgets any
# parent-death signal set before it.
NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--pdeathsig", "KILL"]


class DebianPackage(PetGamePlayer, unittest.TestCase):
    def setUp(self):
        refused = already_installed()
        if refused:
            self.fail(refused)
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        # The player's home and run-time folder, theirs and of this test's own.
        run = RunFolder("covarella-player-")
        self.addCleanup(run.close)
        os.chmod(run.path, 0o755)
        self.home, self.runtime = run.folder("home"), run.folder("runtime", mode=0o700)
        for folder in (self.home, self.runtime):
            os.chown(folder, 65534, 65534)

    def launch(self, with_pictures):
        # A player's terminal: their own user, their own PATH, no root.
        env = dict(self.desktop.env, HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                   PATH="/usr/local/bin:/usr/bin:/bin:/usr/games")
        return subprocess.Popen(NOBODY + ["covarella"], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)

    def test_installs_plays_for_an_ordinary_user_and_leaves_nothing_when_removed(self):
        apt_get("install", "--no-install-recommends", DEB)
        self.addCleanup(purge_if_installed)
        installed = subprocess.run(["dpkg", "-L", "covarella"], capture_output=True, text=True,
                                   check=True).stdout.split()
        self.assertIn("/usr/games/covarella", installed)
        self.assertIn("/usr/share/games/covarella/uovo.bmp", installed)

        program, _ = self.hatch()
        self.desktop.key("ctrl+e")
        self.assertEqual(program.wait(timeout=10), 0)

        apt_get("purge", "covarella")
        left = [path for path in installed if os.path.isfile(path) or
                (os.path.isdir(path) and "covarella" in path)]
        self.assertEqual(left, [], "removing the package leaves nothing behind")


if __name__ == "__main__":
    unittest.main()
