# The Linux build: Qt 6 Widgets.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

target_sources(toolkit PRIVATE
  toolkit/qt/QtApplication.cpp
  toolkit/qt/QtPictures.cpp
  toolkit/qt/QtWindow.cpp)
target_link_libraries(toolkit PUBLIC Qt6::Widgets)
qt_add_resources(toolkit covarella_embedded
  PREFIX /covarella
  BASE assets
  FILES assets/title.bmp assets/about.bmp assets/covarella.ico)

# The pictures go to share/covarella beside bin/.
set(picture_files)
foreach(name IN LISTS COVARELLA_PICTURES)
  set(out ${CMAKE_BINARY_DIR}/share/covarella/${name}.bmp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/assets/pictures/${name}.bmp ${out}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/pictures/${name}.bmp)
  list(APPEND picture_files ${out})
  install(FILES assets/pictures/${name}.bmp DESTINATION share/covarella)
endforeach()
add_custom_target(pictures ALL DEPENDS ${picture_files})

function(covarella_finish_executable target)
  add_dependencies(${target} pictures)
  install(TARGETS ${target} RUNTIME DESTINATION bin)
  # So that the game shows in the desktop's menus.
  install(FILES assets/covarella.desktop DESTINATION share/applications)
  install(FILES assets/covarella.png DESTINATION share/icons/hicolor/48x48/apps)
endfunction()
