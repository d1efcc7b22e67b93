# SPDX-License-Identifier: MIT
# The toolkit's Linux backend: Qt 6 Widgets.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

target_sources(toolkit PRIVATE
  toolkit/qt/QtAnnouncer.cpp
  toolkit/qt/QtApplication.cpp
  toolkit/qt/QtClientArea.cpp
  toolkit/qt/QtDesktop.cpp
  toolkit/qt/QtPictureBox.cpp
  toolkit/qt/QtPictureFiles.cpp
  toolkit/qt/QtTextBox.cpp
  toolkit/qt/QtWindow.cpp)
# xcb: to ask the X server where the keyboard is, which Qt does not tell.
find_package(PkgConfig REQUIRED)
pkg_check_modules(xcb REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(toolkit PUBLIC Qt6::Widgets PRIVATE PkgConfig::xcb)
# What the program carries inside: the title and about pictures, and the
# window icon at the sizes a window shows it (the desktop's own PNGs).
qt_add_resources(toolkit covarella_embedded
  PREFIX /covarella
  BASE assets
  FILES assets/title.bmp assets/about.bmp
        assets/icons/covarella-16.png assets/icons/covarella-24.png assets/icons/covarella-32.png
        assets/icons/covarella-48.png assets/icons/covarella-64.png)

# Where the picture folder's root lies, seen from the program's folder.
cmake_path(RELATIVE_PATH COVARELLA_DATAROOT BASE_DIRECTORY ${COVARELLA_BINDIR} OUTPUT_VARIABLE data_from_program)
set_source_files_properties(toolkit/qt/QtPictureFiles.cpp PROPERTIES
  COMPILE_DEFINITIONS "COVARELLA_DATA_FROM_PROGRAM=\"${data_from_program}\"")
