# SPDX-License-Identifier: MIT
"""Start-up time and memory of the real Linux program on a private Xvfb:
how long from start until the title window is on screen, and how much memory
the program holds once a pet has hatched and lived for a while."""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from desktop import Desktop  # noqa: E402

program = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
desktop = Desktop()
try:
    starts = []
    for _ in range(runs):
        begin = time.monotonic()
        p = subprocess.Popen([program], env=desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        desktop.wait_for(lambda: desktop.windows("Covarella"), timeout=20)
        starts.append(time.monotonic() - begin)
        p.kill()
        p.wait()
    print("start-up to the title window: median %.0f ms, best %.0f ms over %d runs"
          % (statistics.median(starts) * 1000, min(starts) * 1000, runs))

    p = subprocess.Popen([program], env=desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    title = desktop.wait_for(lambda: desktop.windows("Covarella"))[0]
    x, y, _, _ = desktop.geometry(title)
    desktop.click(x + 176, y + 360)
    desktop.wait_for(lambda: [w for w in desktop.windows("Covarella") if w != title])
    desktop.click(19 + 48, 53 + 44)
    time.sleep(15)  # five refreshes and a need
    status = dict(line.split(":", 1) for line in open("/proc/%d/status" % p.pid))
    print("memory after 15 s of play: resident %s, peak %s" % (status["VmRSS"].strip(), status["VmHWM"].strip()))
    p.kill()
    p.wait()
finally:
    desktop.close()
