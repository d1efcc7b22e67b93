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

function(covarella_finish_executable target)
  add_dependencies(${target} pictures)
  install(TARGETS ${target} RUNTIME DESTINATION ${COVARELLA_BINDIR})
  # So that the game shows in the desktop's menus.
  install(FILES assets/covarella.desktop DESTINATION share/applications)
  install(FILES assets/covarella.png DESTINATION share/icons/hicolor/48x48/apps)
endfunction()
