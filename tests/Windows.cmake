# SPDX-License-Identifier: MIT
# The Windows build's tests, under Wine on private X servers. The Wine
# prefixes are made with the build (see wine.py): the window tests' own,
# whose windows no window manager looks after, and one whose screen's DPI a
# test sets; the real program and its installer run in a prefix of the usual
# kind.
set(wine_folder ${CMAKE_BINARY_DIR}/wine)
set(prefix ${wine_folder}/prefix)
set(test_prefix ${wine_folder}/unmanaged)
set(scaled_prefix ${wine_folder}/scaled)
# Each made once, its stamp beside (not inside) the prefixes' folder, which
# wine.py makes and marks as the tests' own.
set(stamps ${CMAKE_CURRENT_BINARY_DIR}/wine-prefixes)
sandbox(in_sandbox 600)
add_custom_command(OUTPUT ${stamps}/prefix.made
  COMMAND ${in_sandbox} ${Python3_EXECUTABLE} ${e2e}/wine.py ${prefix}
  COMMAND ${CMAKE_COMMAND} -E touch ${stamps}/prefix.made
  DEPENDS ${e2e}/wine.py ${e2e}/sandbox.py COMMENT "Making the Wine prefix for the program's tests")
set(made_stamps ${stamps}/prefix.made)
foreach(made IN ITEMS ${test_prefix} ${scaled_prefix})
  get_filename_component(name ${made} NAME)
  add_custom_command(OUTPUT ${stamps}/${name}.made
    COMMAND ${in_sandbox} ${Python3_EXECUTABLE} ${e2e}/wine.py ${made} --unmanaged --from ${prefix}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamps}/${name}.made
    DEPENDS ${stamps}/prefix.made ${e2e}/wine.py ${e2e}/sandbox.py COMMENT "Making the Wine prefix ${made}")
  list(APPEND made_stamps ${stamps}/${name}.made)
endforeach()
add_custom_target(wine_prefixes ALL DEPENDS ${made_stamps})

# add_wine_test(NAME name PREFIX prefix COMMAND program args... [DPI dpi])
# runs a Windows program under Wine in `prefix`, on a private X server, from
# a run folder that holds \covarella\ with the pictures (on_desktop.py).
# Tests that share a prefix run one at a time: each keeps the prefix's
# registry in its own Wine server, which writes it back as it ends.
function(add_wine_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;PREFIX;DPI" "COMMAND")
  add_sandboxed_test(NAME ${arg_NAME} TIMEOUT 300 COMMAND ${Python3_EXECUTABLE} ${e2e}/on_desktop.py ${arg_PREFIX}
    ${PROJECT_SOURCE_DIR}/assets/pictures ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES RESOURCE_LOCK ${arg_PREFIX})
  if(arg_DPI)
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT COVARELLA_TEST_DPI=${arg_DPI})
  endif()
endfunction()

add_wine_test(NAME rules_test PREFIX ${test_prefix} COMMAND $<TARGET_FILE:rules_test>)

add_executable(win32_windows_test win32_windows_test.cpp Win32Desk.cpp on_screen_test.cpp FailingAllocation.cpp)
target_link_libraries(win32_windows_test PRIVATE windows GTest::gtest_main windowscodecs ole32 oleacc oleaut32 uuid
  ntdll)
covarella_resources(win32_windows_test)
target_compile_definitions(win32_windows_test PRIVATE ${test_definitions})
add_dependencies(win32_windows_test wine_prefixes) # its cases are listed under Wine once it is built
# Every case its own ctest entry, run as on_desktop.py runs any program.
sandbox(in_sandbox 120)
set_target_properties(win32_windows_test PROPERTIES CROSSCOMPILING_EMULATOR
  "${in_sandbox};${Python3_EXECUTABLE};${e2e}/on_desktop.py;${test_prefix};${PROJECT_SOURCE_DIR}/assets/pictures")
gtest_discover_tests(win32_windows_test DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120 RESOURCE_LOCK ${test_prefix})

# The windows on denser screens.
foreach(dpi IN ITEMS 144 168 192 288)
  add_wine_test(NAME win32_windows_at_${dpi}_dpi PREFIX ${scaled_prefix} DPI ${dpi} COMMAND
    $<TARGET_FILE:win32_windows_test> --gtest_filter=ScreenScale.*:Look.*)
endforeach()

# The real program, its zip and its installer, as a player meets them.
add_sandboxed_test(NAME windows_exe TIMEOUT 60 COMMAND ${Python3_EXECUTABLE} ${e2e}/windows_exe_test.py
  $<TARGET_FILE:covarella> ${CMAKE_BINARY_DIR}/covarella.zip -v)
add_sandboxed_test(NAME windows_game_e2e TIMEOUT 300 COMMAND ${Python3_EXECUTABLE} ${e2e}/windows_game_test.py
  $<TARGET_FILE:covarella> ${PROJECT_SOURCE_DIR}/assets/pictures ${prefix} ${CMAKE_BINARY_DIR}/covarella.zip -v)
add_sandboxed_test(NAME windows_installer_e2e TIMEOUT 300 COMMAND ${Python3_EXECUTABLE} ${e2e}/windows_installer_test.py
  ${CMAKE_BINARY_DIR}/covarella-${PROJECT_VERSION}.msi ${prefix} -v)
set_tests_properties(windows_game_e2e windows_installer_e2e PROPERTIES RESOURCE_LOCK ${prefix})

# The release, built twice from these sources: the same bytes each time.
add_sandboxed_test(NAME windows_release_reproducible TIMEOUT 600 COMMAND ${Python3_EXECUTABLE} ${e2e}/reproducible_test.py ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake -v)
