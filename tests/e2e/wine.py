# SPDX-License-Identifier: MIT
"""Wine prefixes of the test run's own, with Wine's crash dialog turned off
so that a crash fails at once instead of waiting for a click.

Every prefix lies in a folder that the tests made for themselves and marked
(see guard.py), beside a tmp/ folder where Debian's wineserver keeps its
sockets (it follows TMPDIR): nothing of Wine's is left in /tmp. Wine's menu
builder is off, so that installing a program writes no menu entry or icon
into the home folder."""

import os
import shutil
import subprocess
import sys

import guard


def environment(prefix, base=None):
    env = dict(base or os.environ)
    tmp = os.path.join(os.path.dirname(os.path.abspath(prefix)), "tmp")
    os.makedirs(tmp, mode=0o700, exist_ok=True)
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
               TMPDIR=tmp)
    return env


def map_drive(prefix, letter, folder):
    """Makes `folder` the drive `letter` of Wine."""
    link = os.path.join(prefix, "dosdevices", letter.lower() + ":")
    if os.path.lexists(link):
        guard.remove(link, os.path.dirname(os.path.abspath(prefix)))
    os.symlink(folder, link)


def set_dpi(prefix, dpi):
    """The screen's DPI as Wine reports it to programs in the prefix."""
    env = environment(prefix)
    env.pop("DISPLAY", None)
    subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                    "/d", str(dpi), "/f"], env=env, check=True, capture_output=True, timeout=120)
    subprocess.run(["wineserver", "-w"], env=env, timeout=120)


def copy(template, prefix):
    """A fresh copy of the prefix `template` at `prefix`, in a folder of the tests' own."""
    if os.path.lexists(prefix):
        guard.remove(prefix, os.path.dirname(os.path.abspath(prefix)))
    shutil.copytree(template, prefix, symlinks=True)


def prepare(prefix, managed=True, template=None):
    """Makes the prefix, as a copy of `template` where one is given."""
    guard.own_folder(os.path.dirname(os.path.abspath(prefix)))
    env = environment(prefix)
    env.pop("DISPLAY", None)
    if template and not os.path.exists(os.path.join(prefix, "system.reg")):
        copy(template, prefix)
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        subprocess.run(["wineboot", "-i"], env=env, check=True, capture_output=True, timeout=300)
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t", "REG_DWORD",
                    "/d", "0", "/f"], env=env, check=True, capture_output=True, timeout=120)
    # For test programs that make and destroy many windows: windows that no
    # window manager looks after, else Wine waits two seconds for a
    # manager's answer each time a window goes. The real program keeps the
    # usual frames, drawn as a user sees them.
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/t", "REG_SZ",
                    "/d", "Y" if managed else "N", "/f"], env=env, check=True, capture_output=True, timeout=120)
    subprocess.run(["wineserver", "-w"], env=env, timeout=120)


if __name__ == "__main__":
    args = sys.argv[1:]
    prepare(args[0], managed="--unmanaged" not in args,
            template=args[args.index("--from") + 1] if "--from" in args else None)
