# SPDX-License-Identifier: MIT
"""Runs a Linux test program from a folder of this run's own. The program is
linked into RUN/BINDIR/, so the picture folder it looks for (RUN/share/
covarella/ or wherever the build puts it beside BINDIR) lies inside RUN too;
COVARELLA_TEST_RUN names RUN, where the test lays out its pictures, and its
guard lets it delete nothing outside. RUN is deleted afterwards; the program
dies with this harness, however it is stopped.
Usage: in_run_folder.py BINDIR PROGRAM [ARGS...]"""

import os
import shutil
import subprocess
import sys

import guard
from guard import RunFolder

bindir, program = sys.argv[1:3]
guard.clean_up_when_stopped()
run = RunFolder("covarella-test-")
try:
    started = os.path.join(run.folder(bindir), os.path.basename(program))
    try:
        os.link(program, started)
    except OSError:  # another file system
        shutil.copy2(program, started)
    # Qt's run-time folder and any temporary file, which would otherwise go to /tmp.
    env = dict(os.environ, COVARELLA_TEST_RUN=run.path, XDG_RUNTIME_DIR=run.folder("runtime", mode=0o700),
               TMPDIR=run.folder("tmp"))
    status = subprocess.run([started] + sys.argv[3:], cwd=run.path, env=env, preexec_fn=guard.dies_with_this_process).returncode
finally:
    run.close()
sys.exit(status)
