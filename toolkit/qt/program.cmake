# SPDX-License-Identifier: MIT
# The Linux program: its pictures in share/covarella beside bin/, and what
# an install puts in place for the desktop.
set(picture_files)
foreach(name IN LISTS COVARELLA_PICTURES)
  set(out ${CMAKE_BINARY_DIR}/${COVARELLA_DATAROOT}/covarella/${name}.bmp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/assets/pictures/${name}.bmp ${out}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/pictures/${name}.bmp)
  list(APPEND picture_files ${out})
  install(FILES assets/pictures/${name}.bmp DESTINATION ${COVARELLA_DATAROOT}/covarella)
endforeach()
add_custom_target(pictures ALL DEPENDS ${picture_files})

set(COVARELLA_PICTURE_FOLDER ${CMAKE_INSTALL_PREFIX}/${COVARELLA_DATAROOT}/covarella)
set(linux_files ${CMAKE_BINARY_DIR}/linux)
configure_file(assets/linux/${COVARELLA_APP_ID}.metainfo.xml.in ${linux_files}/${COVARELLA_APP_ID}.metainfo.xml @ONLY)
configure_file(assets/linux/covarella.6 ${linux_files}/covarella.6 @ONLY)
configure_file(assets/linux/it/covarella.6 ${linux_files}/it/covarella.6 @ONLY)

# The title and about pictures and the icon are in the toolkit itself (see
# backend.cmake): another program that links it has them already.
function(covarella_resources target)
endfunction()

function(covarella_finish_executable target)
  add_dependencies(${target} pictures)
  # What only the tests or the benchmark call (a clock of their own, say)
  # stays out of the program.
  target_link_options(${target} PRIVATE -Wl,--gc-sections)
  install(TARGETS ${target} RUNTIME DESTINATION ${COVARELLA_BINDIR})
  # So that the game shows in the desktop's menus and software centres.
  install(FILES assets/linux/${COVARELLA_APP_ID}.desktop DESTINATION share/applications)
  install(FILES ${linux_files}/${COVARELLA_APP_ID}.metainfo.xml DESTINATION share/metainfo)
  foreach(size IN ITEMS 16 24 32 48 64 128 256)
    install(FILES assets/icons/covarella-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
      RENAME ${COVARELLA_APP_ID}.png)
  endforeach()
  install(FILES assets/icons/covarella.svg DESTINATION share/icons/hicolor/scalable/apps RENAME ${COVARELLA_APP_ID}.svg)
  install(FILES ${linux_files}/covarella.6 DESTINATION share/man/man6)
  install(FILES ${linux_files}/it/covarella.6 DESTINATION share/man/it/man6)
endfunction()
