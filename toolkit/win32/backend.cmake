# The Windows build: plain Win32, Unicode, one self-contained executable.
enable_language(RC)
target_sources(toolkit PRIVATE
  toolkit/win32/Win32Application.cpp
  toolkit/win32/Win32Pictures.cpp
  toolkit/win32/Win32Window.cpp)
target_compile_definitions(toolkit PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
target_link_libraries(toolkit PUBLIC comctl32 gdi32 user32)
# No DLL beyond Windows' own: the C and C++ run times go inside.
add_link_options(-static -static-libgcc -static-libstdc++)

function(covarella_finish_executable target)
  target_sources(${target} PRIVATE assets/covarella.rc)
  set_source_files_properties(assets/covarella.rc PROPERTIES OBJECT_DEPENDS
    "${CMAKE_SOURCE_DIR}/assets/title.bmp;${CMAKE_SOURCE_DIR}/assets/about.bmp;${CMAKE_SOURCE_DIR}/assets/covarella.ico;${CMAKE_SOURCE_DIR}/assets/covarella.manifest;${CMAKE_SOURCE_DIR}/assets/version.h")
  target_link_options(${target} PRIVATE -mwindows)

  # What a user unpacks: the program, its pictures in their folder, a read-me.
  set(package ${CMAKE_BINARY_DIR}/package)
  set(pictures)
  foreach(name IN LISTS COVARELLA_PICTURES)
    list(APPEND pictures ${CMAKE_SOURCE_DIR}/assets/pictures/${name}.bmp)
  endforeach()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/covarella.zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${package}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package}/covarella
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${package}/
    COMMAND ${CMAKE_COMMAND} -E copy ${pictures} ${package}/covarella/
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/LEGGIMI.txt ${package}/
    COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/covarella.zip
    COMMAND ${CMAKE_COMMAND} -E chdir ${package} zip -qrX ${CMAKE_BINARY_DIR}/covarella.zip .
    DEPENDS ${target} ${pictures} ${CMAKE_SOURCE_DIR}/assets/LEGGIMI.txt)
  add_custom_target(package-zip ALL DEPENDS ${CMAKE_BINARY_DIR}/covarella.zip)
endfunction()
