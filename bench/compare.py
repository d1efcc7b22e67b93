# SPDX-License-Identifier: MIT
"""The game against plain programs of the same toolkit, run in turn on one
private Xvfb, for both builds (Windows under Wine). The yardsticks of record
are the same windows written plainly with the toolkit's own widgets: for the
start, the title window with the same embedded title picture (on Windows
with the game's manifest), timed to its first paint; for memory in play and
the CPU of one refresh, the bare refresh window with the pet window's
controls, given the same pictures as the game. Also idle CPU with no pet,
wake-ups and CPU in play with no input (before the first check, so that
the pet lives throughout), binary sizes. Each figure is the median of the
pairs, with its spread; under Wine the start is timed both with Wine's
server kept running (warm) and started anew each time (cold), and the CPU
of a refresh counts Wine's server and the X server as well as the program.
Numbers only: nothing here passes or fails.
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
from Xlib import X, display  # noqa: E402
from Xlib.ext import damage  # noqa: E402

LINUX, WINDOWS = sys.argv[1], sys.argv[2]
PAIRS = int(sys.argv[3]) if len(sys.argv) > 3 else 10
ONLY = sys.argv[4] if len(sys.argv) > 4 else None  # "linux" or "windows"
PLAY = 12  # seconds of play before the memory is read
QUIET = 40  # seconds of play with nobody typing, for the wake-ups: over before the first check
# A pixel of the title picture's yellow ground, on the screen: the title
# window's client area lies at (126, 17).
TITLE_SPOT, YELLOW = (126 + 380, 17 + 380), (255, 255, 0)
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
        self.warm = False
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
        if self.prefix and not self.warm:
            subprocess.run(["wineserver", "-k"], env=self.env)
            subprocess.run(["wineserver", "-w"], env=self.env)
        elif self.prefix:  # its windows gone before the next program starts
            end = time.monotonic() + 10
            while time.monotonic() < end and self.desktop.windows("Covarella"):
                time.sleep(0.05)

    def keep_server(self, warm):
        """Under Wine, with `warm` Wine's server is kept running between
        programs, as on a desktop where another Wine program runs; without,
        each program starts it anew."""
        if not self.prefix:
            return
        subprocess.run(["wineserver", "-k"], env=self.env)
        subprocess.run(["wineserver", "-w"], env=self.env)
        self.warm = warm
        if warm:
            subprocess.run(["wineserver", "-p"], env=self.env, check=True)

    def helpers(self):
        """The processes that work for the program: the X server, and under
        Wine its server (the one of this bench's prefix), if running."""
        pids = [self.desktop.xvfb.pid]
        if self.prefix:
            ours = ("WINEPREFIX=%s" % self.prefix).encode()
            for entry in os.listdir("/proc"):
                if entry.isdigit():
                    try:
                        if (open("/proc/%s/comm" % entry).read().strip() == "wineserver"
                                and ours in open("/proc/%s/environ" % entry, "rb").read().split(b"\0")):
                            pids.append(int(entry))
                    except OSError:
                        pass
        return pids

    def first_paint(self, program):
        """Seconds from start to the first paint of the title picture on the
        screen, the resident memory a second later, and the running process.
        The X server says when anything is drawn on the screen (DAMAGE);
        only then is the screen looked at, where the title picture's yellow
        ground shows once it is painted."""
        watcher = display.Display(self.desktop.env["DISPLAY"])
        try:
            root = watcher.screen().root
            watcher.damage_query_version()
            drawn = root.damage_create(damage.DamageReportNonEmpty)
            watcher.sync()
            begin = time.monotonic()
            process = self.start(program)
            while True:
                if not watcher.pending_events():
                    left = begin + 60 - time.monotonic()
                    if left <= 0 or not select.select([watcher.fileno()], [], [], left)[0]:
                        self.stop(process)
                        raise RuntimeError("%s painted no title picture in a minute" % program)
                event = watcher.next_event()
                if event.type != watcher.extension_event.DamageNotify:
                    continue
                watcher.damage_subtract(drawn)
                pixel = root.get_image(TITLE_SPOT[0], TITLE_SPOT[1], 1, 1, X.ZPixmap, 0xFFFFFFFF).data
                if all(abs(a - b) <= 40 for a, b in zip((pixel[2], pixel[1], pixel[0]), YELLOW)):
                    break
            started = time.monotonic() - begin
            watcher.damage_destroy(drawn)
        finally:
            watcher.close()
        time.sleep(1)
        return started, resident_kib(self.pid(process, program)), process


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


def spread(values):
    return statistics.median(values), min(values), max(values)


def measure(build):
    """Each figure as (the yardstick's values, the game's values), one a pair."""
    results = {}

    # Start to the first paint of the title picture, and the memory a second
    # later, alternately. The yardstick: the title window written plainly,
    # on Windows with the game's resources and so its manifest. Under Wine
    # both with Wine's server kept running and started anew.
    yardstick = "bare-window-styled" if build.prefix else "bare-window"
    for warm in ([True, False] if build.prefix else [False]):
        build.keep_server(warm)
        if warm:  # the first program on a new server boots Wine's own services: not timed
            build.stop(build.first_paint(yardstick)[2])
        starts = {yardstick: [], "covarella": []}
        memory = {yardstick: [], "covarella": []}
        for _ in range(PAIRS):
            for program in starts:
                started, resident, process = build.first_paint(program)
                build.stop(process)
                starts[program].append(started * 1000)
                memory[program].append(resident)
        which = (" warm" if warm else " cold") if build.prefix else ""
        results["start to first paint%s (ms)" % which] = (starts[yardstick], starts["covarella"])
        if not warm:
            results["memory at the title window (KiB)"] = (memory[yardstick], memory["covarella"])
    build.keep_server(False)

    # Idle: the bare window and the pet window with no pet side by side, their
    # CPU counted over the same stretches of 3 s.
    _, _, bare = build.first_paint(yardstick)
    bare_windows = set(build.desktop.windows("Covarella"))
    _, _, game = build.first_paint("covarella")
    title = [w for w in build.desktop.windows("Covarella") if w not in bare_windows][0]
    pet_window(build, title, others=1)
    bare_cpu, game_cpu = ThreadCpu(build.pid(bare, yardstick)), ThreadCpu(build.pid(game, "covarella"))
    bare_idle, game_idle = [], []
    for _ in range(max(PAIRS, 10)):
        bare_before, game_before = bare_cpu.seconds(), game_cpu.seconds()
        time.sleep(3)
        bare_idle.append((bare_cpu.seconds() - bare_before) / 3 * 100)
        game_idle.append((game_cpu.seconds() - game_before) / 3 * 100)
    build.stop(game)
    build.stop(bare)
    results["idle CPU, no pet (%)"] = (bare_idle, game_idle)

    # Memory in play: the game a few seconds after "Nascita", its chick read
    # and shown every 3 s, against the bare refresh window with the pet
    # window's controls given the same chick as often, alternately; beside
    # them the bare refresh window alone.
    def picture(name):
        if build.prefix:
            return "covarella\\" + name
        return os.path.join(os.path.abspath(ASSETS), "pictures", name)
    chick = [picture("pulcino.bmp")] * 2
    turns = [picture("mangiare.bmp"), picture("pulcino.bmp")]
    bare_play, controls_play, game_play = [], [], []
    for _ in range(PAIRS):
        for args, into in (([], bare_play), (["--controls"], controls_play)):
            process = build.start("bare-refresh", *args, "100000", "3000", *chick)
            pid = build.pid(process, "bare-refresh")
            time.sleep(PLAY + 2)
            into.append(resident_kib(pid))
            build.stop(process)
        _, _, game = build.first_paint("covarella")
        pid = build.pid(game, "covarella")
        pet_window(build, build.desktop.windows("Covarella")[0])
        build.desktop.click(19 + 48, 53 + 44)  # Nascita
        time.sleep(PLAY)
        game_play.append(resident_kib(pid))
        build.stop(game)
    results["memory in play, %d s with a pet (KiB)" % PLAY] = (controls_play, game_play)
    results["memory in play, against the one-button bare refresh"] = (bare_play, game_play)

    # Play with nobody typing, the speech line keeping the focus that
    # "Nascita" leaves it, from a few seconds after hatching to before the
    # first check: how often the program wakes and what CPU it spends,
    # beside the bare refresh window with the pet window's controls showing
    # the same chick as often.
    bare = build.start("bare-refresh", "--controls", "100000", "3000", *chick)
    bare_pid = build.pid(bare, "bare-refresh")
    # Its window up first, so that the game's title window is told from it.
    others = set(build.desktop.wait_for(lambda: build.desktop.windows("Covarella"), timeout=60))
    _, _, game = build.first_paint("covarella")
    game_pid = build.pid(game, "covarella")
    pet_window(build, [w for w in build.desktop.windows("Covarella") if w not in others][0], others=len(others))
    build.desktop.click(19 + 48, 53 + 44)  # Nascita
    time.sleep(PLAY)  # past the caret's own rest, if it has one
    wakes = {pid: ThreadWakeups(pid) for pid in (bare_pid, game_pid)}
    cpus = {pid: ThreadCpu(pid) for pid in (bare_pid, game_pid)}
    stretches = {pid: ([], []) for pid in wakes}
    for _ in range(QUIET // 4):
        before = {pid: (wakes[pid].count(), cpus[pid].seconds()) for pid in wakes}
        time.sleep(4)
        for pid in wakes:
            stretches[pid][0].append((wakes[pid].count() - before[pid][0]) / 4)
            stretches[pid][1].append((cpus[pid].seconds() - before[pid][1]) / 4 * 100)
    build.stop(game)
    build.stop(bare)
    results["wake-ups a second in play, no input"] = (stretches[bare_pid][0], stretches[game_pid][0])
    results["CPU in play, no input (%)"] = (stretches[bare_pid][1], stretches[game_pid][1])

    # One refresh: read, check, convert, show, paint, against the bare
    # refresh window with the pet window's controls reading, converting,
    # showing and painting the same files; each with the cost of starting
    # and ending taken away, in alternate runs. The CPU counted is the
    # program's and its helpers' (the X server; under Wine its server, kept
    # running throughout).
    build.keep_server(True)
    def cpu_of(program, *args):
        helpers = [ThreadCpu(pid) for pid in build.helpers()]
        helpers_before = sum(h.seconds() for h in helpers)
        process = build.start(program, *args)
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
        return spent + sum(h.seconds() for h in helpers) - helpers_before
    refreshes = 2000
    game_refresh, bare_refresh = [], []
    for _ in range(PAIRS):
        game_refresh.append((cpu_of("covarella-refresh", str(refreshes)) - cpu_of("covarella-refresh", "0"))
                            / refreshes * 1000)
        bare_refresh.append((cpu_of("bare-refresh", "--controls", str(refreshes), "1", *turns)
                             - cpu_of("bare-refresh", "--controls", "0", "1", *turns)) / refreshes * 1000)
    build.keep_server(False)
    results["CPU for one refresh, with the X server's%s (ms)" % (" and Wine's" if build.prefix else "")] = (
        bare_refresh, game_refresh)
    results["binary size (KiB)"] = ([os.path.getsize(build.path(yardstick)) / 1024],
                                    [os.path.getsize(build.path("covarella")) / 1024])
    return results


def report(name, results):
    print("\n%s: the game against the same window written plainly, medians of %d pairs in turn "
          "[min-max]" % (name, PAIRS))
    print("%-52s %24s %24s %10s" % ("figure", "plain", "game", "game/plain"))
    medians = {}
    for figure, (bare, game) in results.items():
        (b, b_low, b_high), (g, g_low, g_high) = spread(bare), spread(game)
        medians[figure] = (b, g)
        ratio = "%.2fx" % (g / b) if b else "-"
        print("%-52s %9.3f [%5.3g-%5.3g] %9.3f [%5.3g-%5.3g] %10s" % (figure, b, b_low, b_high, g, g_low, g_high,
                                                                    ratio))
    wine_run = "Wine" in name
    targets = []
    for figure in [f for f in medians if f.startswith("start to first paint")]:
        bare, game = medians[figure]
        targets.append((figure.replace(" (ms)", "") + " <= 1.05x", "%.2fx" % (game / bare), game <= 1.05 * bare))
    bare, game = medians["memory in play, %d s with a pet (KiB)" % PLAY]
    targets.append(("memory in play <= the plain window's + 1 MiB", "%+.2f MiB" % ((game - bare) / 1024),
                    game - bare <= 1024))
    refresh = [f for f in medians if f.startswith("CPU for one refresh")][0]
    bare, game = medians[refresh]
    most = 1.5 if wine_run else 1.3
    targets.append(("one refresh <= %.1fx the plain window's" % most, "%.2fx" % (game / bare if bare else 0),
                    game <= most * bare))
    idle = medians["idle CPU, no pet (%)"][1]
    targets.append(("idle CPU with no pet <= 0.05 %", "%.3f %%" % idle, idle <= 0.05))
    # The wake-ups' target is Linux's: a Wine program, the plain ones too,
    # wakes a couple of times a second whatever it does.
    if not wine_run:
        wakes = medians["wake-ups a second in play, no input"][1]
        targets.append(("wake-ups in play, no input <= 1 a second", "%.2f" % wakes, wakes <= 1))
    for what, value, met in targets:
        print("target: %-62s %-12s %s" % (what, value, "met" if met else "NOT met"))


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
