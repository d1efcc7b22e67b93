# SPDX-License-Identifier: MIT
# The Windows program: its resources, and the zip a user unpacks.
enable_language(RC)

function(covarella_finish_executable target)
  # Terminate.cpp stands in for a part of the C++ library, so it goes into
  # the program itself, ahead of the library.
  target_sources(${target} PRIVATE assets/covarella.rc toolkit/win32/Terminate.cpp)
  set_source_files_properties(assets/covarella.rc PROPERTIES OBJECT_DEPENDS
    "${CMAKE_SOURCE_DIR}/assets/title.bmp;${CMAKE_SOURCE_DIR}/assets/about.bmp;${CMAKE_SOURCE_DIR}/assets/covarella.ico;${CMAKE_SOURCE_DIR}/assets/covarella.manifest;${CMAKE_BINARY_DIR}/generated/version.h")
  target_link_options(${target} PRIVATE -mwindows -Wl,--gc-sections $<$<NOT:$<CONFIG:Debug>>:-s>)

  # What a user unpacks at the root of a drive: one folder, covarella\, with
  # the program, its pictures and a read-me, so that the pictures are in
  # \covarella\ whichever drive it is.
  set(package ${CMAKE_BINARY_DIR}/package)
  set(pictures)
  foreach(name IN LISTS COVARELLA_PICTURES)
    list(APPEND pictures ${CMAKE_SOURCE_DIR}/assets/pictures/${name}.bmp)
  endforeach()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/covarella.zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${package}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package}/covarella
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${pictures} ${CMAKE_SOURCE_DIR}/assets/LEGGIMI.txt
      ${package}/covarella/
    COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/covarella.zip
    COMMAND ${CMAKE_COMMAND} -E chdir ${package} zip -qrX ${CMAKE_BINARY_DIR}/covarella.zip .
    DEPENDS ${target} ${pictures} ${CMAKE_SOURCE_DIR}/assets/LEGGIMI.txt)
  add_custom_target(package-zip ALL DEPENDS ${CMAKE_BINARY_DIR}/covarella.zip)
endfunction()
