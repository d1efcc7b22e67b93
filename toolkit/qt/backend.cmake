# SPDX-License-Identifier: MIT
# The toolkit's Linux backend: Qt 6 Widgets.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

target_sources(toolkit PRIVATE
  toolkit/qt/QtApplication.cpp
  toolkit/qt/QtClientArea.cpp
  toolkit/qt/QtFootprint.cpp
  toolkit/qt/QtPictureBox.cpp
  toolkit/qt/QtPictureFiles.cpp
  toolkit/qt/QtTextBox.cpp
  toolkit/qt/QtWindow.cpp)
target_link_libraries(toolkit PUBLIC Qt6::Widgets)
# The title and about pictures go in compressed: a few kilobytes each of the
# program's pages stay in memory instead of the whole bitmaps. With zlib,
# which Qt has loaded anyway; zstd would bring its own library's pages. The
# window icon is the Windows build's, whose plain pixels need no decoder.
qt_add_resources(toolkit covarella_embedded
  PREFIX /covarella
  BASE assets
  OPTIONS --compress-algo zlib
  FILES assets/title.bmp assets/about.bmp assets/covarella.ico)

# Where the picture folder's root lies, seen from the program's folder.
cmake_path(RELATIVE_PATH COVARELLA_DATAROOT BASE_DIRECTORY ${COVARELLA_BINDIR} OUTPUT_VARIABLE data_from_program)
set_source_files_properties(toolkit/qt/QtPictureFiles.cpp PROPERTIES
  COMPILE_DEFINITIONS "COVARELLA_DATA_FROM_PROGRAM=\"${data_from_program}\"")
