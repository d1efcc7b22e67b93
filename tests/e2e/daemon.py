# SPDX-License-Identifier: MIT
"""A daemon that a test starts: an X server, a window manager, a compositor,
a bus, a speech server, a screen reader, a Wine server. Its output goes to a
log in a run folder of the test's own; when it fails to start, or dies
under the test, the test's output carries its exit status and the last
lines of that log, read before anything is deleted. It is stopped by its
process id, and dies with the test however the test ends."""

import os
import subprocess
import sys
import time

import guard

# How much of a failed daemon's log the test's output carries.
TAIL = 30


class Daemon:
    def __init__(self, name, args, folder, stdout=None, own_log=None, **popen):
        """Starts `args` as the daemon `name`, its output logged in the
        folder `folder`; `stdout` may take its standard output for the test
        instead (an address it prints, say). A daemon that keeps a log of
        its own names it as `own_log`: its failures show that one."""
        self.name = name
        self.log_path = os.path.join(folder, name + ".log")
        self.own_log = own_log
        self.log = open(self.log_path, "w")
        self.stopped = False
        self.reported = False
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self.log if stdout is None else stdout,
                                        stderr=self.log, preexec_fn=guard.dies_with_this_process, **popen)

    @property
    def pid(self):
        return self.process.pid

    def tail(self):
        self.log.flush()
        lines = []
        for path in filter(None, (self.log_path, self.own_log)):
            if os.path.exists(path):
                with open(path, errors="replace") as log:
                    lines += log.readlines()
        return lines[-TAIL:]

    def failure(self, what):
        """An error that says the daemon `what` (did not start, died), with
        its exit status and the end of its log."""
        status = self.process.poll()
        self.reported = status is not None
        if status is None:
            state = "still running"
        elif status < 0:
            state = "killed by signal %d" % -status
        else:
            state = "exit status %d" % status
        lines = self.tail()
        return RuntimeError("%s %s (%s); the last %d lines of its log %s:\n%s" % (
            self.name, what, state, len(lines), self.own_log or self.log_path, "".join("    " + line for line in lines) or
            "    (empty)\n"))

    def wait_until(self, ready, timeout, what="did not start"):
        """Waits until `ready()` holds; fails, stopping the daemon, if it
        ends first or `timeout` seconds go by."""
        end = time.monotonic() + timeout
        while not ready():
            if self.process.poll() is not None:
                raise self.failure(what)
            if time.monotonic() > end:
                error = self.failure(what + " within %g s" % timeout)
                self.stop()
                raise error
            time.sleep(0.02)

    def check(self):
        """Fails if the daemon has died."""
        if self.process.poll() is not None and not self.stopped:
            raise self.failure("died under the test")

    def stop(self, ended=False):
        """Stops the daemon; says so in the test's output if it had died
        before, unless it was asked to end (`ended`)."""
        if self.stopped:
            return
        if self.process.poll() is not None:
            if not self.reported and not ended:
                print(self.failure("died under the test"), file=sys.stderr, flush=True)
        else:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.stopped = True
        self.log.close()
