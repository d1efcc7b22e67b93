# SPDX-License-Identifier: MIT
# The Windows program: its resources, and the zip a user unpacks.
enable_language(RC)

# The six pictures, as the zip and the installer carry them.
set(pictures)
foreach(name IN LISTS COVARELLA_PICTURES)
  list(APPEND pictures ${CMAKE_SOURCE_DIR}/assets/pictures/${name}.bmp)
endforeach()

# The program's resources: the title and about pictures, the icon, the
# manifest and the version. The window tests carry them too.
function(covarella_resources target)
  set(rc ${CMAKE_SOURCE_DIR}/assets/covarella.rc)
  target_sources(${target} PRIVATE ${rc})
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
    "${CMAKE_SOURCE_DIR}/assets/title.bmp;${CMAKE_SOURCE_DIR}/assets/about.bmp;${CMAKE_SOURCE_DIR}/assets/covarella.ico;${CMAKE_SOURCE_DIR}/assets/covarella.manifest;${CMAKE_BINARY_DIR}/generated/version.h")
endfunction()

# Linked as the program ships: on its own, and stripped unless built for
# debugging. The benchmark's programs too, so that they compare like with
# like. --gc-sections drops little here: the unwinding tables keep every
# function of an object file the link takes, so what the program must not
# carry (the tests' clock, say) is written inline in the headers instead.
function(covarella_link_as_shipped target)
  target_link_libraries(${target} PRIVATE standalone_runtime)
  # No time stamp in the PE header: the same sources give the same bytes.
  target_link_options(${target} PRIVATE -Wl,--gc-sections -Wl,--no-insert-timestamp $<$<NOT:$<CONFIG:Debug>>:-s>)
endfunction()

function(covarella_finish_executable target)
  covarella_resources(${target})
  # Win32PlainTerminate.cpp stands in for a part of the C++ library, so it
  # goes into the program itself, ahead of the library.
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/toolkit/win32/Win32PlainTerminate.cpp)
  covarella_link_as_shipped(${target})

  # What a user unpacks at the root of a drive: one folder, covarella\, with
  # the program, its pictures, the licence and a read-me, so that the
  # pictures are in \covarella\ whichever drive it is. Its entries in a
  # fixed order with the release's date, so that every build of the same
  # sources gives the same zip.
  set(package ${CMAKE_BINARY_DIR}/package)
  set(entries covarella/LEGGIMI.txt covarella/LICENSE.txt covarella/covarella.exe)
  foreach(name IN LISTS COVARELLA_PICTURES)
    list(APPEND entries covarella/${name}.bmp)
  endforeach()
  list(SORT entries)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/covarella.zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${package}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package}/covarella
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${pictures} ${CMAKE_SOURCE_DIR}/assets/LEGGIMI.txt
      ${package}/covarella/
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${package}/covarella/LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E chdir ${package} touch -d "${COVARELLA_RELEASE_TIME} UTC" ${entries}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/covarella.zip
    COMMAND ${CMAKE_COMMAND} -E chdir ${package} ${CMAKE_COMMAND} -E env TZ=UTC zip -qX -D
      ${CMAKE_BINARY_DIR}/covarella.zip ${entries}
    DEPENDS ${target} ${pictures} ${CMAKE_SOURCE_DIR}/assets/LEGGIMI.txt ${CMAKE_SOURCE_DIR}/LICENSE)
  add_custom_target(package-zip ALL DEPENDS ${CMAKE_BINARY_DIR}/covarella.zip)
  covarella_installer(${target})
endfunction()

# The installer: the program under Program Files, its pictures in
# \covarella\ at the root of the system drive, a Start-menu entry (see
# covarella.wxs). An MSI, 64-bit like the program. Its product code is made
# from the version: one product for each version, however often rebuilt.
find_program(WIXL wixl)
find_program(MSIBUILD msibuild)
find_program(FAKETIME faketime)
function(covarella_installer target)
  if(NOT WIXL OR NOT MSIBUILD OR NOT FAKETIME)
    message(WARNING "wixl, msibuild (msitools) or faketime not found: no installer")
    return()
  endif()
  string(UUID product_code NAMESPACE 6F1C0B3E-6A1D-4B8E-9E64-3C7A2D5B9F10 NAME "Covarella ${PROJECT_VERSION}"
    TYPE SHA1 UPPER)
  set(msi ${CMAKE_BINARY_DIR}/covarella-${PROJECT_VERSION}.msi)
  add_custom_command(OUTPUT ${msi}
    COMMAND ${CMAKE_COMMAND} -DWIXL=${WIXL} -DMSIBUILD=${MSIBUILD} -DFAKETIME=${FAKETIME} -DSOURCE=${CMAKE_SOURCE_DIR}
      -DPROGRAM=$<TARGET_FILE:${target}> -DVERSION=${PROJECT_VERSION} -DPRODUCT_CODE=${product_code}
      "-DRELEASE_TIME=${COVARELLA_RELEASE_TIME}" -DSTAGE=${CMAKE_BINARY_DIR}/installer -DMSI=${msi}
      -P ${CMAKE_SOURCE_DIR}/toolkit/win32/installer.cmake
    DEPENDS ${target} ${pictures} ${CMAKE_SOURCE_DIR}/toolkit/win32/installer.cmake
      ${CMAKE_SOURCE_DIR}/assets/windows/covarella.wxs ${CMAKE_SOURCE_DIR}/assets/windows/MsiLockPermissionsEx.idt
      ${CMAKE_SOURCE_DIR}/assets/covarella.ico ${CMAKE_SOURCE_DIR}/LICENSE)
  add_custom_target(installer ALL DEPENDS ${msi})
endfunction()
