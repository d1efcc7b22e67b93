# SPDX-License-Identifier: MIT
# The toolkit's Windows backend: plain Win32, Unicode. Windows 7 is the
# oldest system the program runs on, so the headers offer nothing newer; the
# per-monitor DPI functions are looked up at run time (Win32Dpi.cpp).
target_sources(toolkit PRIVATE
  toolkit/win32/Win32Accessible.cpp
  toolkit/win32/Win32Application.cpp
  toolkit/win32/Win32Dpi.cpp
  toolkit/win32/Win32Menus.cpp
  toolkit/win32/Win32MessageLoop.cpp
  toolkit/win32/Win32PictureBox.cpp
  toolkit/win32/Win32PictureFiles.cpp
  toolkit/win32/Win32TextBox.cpp
  toolkit/win32/Win32Window.cpp)
target_compile_definitions(toolkit PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
target_link_libraries(toolkit PUBLIC comctl32 gdi32 user32)
# Every program of the Windows build, the game, its tests and the benchmark's,
# needs no DLL beyond Windows' own: the C and C++ run times go inside.
add_library(standalone_runtime INTERFACE)
target_link_options(standalone_runtime INTERFACE -static -static-libgcc -static-libstdc++)
target_link_libraries(toolkit PUBLIC standalone_runtime)
