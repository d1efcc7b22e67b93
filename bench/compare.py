# SPDX-License-Identifier: MIT
"""The game against a bare window of the same toolkit, run in turn on one
private Xvfb, for both builds (Windows under Wine): start to the first window,
resident memory at the title window and in play, CPU for one refresh (against
a bare window that refreshes), idle CPU, binary sizes. Prints a table and
each figure against its target. Numbers only: nothing here passes or fails.
Usage: compare.py LINUX_BUILD WINDOWS_BUILD [PAIRS]"""

import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import wine  # noqa: E402
from desktop import Desktop  # noqa: E402
from Xlib import X, display, error  # noqa: E402

LINUX, WINDOWS = sys.argv[1], sys.argv[2]
PAIRS = int(sys.argv[3]) if len(sys.argv) > 3 else 10
ONLY = sys.argv[4] if len(sys.argv) > 4 else None  # "linux" or "windows"
ASSETS = os.path.join(os.path.dirname(__file__), "..", "assets")


class ThreadCpu:
    """CPU time of a process's threads, to the nanosecond: the scheduler's
    own count, not the clock ticks of /proc/PID/stat. Each thread counts
    for what it had spent when last seen, so a thread that ends while it is
    watched (Qt's pool lets its threads go after half a minute) takes none
    of the process's time away with it."""

    def __init__(self, pid):
        self.pid, self.seen = pid, {}

    def seconds(self):
        for thread in os.listdir("/proc/%d/task" % self.pid):
            try:
                self.seen[thread] = int(open("/proc/%d/task/%s/schedstat" % (self.pid, thread)).read().split()[0])
            except (OSError, IndexError, ValueError):
                pass
        return sum(self.seen.values()) / 1e9

    def over(self, seconds):
        """CPU seconds spent in the next `seconds`, looked at twice a second."""
        before = self.seconds()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            time.sleep(min(0.5, max(0.0, end - time.monotonic())))
            self.seconds()
        return self.seconds() - before


def resident_kib(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


class Build:
    """How to start one build's programs, and which process is the program."""

    def __init__(self, name, desktop, folder, suffix="", prefix=None):
        self.name, self.desktop, self.suffix, self.prefix = name, desktop, suffix, prefix
        self.folder = os.path.abspath(folder)
        self.env = wine.environment(prefix, desktop.env) if prefix else desktop.env
        self.cwd = None
        if prefix:
            # The pictures in \covarella\ on the drive the programs start from.
            self.cwd = tempfile.mkdtemp(prefix="covarella-bench-")
            shutil.copytree(os.path.join(ASSETS, "pictures"), os.path.join(self.cwd, "covarella"))
            wine.map_drive(prefix, "P", self.cwd)

    def path(self, program):
        return os.path.join(self.folder, "bin", program + self.suffix)

    def start(self, program, *args):
        command = ([shutil.which("wine")] if self.prefix else []) + [self.path(program)] + list(args)
        return subprocess.Popen(command, cwd=self.cwd, env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def pid(self, process, program):
        """The process that runs the program: under Wine, the one whose
        command line names the .exe and which runs in this bench's own
        prefix, so that another Wine program on the machine is never taken
        for it."""
        if not self.prefix:
            return process.pid
        ours = ("WINEPREFIX=%s" % self.prefix).encode()
        end = time.monotonic() + 10
        while time.monotonic() < end:
            for entry in os.listdir("/proc"):
                if entry.isdigit():
                    try:
                        if ((program + self.suffix).encode() in open("/proc/%s/cmdline" % entry, "rb").read()
                                and ours in open("/proc/%s/environ" % entry, "rb").read().split(b"\0")):
                            return int(entry)
                    except OSError:
                        pass
            time.sleep(0.01)
        return process.pid

    def stop(self, process):
        if process.poll() is None:
            process.kill()
            process.wait()
        if self.prefix:
            subprocess.run(["wineserver", "-k"], env=self.env)
            subprocess.run(["wineserver", "-w"], env=self.env)

    def first_window(self, program):
        """Seconds from start to the window on screen, the resident memory a
        second later, and the running process. The start ends with the X
        server's word that the window is mapped: asking for it over and over
        from another process would take the CPU the program starts with, and
        see it only as often as it asked."""
        watcher = display.Display(self.desktop.env["DISPLAY"])
        try:
            watcher.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
            watcher.sync()
            begin = time.monotonic()
            process = self.start(program)
            mapped = set()
            while True:
                if not watcher.pending_events():
                    left = begin + 60 - time.monotonic()
                    if left <= 0 or not select.select([watcher.fileno()], [], [], left)[0]:
                        self.stop(process)
                        raise RuntimeError("%s showed no window in a minute" % program)
                event = watcher.next_event()
                # A window may be named after it is mapped: its name changes
                # are watched from its creation on.
                if event.type == X.CreateNotify:
                    event.window.change_attributes(event_mask=X.PropertyChangeMask)
                elif event.type == X.MapNotify:
                    mapped.add(event.window.id)
                elif event.type != X.PropertyNotify:
                    continue
                if event.window.id in mapped and self._titled(watcher, event.window):
                    break
            started = time.monotonic() - begin
        finally:
            watcher.close()
        time.sleep(1)
        return started, resident_kib(self.pid(process, program)), process

    @staticmethod
    def _titled(watcher, window):
        try:
            name = window.get_full_property(watcher.intern_atom("_NET_WM_NAME"), X.AnyPropertyType)
            title = name.value if name else window.get_wm_name()
        except error.XError:  # gone again already
            return False
        if isinstance(title, bytes):
            title = title.decode("utf-8", "replace")
        return title == "Covarella"


def measure(build):
    results = {}
    # Windows: the bare window with the game's manifest too (common controls
    # 6, visual styles, per-monitor DPI), in the same turns: what loading
    # the common controls costs on its own.
    programs = ["bare-window", "covarella"]
    if os.path.exists(build.path("bare-window-styled")):
        programs.insert(1, "bare-window-styled")
    starts = {program: [] for program in programs}
    memory = {program: [] for program in programs}
    for _ in range(PAIRS):
        for program in programs:
            started, resident, process = build.first_window(program)
            build.stop(process)
            starts[program].append(started)
            memory[program].append(resident)
    results["start (ms)"] = (statistics.median(starts["bare-window"]) * 1000,
                             statistics.median(starts["covarella"]) * 1000)
    results["memory at the title window (KiB)"] = (statistics.median(memory["bare-window"]),
                                                    statistics.median(memory["covarella"]))
    if "bare-window-styled" in starts:
        results["start, bare window styled as the game (ms)"] = (
            results["start (ms)"][0], statistics.median(starts["bare-window-styled"]) * 1000)

    # Idle with no pet, then a minute of play with one.
    _, _, bare = build.first_window("bare-window")
    bare_pid = build.pid(bare, "bare-window")
    bare_idle = ThreadCpu(bare_pid).over(30) / 30 * 100
    bare_memory = resident_kib(bare_pid)
    build.stop(bare)
    # Windows: the bare window again with the game's manifest, whose common
    # controls and visual styles cost memory of their own.
    if os.path.exists(build.path("bare-window-styled")):
        _, _, styled = build.first_window("bare-window-styled")
        time.sleep(4)
        results["memory, bare window styled as the game (KiB)"] = (
            bare_memory, resident_kib(build.pid(styled, "bare-window-styled")))
        build.stop(styled)

    _, _, game = build.first_window("covarella")
    pid = build.pid(game, "covarella")
    title = build.desktop.windows("Covarella")[0]
    x, y, _, _ = build.desktop.geometry(title)
    build.desktop.click(x + 176, y + 360)  # OK
    # Idle starts once the pet window alone is on screen: under Wine, on an
    # X server with no window manager, it comes about 2 s after the click,
    # and the CPU spent making it is not idleness.
    def pet_alone():
        shown = build.desktop.windows("Covarella")
        return len(shown) == 1 and shown[0] != title
    build.desktop.wait_for(pet_alone, timeout=30)
    time.sleep(1)
    game_idle = ThreadCpu(pid).over(30) / 30 * 100
    build.desktop.click(19 + 48, 53 + 44)  # Nascita
    time.sleep(60)
    results["idle CPU, no pet (%)"] = (bare_idle, game_idle)
    results["memory in play, 60 s with a pet (KiB)"] = (bare_memory, resident_kib(pid))
    build.stop(game)

    # One refresh: read, check, decode, show, paint; the cost of starting
    # taken away.
    def cpu_of(count, *how, program="covarella-refresh"):
        process = build.start(program, str(count), *how)
        cpu = ThreadCpu(build.pid(process, program))
        spent = 0.0
        end = time.monotonic() + 120
        while process.poll() is None and time.monotonic() < end:
            try:
                spent = cpu.seconds()
            except OSError:
                break
            time.sleep(0.005)
        build.stop(process)
        return spent
    # Runs with and without the refreshes in turn, five of each: this
    # machine's speed drifts over a minute, by as much as the difference.
    # The same ticks with no picture tell what of a refresh is the clock's.
    # The bare window's refresh (the same files read whole, pixels ready in
    # the screen's format shown at once) is the least this toolkit, this
    # system and this machine allow.
    refreshes = 2000
    files = [os.path.join(os.path.abspath(ASSETS), "pictures", name) for name in ("mangiare.bmp", "pulcino.bmp")]
    if build.prefix:
        files = ["covarella\\mangiare.bmp", "covarella\\pulcino.bmp"]
    empty, full, ticks, bare_empty, bare_full = [], [], [], [], []
    for _ in range(5):
        empty.append(cpu_of(0))
        full.append(cpu_of(refreshes))
        ticks.append(cpu_of(refreshes, "--ticks-only"))
        bare_empty.append(cpu_of(0, *files, program="bare-refresh"))
        bare_full.append(cpu_of(refreshes, *files, program="bare-refresh"))
    def per_refresh(runs, none=empty):
        return max(0.0, statistics.median(runs) - statistics.median(none)) / refreshes * 1000
    results["CPU for one refresh (ms)"] = (per_refresh(bare_full, bare_empty), per_refresh(full))
    results["of which the clock's tick alone (ms)"] = (None, per_refresh(ticks))
    results["binary size (KiB)"] = (os.path.getsize(build.path("bare-window")) / 1024,
                                    os.path.getsize(build.path("covarella")) / 1024)
    return results


def report(name, results):
    print("\n%s: the game against a bare window, %d pairs in turn" % (name, PAIRS))
    print("%-46s %12s %12s %12s" % ("figure", "bare", "game", "game/bare"))
    for figure, (bare, game) in results.items():
        ratio = "%.2fx" % (game / bare) if bare else "-"
        print("%-46s %12s %12.2f %12s" % (figure, "-" if bare is None else "%.2f" % bare, game, ratio))
    start_bare, start_game = results["start (ms)"]
    play_bare, play_game = results["memory in play, 60 s with a pet (KiB)"]
    targets = [
        ("start <= 1.05x the bare window", start_game / start_bare, start_game / start_bare <= 1.05, "%.2fx"),
        ("memory in play <= bare + 2 MiB", (play_game - play_bare) / 1024, play_game - play_bare <= 2048, "%+.1f MiB"),
        ("one refresh <= 0.5 ms of CPU", results["CPU for one refresh (ms)"][1],
         results["CPU for one refresh (ms)"][1] <= 0.5, "%.3f ms"),
        ("idle CPU <= 0.05 %", results["idle CPU, no pet (%)"][1], results["idle CPU, no pet (%)"][1] <= 0.05, "%.3f %%"),
    ]
    for what, value, met, form in targets:
        print("target: %-34s %-12s %s" % (what, form % value, "met" if met else "NOT met"))
    print("the least a refresh costs here, in a bare window: %.3f ms; the game's own part of one: %+.3f ms"
          % (results["CPU for one refresh (ms)"][0],
             results["CPU for one refresh (ms)"][1] - results["CPU for one refresh (ms)"][0]))
    styled = results.get("memory, bare window styled as the game (KiB)")
    if styled:
        print("memory in play against the bare window with the game's manifest: %+.1f MiB"
              % ((play_game - styled[1]) / 1024))
    styled = results.get("start, bare window styled as the game (ms)")
    if styled:
        print("start against the bare window with the game's manifest: %.2fx" % (start_game / styled[1]))


desktop = Desktop()
try:
    if ONLY != "windows":
        report("Linux (Qt)", measure(Build("linux", desktop, LINUX)))
    if ONLY == "linux":
        sys.exit(0)
    prefix = os.path.abspath(os.path.join(WINDOWS, "wine", "bench"))
    wine.prepare(prefix)
    report("Windows (Win32, under Wine)", measure(Build("windows", desktop, WINDOWS, ".exe", prefix)))
finally:
    desktop.close()
