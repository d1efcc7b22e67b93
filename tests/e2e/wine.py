# SPDX-License-Identifier: MIT
"""A Wine prefix of the test run's own, with Wine's crash dialog turned off so
that a crash fails at once instead of waiting for a click."""

import os
import shutil
import subprocess
import sys


def environment(prefix, base=None):
    env = dict(base or os.environ)
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    return env


def map_drive(prefix, letter, folder):
    """Makes `folder` the drive `letter` of Wine."""
    link = os.path.join(prefix, "dosdevices", letter.lower() + ":")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(folder, link)


def set_dpi(prefix, dpi):
    """The screen's DPI as Wine reports it to programs in the prefix."""
    env = environment(prefix)
    env.pop("DISPLAY", None)
    subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                    "/d", str(dpi), "/f"], env=env, check=True, capture_output=True, timeout=120)
    subprocess.run(["wineserver", "-w"], env=env, timeout=120)


def prepare(prefix, managed=True, template=None):
    """Makes the prefix, as a copy of `template` where one is given."""
    env = environment(prefix)
    env.pop("DISPLAY", None)
    if template and not os.path.exists(os.path.join(prefix, "system.reg")):
        shutil.rmtree(prefix, ignore_errors=True)
        shutil.copytree(template, prefix, symlinks=True)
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
