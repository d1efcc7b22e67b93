# SPDX-License-Identifier: MIT
"""Debian's own test of the installed package (debian/tests), run by
autopkgtest on this machine with its null runner and no network: it installs
the package, runs the test, and leaves the package installed, so the test
removes it afterwards. Changes the machine it runs on: for CI and packaging
runs. Usage: autopkgtest_test.py PACKAGE.deb SOURCE"""

import os
import subprocess
import sys
import unittest

from debian_apt import already_installed, purge_if_installed, waiting_config
from guard import RunFolder

DEB, SOURCE = os.path.abspath(sys.argv.pop(1)), os.path.abspath(sys.argv.pop(1))


class Autopkgtest(unittest.TestCase):
    def test_debian_s_own_test_passes_against_the_built_package(self):
        refused = already_installed()
        if refused:
            self.fail(refused)
        self.addCleanup(purge_if_installed)
        run = RunFolder("covarella-autopkgtest-")
        self.addCleanup(run.close)
        # apt reads the package from here as its own user, _apt.
        os.chmod(run.path, 0o755)
        env = dict(waiting_config(run.path), TMPDIR=run.folder("tmp", mode=0o755))
        result = subprocess.run(["autopkgtest", "--output-dir", run.join("out"), DEB, SOURCE + "/", "--", "null"],
                                capture_output=True, text=True, timeout=500, env=env)
        self.assertEqual(result.returncode, 0, result.stdout[-3000:] + result.stderr[-3000:])
        self.assertRegex(result.stdout + result.stderr, r"title-window\s+PASS")


if __name__ == "__main__":
    unittest.main()
