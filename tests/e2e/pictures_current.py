# SPDX-License-Identifier: MIT
"""Redraws every picture into a run folder of this test's own and compares
each with the one committed in assets/: a drawing changed without redrawing
fails here. Usage: pictures_current.py DRAW ASSETS"""

import filecmp
import os
import subprocess
import sys

from guard import RunFolder

draw, assets = sys.argv[1:3]
run = RunFolder("covarella-redrawn-")
try:
    subprocess.run([draw, run.path], check=True)
    stale = []
    drawn = 0
    for folder, _, files in os.walk(run.path):
        for name in files:
            if folder == run.path and name.startswith("."):
                continue  # the run folder's mark
            relative = os.path.relpath(os.path.join(folder, name), run.path)
            drawn += 1
            committed = os.path.join(assets, relative)
            if not os.path.isfile(committed) or not filecmp.cmp(os.path.join(folder, name), committed, shallow=False):
                stale.append(relative)
finally:
    run.close()
for relative in stale:
    print("%s is not what the drawing program draws now: redraw the pictures" % relative)
print("%d pictures drawn, %d not current" % (drawn, len(stale)))
sys.exit(1 if stale or not drawn else 0)
