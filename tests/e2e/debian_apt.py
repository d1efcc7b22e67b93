# SPDX-License-Identifier: MIT
"""apt-get as the package tests run it, on the machine itself: they wait for
the package lock that another apt (a desktop's unattended upgrades) may
hold, and they never touch a covarella that was installed before they ran."""

import os
import subprocess

# How long apt waits for another apt to let go of the package lock.
LOCK_TIMEOUT = 600


def apt_get(*args):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    run = subprocess.run(["apt-get", "-o", "DPkg::Lock::Timeout=%d" % LOCK_TIMEOUT, "-y", "-qq"] + list(args),
                         env=env, capture_output=True, text=True, timeout=LOCK_TIMEOUT + 600)
    if run.returncode != 0:
        raise AssertionError("apt-get %s failed (exit %d):\n%s%s" % (" ".join(args), run.returncode, run.stdout,
                                                                      run.stderr))


def installed_version():
    """The version of covarella installed on this machine, or None."""
    query = subprocess.run(["dpkg-query", "-W", "-f", "${Status} ${Version}", "covarella"], capture_output=True,
                           text=True)
    status = query.stdout.split()
    return status[-1] if query.returncode == 0 and status[:3] == ["install", "ok", "installed"] else None


def already_installed():
    """Why the package tests must not run here, or None: they install and
    remove covarella, and would take away the player's own."""
    version = installed_version()
    if version is None:
        return None
    return ("covarella %s is installed on this machine already. The package tests install and remove covarella, "
            "so they stop here and leave it as it is. To run them, remove it first (apt-get purge covarella), "
            "run them, then install it again." % version)


def purge_if_installed():
    """Removes the covarella that the test itself installed."""
    if installed_version() is not None:
        apt_get("purge", "covarella")


def waiting_config(folder):
    """An environment whose apt, run by another program (autopkgtest), waits
    for the package lock too: the setting in a file of `folder`'s own."""
    path = os.path.join(folder, "apt.conf")
    with open(path, "x") as config:
        config.write('DPkg::Lock::Timeout "%d";\n' % LOCK_TIMEOUT)
    return dict(os.environ, APT_CONFIG=path)
