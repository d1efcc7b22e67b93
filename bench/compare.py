# SPDX-License-Identifier: MIT
"""The game against bare programs of the same toolkit, run in turn on one
private Xvfb, for both builds (Windows under Wine): start to the first window
and the memory at it (against a bare window), idle CPU with no pet (beside a
bare window), memory in play and the CPU of one refresh (against a bare
window that refreshes a held picture; the memory beside that window with
the pet window's controls too), wake-ups and CPU in a minute of play
with no input (beside that window), binary sizes. Prints a table of
medians and each figure against its target. Numbers only: nothing here
passes or fails.
Usage: compare.py LINUX_BUILD WINDOWS_BUILD [PAIRS [linux|windows]]"""

import os
import select
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import wine  # noqa: E402
from desktop import Desktop  # noqa: E402
from guard import RunFolder  # noqa: E402
from Xlib import X, display, error  # noqa: E402

LINUX, WINDOWS = sys.argv[1], sys.argv[2]
PAIRS = int(sys.argv[3]) if len(sys.argv) > 3 else 10
ONLY = sys.argv[4] if len(sys.argv) > 4 else None  # "linux" or "windows"
PLAY = 12  # seconds of play before the memory is read
QUIET = 60  # seconds of play with nobody typing, for the wake-ups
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


class ThreadWakeups:
    """How often a process's threads were woken: the scheduler's count of
    the times each thread went to sleep and ran again, kept for threads that
    end while watched."""

    def __init__(self, pid):
        self.pid, self.seen = pid, {}

    def count(self):
        for thread in os.listdir("/proc/%d/task" % self.pid):
            try:
                for line in open("/proc/%d/task/%s/status" % (self.pid, thread)):
                    if line.startswith("voluntary_ctxt_switches:"):
                        self.seen[thread] = int(line.split()[1])
            except (OSError, IndexError, ValueError):
                pass
        return sum(self.seen.values())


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
            self.run_folder = RunFolder("covarella-bench-")
            self.cwd = self.run_folder.path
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


def pet_window(build, title, others=0):
    """Clicks OK on the title window and waits until the pet window alone
    of the game's is on screen (`others` windows of another program titled
    the same beside it). Under Wine, on an X server with no window manager,
    it comes about 2 s after the click, and the CPU spent making it is not
    idleness."""
    x, y, _, _ = build.desktop.geometry(title)
    build.desktop.click(x + 176, y + 360)  # OK
    def alone():
        shown = build.desktop.windows("Covarella")
        return len(shown) == 1 + others and title not in shown
    if not build.desktop.wait_for(alone, timeout=30):
        raise RuntimeError("the pet window did not come after OK")
    time.sleep(1)


def measure(build):
    results = {}
    median = statistics.median

    # Start to the first window on screen, and the memory a second later,
    # alternately. Windows: the bare window with the game's manifest too
    # (common controls 6, visual styles, per-monitor DPI), which the game's
    # start is held against.
    programs = ["bare-window", "covarella"]
    if os.path.exists(build.path("bare-window-styled")):
        programs.insert(1, "bare-window-styled")
    starts = {program: [] for program in programs}
    memory = {program: [] for program in programs}
    for _ in range(PAIRS):
        for program in programs:
            started, resident, process = build.first_window(program)
            build.stop(process)
            starts[program].append(started * 1000)
            memory[program].append(resident)
    yardstick = programs[-2]
    results["start (ms)"] = (median(starts[yardstick]), median(starts["covarella"]))
    if yardstick != "bare-window":
        results["start, against the plain bare window (ms)"] = (median(starts["bare-window"]),
                                                               median(starts["covarella"]))
    results["memory at the title window (KiB)"] = (median(memory["bare-window"]), median(memory["covarella"]))

    # Idle: the bare window and the pet window with no pet side by side, their
    # CPU counted over the same stretches of 3 s.
    _, _, bare = build.first_window("bare-window")
    bare_windows = set(build.desktop.windows("Covarella"))
    _, _, game = build.first_window("covarella")
    title = [w for w in build.desktop.windows("Covarella") if w not in bare_windows][0]
    pet_window(build, title, others=1)
    bare_cpu, game_cpu = ThreadCpu(build.pid(bare, "bare-window")), ThreadCpu(build.pid(game, "covarella"))
    bare_idle, game_idle = [], []
    for _ in range(max(PAIRS, 10)):
        bare_before, game_before = bare_cpu.seconds(), game_cpu.seconds()
        time.sleep(3)
        bare_idle.append((bare_cpu.seconds() - bare_before) / 3 * 100)
        game_idle.append((game_cpu.seconds() - game_before) / 3 * 100)
    build.stop(game)
    build.stop(bare)
    results["idle CPU, no pet (%)"] = (median(bare_idle), median(game_idle))

    # Memory in play: the game a few seconds after "Nascita", its chick
    # redrawn every 3 s, against the bare window refreshing its picture as
    # often, alternately; and beside them that window with the pet window's
    # controls as the toolkit's own, which is what the toolkit alone costs
    # for such a window.
    files = [os.path.join(os.path.abspath(ASSETS), "pictures", name) for name in ("mangiare.bmp", "pulcino.bmp")]
    if build.prefix:
        files = ["covarella\\mangiare.bmp", "covarella\\pulcino.bmp"]
    bare_play, controls_play, game_play = [], [], []
    for _ in range(PAIRS):
        for args, into in (([], bare_play), (["--controls"], controls_play)):
            process = build.start("bare-refresh", *args, "100000", "3000", *files)
            pid = build.pid(process, "bare-refresh")
            time.sleep(PLAY + 2)
            into.append(resident_kib(pid))
            build.stop(process)
        _, _, game = build.first_window("covarella")
        pid = build.pid(game, "covarella")
        pet_window(build, build.desktop.windows("Covarella")[0])
        build.desktop.click(19 + 48, 53 + 44)  # Nascita
        time.sleep(PLAY)
        game_play.append(resident_kib(pid))
        build.stop(game)
    results["memory in play, %d s with a pet (KiB)" % PLAY] = (median(bare_play), median(game_play))
    results["memory in play, bare with pet window controls"] = (median(controls_play), median(game_play))

    # A minute of play with nobody typing, the speech line keeping the focus
    # that "Nascita" leaves it: how often the program wakes and what CPU it
    # spends, beside the bare window refreshing its picture as often.
    bare = build.start("bare-refresh", "100000", "3000", *files)
    bare_pid = build.pid(bare, "bare-refresh")
    # Its window up first, so that the game's title window is told from it.
    others = set(build.desktop.wait_for(lambda: build.desktop.windows("Covarella"), timeout=60))
    _, _, game = build.first_window("covarella")
    game_pid = build.pid(game, "covarella")
    pet_window(build, [w for w in build.desktop.windows("Covarella") if w not in others][0], others=len(others))
    build.desktop.click(19 + 48, 53 + 44)  # Nascita
    time.sleep(PLAY)  # past the caret's own rest, if it has one
    wakes = {pid: ThreadWakeups(pid) for pid in (bare_pid, game_pid)}
    cpus = {pid: ThreadCpu(pid) for pid in (bare_pid, game_pid)}
    before = {pid: (wakes[pid].count(), cpus[pid].seconds()) for pid in wakes}
    end = time.monotonic() + QUIET
    while time.monotonic() < end:
        time.sleep(min(0.5, max(0.0, end - time.monotonic())))
        for pid in wakes:
            wakes[pid].count()
            cpus[pid].seconds()
    after = {pid: (wakes[pid].count(), cpus[pid].seconds()) for pid in wakes}
    build.stop(game)
    build.stop(bare)
    results["wake-ups a second, %d s of play, no input" % QUIET] = tuple(
        (after[pid][0] - before[pid][0]) / QUIET for pid in (bare_pid, game_pid))
    results["CPU in play, no input (%)"] = tuple(
        (after[pid][1] - before[pid][1]) / QUIET * 100 for pid in (bare_pid, game_pid))

    # One refresh: read, check, convert, show, paint, against the bare
    # window's read, convert, show, paint of the same files; each with the
    # cost of starting and ending taken away, in alternate runs.
    def cpu_of(program, count, *how):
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
    refreshes = 2000
    game_none, game_full, bare_none, bare_full = [], [], [], []
    for _ in range(PAIRS):
        game_none.append(cpu_of("covarella-refresh", 0))
        game_full.append(cpu_of("covarella-refresh", refreshes))
        bare_none.append(cpu_of("bare-refresh", 0, "1", *files))
        bare_full.append(cpu_of("bare-refresh", refreshes, "1", *files))
    def per_refresh(full, none):
        return max(0.0, median(full) - median(none)) / refreshes * 1000
    results["CPU for one refresh (ms)"] = (per_refresh(bare_full, bare_none), per_refresh(game_full, game_none))
    results["binary size (KiB)"] = (os.path.getsize(build.path("bare-window")) / 1024,
                                    os.path.getsize(build.path("covarella")) / 1024)
    return results


def report(name, results):
    print("\n%s: the game against a bare program of the same toolkit, medians of %d pairs in turn" % (name, PAIRS))
    print("%-46s %12s %12s %12s" % ("figure", "bare", "game", "game/bare"))
    for figure, (bare, game) in results.items():
        ratio = "%.2fx" % (game / bare) if bare else "-"
        print("%-46s %12.2f %12.2f %12s" % (figure, bare, game, ratio))
    start_bare, start_game = results["start (ms)"]
    play_bare, play_game = results["memory in play, %d s with a pet (KiB)" % PLAY]
    refresh_bare, refresh_game = results["CPU for one refresh (ms)"]
    idle = results["idle CPU, no pet (%)"][1]
    wakes = results["wake-ups a second, %d s of play, no input" % QUIET][1]
    against = " with the game's manifest" if "start, against the plain bare window (ms)" in results else ""
    targets = [
        ("start <= 1.05x the bare window" + against, "%.2fx" % (start_game / start_bare),
         start_game <= 1.05 * start_bare),
        ("memory in play <= the bare refresh's + 1 MiB", "%+.2f MiB" % ((play_game - play_bare) / 1024),
         play_game - play_bare <= 1024),
        ("one refresh <= 1.3x the bare refresh", "%.2fx" % (refresh_game / refresh_bare if refresh_bare else 0),
         refresh_game <= 1.3 * refresh_bare),
        ("idle CPU with no pet <= 0.05 %", "%.3f %%" % idle, idle <= 0.05),
    ]
    # The wake-ups' target is Linux's: a Wine program, the bare ones too, wakes
    # a couple of times a second whatever it does, and the table shows the
    # game beside the bare refresh window.
    if "Wine" not in name:
        targets.append(("wake-ups in play, no input <= 1 a second", "%.2f" % wakes, wakes <= 1))
    for what, value, met in targets:
        print("target: %-62s %-12s %s" % (what, value, "met" if met else "NOT met"))
    # Not a target: how much of the memory in play the toolkit's own controls
    # for the pet window take, apart from anything of the game's.
    with_controls = results["memory in play, bare with pet window controls"][0]
    print("beside: the pet window's controls add %+.2f MiB to the bare refresh; the game is %+.2f MiB against that"
          % ((with_controls - play_bare) / 1024, (play_game - with_controls) / 1024))


desktop = Desktop()
try:
    if ONLY != "windows":
        report("Linux (Qt)", measure(Build("linux", desktop, LINUX)))
    if ONLY == "linux":
        sys.exit(0)
    prefix = os.path.abspath(os.path.join(WINDOWS, "wine", "bench"))
    wine.prepare(prefix)
    windows = Build("windows", desktop, WINDOWS, ".exe", prefix)
    try:
        report("Windows (Win32, under Wine)", measure(windows))
    finally:
        windows.run_folder.close()
finally:
    desktop.close()
