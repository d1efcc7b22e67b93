# SPDX-License-Identifier: MIT
"""Runs a Windows test program under Wine on a private X display, started in
a folder mapped to drive P: that holds a copy of the pet's pictures, so that
"\\covarella\\" is P:\\covarella\\. With COVARELLA_TEST_DPI set, the prefix's screen
gets that DPI first. Usage: on_desktop.py PREFIX PICTURES PROGRAM [ARGS...]"""

import os
import shutil
import subprocess
import sys
import tempfile

import wine
from desktop import Desktop

prefix, pictures, program = sys.argv[1:4]
drive = tempfile.mkdtemp(prefix="covarella-drive-")
shutil.copytree(pictures, os.path.join(drive, "covarella"))
wine.map_drive(prefix, "P", drive)
if "COVARELLA_TEST_DPI" in os.environ:
    wine.set_dpi(prefix, int(os.environ["COVARELLA_TEST_DPI"]))
desktop = Desktop()
try:
    status = subprocess.run(["wine", program] + sys.argv[4:], cwd=drive, env=wine.environment(prefix, desktop.env),
                            timeout=240).returncode
finally:
    desktop.close()
    shutil.rmtree(drive, ignore_errors=True)
sys.exit(status)
