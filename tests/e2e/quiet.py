# SPDX-License-Identifier: MIT
"""Runs a checker and fails if it fails or reports anything at all: an
error, a warning, an info or a pedantic note. Its temporary files go to a
folder of the run's own. Usage: quiet.py COMMAND..."""

import os
import re
import subprocess
import sys

from guard import RunFolder

folder = RunFolder("covarella-check-")
try:
    run = subprocess.run(sys.argv[1:], capture_output=True, text=True, env=dict(os.environ, TMPDIR=folder.path))
finally:
    folder.close()
output = run.stdout + run.stderr
notes = [line for line in output.splitlines()
         if re.match(r"^[EWIPNX]: ", line) or "error" in line.lower() or "warning" in line.lower()]
print(output, end="")
if run.returncode != 0 or notes:
    print("%s reported %d notes (exit %d)" % (sys.argv[1], len(notes), run.returncode))
    sys.exit(1)
