# SPDX-License-Identifier: MIT
"""Runs a test in a sandbox of its own: Linux namespaces that make every test
alike whatever the machine, the checkout's depth or the other tests running.

- Its own mount namespace, with a fresh tmpfs on /tmp: every socket path
  (X, D-Bus, Wayland, speech-dispatcher, Wine) is short however deep the
  checkout lies, and whatever the test leaves there goes with it. Where the
  command's own files lie under the machine's /tmp (a checkout there, say),
  their top folder is bound back in place, so the command finds them.
- Its own network namespace: its X displays, its buses and its Wine server
  can never meet another test's, so every test may use display :1 (and the
  folder where Xvfb writes a keymap named after its display is the
  sandbox's own too).
- Its own PID namespace, whose first process is this script: everything the
  test started ends with it, a test killed by ctest included (unshare's
  --kill-child takes this script, and with it the whole namespace, along).

The command has a limit of its own, which its ctest entry sets below ctest's
(--limit): past it the sandbox prints what was still running, with the
stacks of any Wine program, asks the command to stop, and fails. The
sandbox also stops whatever the command left running when it ends.

Usage: sandbox.py [--limit SECONDS] COMMAND [ARGS...]"""

import ctypes
import fcntl
import os
import signal
import socket
import struct
import subprocess
import sys
import time

# Set inside a sandbox: the tests' desktops take their display numbers from 1.
INSIDE = "COVARELLA_SANDBOX"
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.realpath(os.path.join(HERE, "..", ".."))
# How long the command has to stop once asked, past its limit.
GRACE = 10

_libc = ctypes.CDLL(None, use_errno=True)
MS_BIND, MS_REC = 4096, 16384


def command(args, limit):
    """The command line that runs `args` in a sandbox, stopped after `limit` seconds."""
    user = [] if os.geteuid() == 0 else ["--user", "--map-root-user"]
    return (["unshare", "--mount", "--net", "--pid", "--fork", "--kill-child", "--mount-proc"] + user
            + [sys.executable, os.path.abspath(__file__), "--inside", str(limit), "--"] + list(args))


def _mount(source, target, kind=None, flags=0, options=None):
    if _libc.mount(source.encode(), target.encode(), kind.encode() if kind else None, flags,
                   options.encode() if options else None):
        error = ctypes.get_errno()
        raise OSError(error, "mount %s on %s: %s" % (source, target, os.strerror(error)))


def _kept_under_tmp(args):
    """The entries of the machine's /tmp that hold what the command needs:
    the source tree, the working folder and every path it is given."""
    paths = [SOURCE, os.getcwd()] + [a for a in args if os.path.isabs(a) and os.path.exists(a)]
    kept = set()
    for path in paths:
        parts = os.path.realpath(path).split(os.sep)
        if len(parts) > 2 and parts[1] == "tmp":
            kept.add(parts[2])
    return sorted(kept)


def _private_tmp(args):
    kept = _kept_under_tmp(args)
    machine_tmp = os.open("/tmp", os.O_PATH | os.O_DIRECTORY)
    _mount("none", "/tmp", "tmpfs", 0, "mode=1777")
    for entry in kept:
        inner = os.path.join("/tmp", entry)
        if os.path.isdir("/proc/self/fd/%d/%s" % (machine_tmp, entry)):
            os.mkdir(inner)
        else:
            open(inner, "x").close()
        _mount("/proc/self/fd/%d/%s" % (machine_tmp, entry), inner, None, MS_BIND | MS_REC)
    os.close(machine_tmp)


# Machine-wide folders where a daemon writes files named after its display
# (Xvfb's compiled keymap, server-1.xkm): each sandbox has its own, for every
# sandbox's display is :1.
PRIVATE = ("/var/lib/xkb",)


def _private_scratch():
    for folder in PRIVATE:
        if os.path.isdir(folder):
            _mount("none", folder, "tmpfs", 0, "mode=0755")


def _loopback_up():
    SIOCSIFFLAGS, IFF_UP, IFF_LOOPBACK, IFF_RUNNING = 0x8914, 0x1, 0x8, 0x40
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sH", b"lo", IFF_UP | IFF_LOOPBACK | IFF_RUNNING))


def _processes():
    """(pid, parent, seconds running, command line) of every other process of the namespace."""
    ticks, uptime = os.sysconf("SC_CLK_TCK"), float(open("/proc/uptime").read().split()[0])
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/cmdline" % entry, "rb") as cmdline:
                line = cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
        if fields[0] != "Z":
            found.append((int(entry), int(fields[1]), uptime - int(fields[19]) / ticks, line))
    return sorted(found)


def _environment_of(pid):
    try:
        with open("/proc/%d/environ" % pid, "rb") as environ:
            pairs = [item.partition(b"=") for item in environ.read().split(b"\0") if item]
        return {k.decode(errors="replace"): v.decode(errors="replace") for k, _, v in pairs}
    except OSError:
        return {}


def _wine_stacks(processes):
    """The stacks of the Wine programs still running, one winedbg a prefix."""
    prefixes = {}
    for pid, _, _, line in processes:
        env = _environment_of(pid)
        if "WINEPREFIX" in env and line.lower().split(" ")[0].endswith(".exe"):
            prefixes.setdefault(env["WINEPREFIX"], env)
    for prefix, env in prefixes.items():
        try:
            done = subprocess.run(["winedbg", "--command", "bt all"], env=dict(env, WINEDEBUG="-all"),
                                  capture_output=True, text=True, timeout=30, stdin=subprocess.DEVNULL)
            yield "winedbg's stacks of the programs in %s:\n%s%s" % (prefix, done.stdout, done.stderr)
        except (OSError, subprocess.TimeoutExpired) as failed:
            yield "winedbg could not give the stacks in %s: %s" % (prefix, failed)


def _report_running(why):
    running = _processes()
    lines = ["sandbox: %s; still running:" % why]
    lines += ["  %7d %7d %7.1f s  %s" % p for p in running] or ["  nothing"]
    print("\n".join(lines), file=sys.stderr, flush=True)
    for stacks in _wine_stacks(running):
        print(stacks, file=sys.stderr, flush=True)


class _Limit(Exception):
    pass


def _inside(limit, args):
    """As the namespace's first process: sets it up, runs the command, reaps
    every process that ends, and ends them all when the command ends."""
    _private_tmp(args)
    _private_scratch()
    _loopback_up()
    runtime = "/tmp/runtime"
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, TMPDIR="/tmp", XDG_RUNTIME_DIR=runtime, **{INSIDE: "1"})
    # The first process of a namespace gets no signal it does not handle:
    # a polite stop is passed on to the command.
    child = subprocess.Popen(args, env=env)
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda sig, _: child.send_signal(sig))

    def past_limit(*_):
        raise _Limit()
    signal.signal(signal.SIGALRM, past_limit)
    signal.alarm(max(1, int(limit)))
    status = None
    try:
        while status is None:
            pid, code = os.wait()
            if pid == child.pid:
                status = os.waitstatus_to_exitcode(code)
                child.returncode = status
    except _Limit:
        _report_running("the test did not end within its limit of %s s" % limit)
        child.terminate()
        end = time.monotonic() + GRACE
        try:
            signal.signal(signal.SIGALRM, past_limit)
            signal.alarm(GRACE)
            while time.monotonic() < end:
                pid, _ = os.wait()
                if pid == child.pid:
                    break
        except (_Limit, ChildProcessError):
            pass
        status = 124
    signal.alarm(0)
    try:
        os.kill(-1, signal.SIGKILL)  # all of the namespace but this process
    except ProcessLookupError:
        pass
    try:
        while True:
            os.wait()
    except ChildProcessError:
        pass
    return 1 if status < 0 else status  # a signal's death is a failure ctest should not take for its own


def main(argv):
    if argv[:1] == ["--inside"]:
        return _inside(float(argv[1]), argv[3:])
    limit = 3600.0
    if argv[:1] == ["--limit"]:
        limit, argv = float(argv[1]), argv[2:]
    if not argv:
        sys.exit(__doc__)
    os.execvp("unshare", command(argv, limit))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
