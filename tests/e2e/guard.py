# SPDX-License-Identifier: MIT
"""The one way a test deletes anything. The tests run as root, so a path
that comes out wrong must never reach rmtree: a test deletes only strictly
inside a folder that a test run made for itself (a RunFolder, which carries
a mark from the moment it is made). Anything else is refused at once, by
name, with nothing deleted. The C++ tests' guard (tests/Guard.h) keeps
the same rules and the same mark."""

import ctypes
import os
import shutil
import signal
import sys
import tempfile

MARK = ".covarella-test-run"
SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
SYSTEM = ("/bin", "/boot", "/dev", "/etc", "/home", "/lib", "/lib64", "/opt", "/proc", "/root", "/run", "/sbin",
          "/srv", "/sys", "/tmp", "/usr", "/var")


class Refused(AssertionError):
    pass


def _inside(path, folder):
    return os.path.commonpath([path, folder]) == folder and path != folder


def resolved(path):
    """`path` with every link and ".." resolved, but for a last part that is
    a link: deleting a link deletes the link, not what it points to."""
    parent, name = os.path.split(os.path.join(os.getcwd(), path))
    if name in ("", ".", ".."):
        return os.path.realpath(path)
    return os.path.join(os.path.realpath(parent), name)


def refusal(path, root):
    """Why deleting `path` within the run folder `root` is refused, or None."""
    real_root, real = os.path.realpath(root), resolved(path)
    protected = {"/", SOURCE, os.path.realpath(os.path.expanduser("~"))} | set(SYSTEM)
    if any(real_root == p or _inside(p, real_root) for p in protected):
        return "%s holds %s, which no test may delete" % (root, "the system, the home folder or the source tree")
    if os.path.islink(os.path.join(real_root, MARK)) or not os.path.isfile(os.path.join(real_root, MARK)):
        return "%s is no folder that a test run made for itself" % root
    if not _inside(real, real_root):
        return "it is not inside this run's folder %s" % root
    return None


def remove(path, root):
    """Deletes the file, link or whole folder `path`, strictly inside `root`."""
    why = refusal(path, root)
    if why:
        raise Refused("test guard refused to delete %s: %s" % (path, why))
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.remove(path)


def own_folder(folder):
    """`folder`, made and marked as the tests' own if it is not there yet.
    A folder that was there before is left as it was, unmarked if it was."""
    try:
        os.makedirs(folder)
    except FileExistsError:
        return folder
    open(os.path.join(folder, MARK), "x").close()
    return folder


def _started(pid):
    """When process `pid` started, in clock ticks since boot; None if it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[19]
    except (OSError, IndexError):
        return None


def _owner():
    return "%d %s\n" % (os.getpid(), _started(os.getpid()))


def dies_with_this_process():
    """For subprocess's preexec_fn: the child is killed when this process
    dies, even by SIGKILL, so that a killed harness leaves no program
    running on."""
    parent = os.getppid()
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    if os.getppid() != parent:  # it died before the call
        os._exit(1)


def clean_up_when_stopped():
    """A harness stopped from outside (SIGTERM, as `timeout` and a closing
    terminal stop it) ends as on any other exit, its run folders deleted
    and its child ended by subprocess on the way out."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))


class RunFolder:
    """A fresh folder of this run's own, under `parent` (by default the
    temporary folder, which in the test's sandbox is the test's own and
    goes with it, however the test ends); its mark names this process as
    its owner. close() deletes it and all it holds."""

    def __init__(self, prefix="covarella-test-", parent=None):
        self.path = tempfile.mkdtemp(prefix=prefix, dir=parent)
        with open(os.path.join(self.path, MARK), "x") as mark:
            mark.write(_owner())

    def join(self, *parts):
        return os.path.join(self.path, *parts)

    def folder(self, *parts, mode=0o755):
        """A new folder inside the run folder, made if need be."""
        path = self.join(*parts)
        os.makedirs(path, mode=mode, exist_ok=True)
        return path

    def remove(self, path):
        remove(path, self.path)

    def close(self):
        if not os.path.isdir(self.path):
            return
        for entry in os.listdir(self.path):
            if entry != MARK:
                self.remove(self.join(entry))
        os.remove(self.join(MARK))
        os.rmdir(self.path)
