# SPDX-License-Identifier: MIT
"""The Windows program as shipped: its version resource, its pictures, its
imports, and the zip a user unpacks."""

import os
import sys
import unittest
import zipfile

import pefile

EXE, ZIP = sys.argv.pop(1), sys.argv.pop(1)

COMMENTS = ("It is a great program.I hope you will enjoy it for much time, and distribute it to your friend."
            "             HEAR IT, SEE IT, DO IT!  ")
WINDOWS_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll", "advapi32.dll",
                "shell32.dll", "ole32.dll"}

# What Windows 7 SP1 lacks: imported directly, any of these stops the program
# from starting there. Such a function is looked up when the program runs.
NEWER_THAN_WINDOWS_7 = {
    "user32.dll": {"GetDpiForWindow", "GetDpiForSystem", "AdjustWindowRectExForDpi", "SystemParametersInfoForDpi",
                   "GetSystemMetricsForDpi", "EnableNonClientDpiScaling", "SetThreadDpiAwarenessContext",
                   "GetThreadDpiAwarenessContext", "GetWindowDpiAwarenessContext", "SetProcessDpiAwarenessContext",
                   "AreDpiAwarenessContextsEqual", "GetAwarenessFromDpiAwarenessContext",
                   "IsValidDpiAwarenessContext", "LogicalToPhysicalPointForPerMonitorDPI",
                   "PhysicalToLogicalPointForPerMonitorDPI", "GetPointerType", "EnableMouseInPointer",
                   "GetDisplayAutoRotationPreferences", "GetDpiForShellUIComponent"},
    "kernel32.dll": {"GetSystemTimePreciseAsFileTime", "CreateFile2", "GetCurrentThreadStackLimits",
                     "SetThreadDescription", "GetThreadDescription", "VirtualAlloc2", "MapViewOfFile3",
                     "PrefetchVirtualMemory", "GetProcessMitigationPolicy", "SetProcessMitigationPolicy",
                     "WaitOnAddress", "WakeByAddressSingle", "WakeByAddressAll", "CopyFile2",
                     "GetOverlappedResultEx", "CreateFileMappingFromApp", "GetPackageFamilyName"},
    "gdi32.dll": {"D3DKMTOpenAdapterFromLuid"},
}
NEWER_DLLS = {"shcore.dll"}


class Executable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(EXE)

    def test_the_version_resource_holds_the_programs_table(self):
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), (0x00010000, 0))
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), (0x00010000, 0))
        self.assertEqual(fixed.FileOS, 0x4, "VOS__WINDOWS32")
        self.assertEqual(fixed.FileType, 0x1, "VFT_APP")
        tables = [table for info in self.pe.FileInfo[0] if info.Key == b"StringFileInfo"
                  for table in info.StringTable]
        self.assertEqual([t.LangID.upper() for t in tables], [b"040904B0"])
        strings = {k.decode(): v.decode() for k, v in tables[0].entries.items()}
        expected = {
            "FileVersion": "1.00", "ProductVersion": "1.00", "ProductName": "COVARELLA",
            "InternalName": "Covarella", "OriginalFilename": "Covarella.exe", "Comments": COMMENTS,
        }
        for key, value in expected.items():
            self.assertEqual(strings.get(key), value, key)
        self.assertTrue(strings.get("CompanyName"))

    def test_the_icon_comes_at_16_32_48_and_256_pixels(self):
        groups = [kind for kind in self.pe.DIRECTORY_ENTRY_RESOURCE.entries
                  if kind.id == pefile.RESOURCE_TYPE["RT_GROUP_ICON"]]
        self.assertEqual(len(groups), 1)
        data = groups[0].directory.entries[0].directory.entries[0].data.struct
        group = self.pe.get_data(data.OffsetToData, data.Size)
        count = int.from_bytes(group[4:6], "little")
        widths = sorted(group[6 + 14 * i] or 256 for i in range(count))  # 256 is written 0
        self.assertEqual(widths, [16, 32, 48, 256])

    def test_the_two_window_pictures_travel_inside_as_16_colour_bitmaps(self):
        bitmaps = {}
        for kind in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if kind.id == pefile.RESOURCE_TYPE["RT_BITMAP"]:
                for entry in kind.directory.entries:
                    data = entry.directory.entries[0].data.struct
                    blob = self.pe.get_data(data.OffsetToData, data.Size)
                    bitmaps[entry.id] = blob
        self.assertEqual(sorted(bitmaps), [101, 102])
        assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
        for blob, name in zip((bitmaps[101], bitmaps[102]), ("title.bmp", "about.bmp")):
            self.assertEqual(len(blob), os.path.getsize(os.path.join(assets, name)) - 14,
                             name + " less its 14-byte file header")
            width, height = int.from_bytes(blob[4:8], "little"), int.from_bytes(blob[8:12], "little")
            self.assertEqual((width, height, blob[14]), (500, 500, 4))

    def test_it_is_a_gui_program_that_needs_no_dll_beyond_windows_own(self):
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem, 2, "the GUI subsystem")
        imported = {entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertLessEqual(imported, WINDOWS_DLLS)

    def test_it_is_stripped_and_within_its_size_budget(self):
        sections = {section.Name.rstrip(b"\0").decode() for section in self.pe.sections}
        self.assertEqual({name for name in sections if name.startswith(".debug")}, set())
        self.assertLessEqual(os.path.getsize(EXE), 512 * 1024, "512 KiB, pictures and icon included")

    def test_it_imports_nothing_newer_than_windows_7(self):
        newer = []
        for entry in self.pe.DIRECTORY_ENTRY_IMPORT:
            dll = entry.dll.decode().lower()
            if dll in NEWER_DLLS or dll.startswith("api-ms-win-"):
                newer.append(dll)
            for function in entry.imports:
                if function.name and function.name.decode() in NEWER_THAN_WINDOWS_7.get(dll, ()):
                    newer.append("%s!%s" % (dll, function.name.decode()))
        self.assertEqual(newer, [])

    def test_the_zip_holds_the_program_its_pictures_folder_and_the_readme(self):
        archive = zipfile.ZipFile(ZIP)
        files = {name for name in archive.namelist() if not name.endswith("/")}
        pictures = {"covarella/%s.bmp" % n for n in ("uovo", "pulcino", "dormire", "mangiare", "gioca", "morte")}
        self.assertEqual(files, {"covarella/covarella.exe", "covarella/LEGGIMI.txt", "covarella/LICENSE.txt"} | pictures,
                         "one top folder, covarella/, with everything in it")
        readme = archive.read("covarella/LEGGIMI.txt")
        self.assertEqual(readme.count(b"\n"), readme.count(b"\r\n"), "Windows line ends")
        self.assertIn("radice".encode(), readme)


if __name__ == "__main__":
    unittest.main()
