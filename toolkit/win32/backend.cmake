# SPDX-License-Identifier: MIT
# The toolkit's Windows backend: plain Win32, Unicode. Windows 7 is the
# oldest system the program runs on, so the headers offer nothing newer; the
# per-monitor DPI functions are looked up at run time (Win32Dpi.cpp).
target_sources(toolkit PRIVATE
  toolkit/win32/Win32Accessible.cpp
  toolkit/win32/Win32Application.cpp
  toolkit/win32/Win32Dpi.cpp
  toolkit/win32/Win32PictureBox.cpp
  toolkit/win32/Win32PictureFiles.cpp
  toolkit/win32/Win32TextBox.cpp
  toolkit/win32/Win32Window.cpp)
target_compile_definitions(toolkit PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
target_link_libraries(toolkit PUBLIC comctl32 gdi32 user32)
# Every program built on the toolkit, the game and its tests, needs no DLL
# beyond Windows' own: the C and C++ run times go inside.
target_link_options(toolkit INTERFACE -static -static-libgcc -static-libstdc++)
