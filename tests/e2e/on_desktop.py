# SPDX-License-Identifier: MIT
"""Runs a Windows test program under Wine on a private X display, started in
a folder of this run's own mapped to drive P: that holds a copy of the pet's
pictures, so that "\\covarella\\" is P:\\covarella\\. COVARELLA_TEST_RUN names that
drive, where the test lays out its files and its guard lets it delete
nothing outside. With COVARELLA_TEST_DPI set, the prefix's screen gets that
DPI first. Usage: on_desktop.py PREFIX PICTURES PROGRAM [ARGS...]"""

import os
import shutil
import subprocess
import sys

import wine
from desktop import Desktop
import guard
from guard import RunFolder

prefix, pictures, program = sys.argv[1:4]
guard.clean_up_when_stopped()
drive = RunFolder("covarella-drive-")
try:
    shutil.copytree(pictures, drive.join("covarella"))
    wine.map_drive(prefix, "P", drive.path)
    dpi = int(os.environ.get("COVARELLA_TEST_DPI", "96"))
    if "COVARELLA_TEST_DPI" in os.environ:
        wine.set_dpi(prefix, dpi)
    # A screen as much larger as the windows grow: 1280 x 1024 at 96 dpi.
    desktop = Desktop("%dx%d" % (1280 * dpi // 96, 1024 * dpi // 96))
    try:
        env = dict(wine.environment(prefix, desktop.env), COVARELLA_TEST_RUN="P:\\")
        server = wine.Server(env)
        try:
            # A program that hangs is stopped by the sandbox, at its limit.
            status = subprocess.run(["wine", program] + sys.argv[4:], cwd=drive.path, env=env,
                                    preexec_fn=guard.dies_with_this_process).returncode
        finally:
            server.close()
    finally:
        desktop.close()
finally:
    drive.close()
sys.exit(status)
