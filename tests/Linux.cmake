# SPDX-License-Identifier: MIT
# The Linux build's tests: every googletest case its own ctest entry, each in
# a run folder of its own (in_run_folder.py); the real program on a private X
# server; what ships, checked as a packager would.
sandbox(in_sandbox 60)
set(in_run_folder ${Python3_EXECUTABLE} ${e2e}/in_run_folder.py ${COVARELLA_BINDIR})

# The rules and the toolkit's core need no display: the package's build runs
# them too (the headless label).
set_target_properties(rules_test PROPERTIES CROSSCOMPILING_EMULATOR "${in_sandbox};${in_run_folder}")
gtest_discover_tests(rules_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS headless TIMEOUT 60)

# The three windows on Qt's offscreen platform; one process a test, for a
# test may end the program.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(qt_windows_test qt_windows_test.cpp QtDesk.cpp on_screen_test.cpp FailingAllocation.cpp)
target_link_libraries(qt_windows_test PRIVATE windows Qt6::Test GTest::gtest_main)
target_compile_definitions(qt_windows_test PRIVATE ${test_definitions})
set_target_properties(qt_windows_test PROPERTIES CROSSCOMPILING_EMULATOR "${in_sandbox};${in_run_folder}")
gtest_discover_tests(qt_windows_test DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 60)

# Qt's own texts with Qt's Italian catalogue hidden from the program, in a
# mount namespace of the test's own.
get_target_property(qmake Qt6::qmake IMPORTED_LOCATION)
execute_process(COMMAND ${qmake} -query QT_INSTALL_TRANSLATIONS OUTPUT_VARIABLE qt_translations
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
add_sandboxed_test(NAME qt_texts_without_qts_catalogue TIMEOUT 60
  COMMAND unshare --mount --fork sh -c "mount -t tmpfs none \"$0\" && exec \"$@\"" ${qt_translations}
    ${in_run_folder} $<TARGET_FILE:qt_windows_test> --gtest_filter=QtWindows.QtsOwnTextsReadInItalian)
set_tests_properties(qt_texts_without_qts_catalogue PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;COVARELLA_TEST_NO_CATALOGUE=1")

# The windows on denser screens.
foreach(scale IN ITEMS 144:1.5 168:1.75 192:2 288:3)
  string(REPLACE ":" ";" scale ${scale})
  list(GET scale 0 dpi)
  list(GET scale 1 factor)
  add_sandboxed_test(NAME qt_windows_at_${dpi}_dpi TIMEOUT 60 COMMAND ${in_run_folder}
    $<TARGET_FILE:qt_windows_test> --gtest_filter=ScreenScale.*:Look.*)
  set_tests_properties(qt_windows_at_${dpi}_dpi PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${factor};COVARELLA_TEST_DPI=${dpi}")
endforeach()

# The Python tests' guard, which every deletion of theirs goes through; and
# the sandbox every test runs in, with the daemons the tests start in it.
add_sandboxed_test(NAME python_test_guard TIMEOUT 60 COMMAND ${Python3_EXECUTABLE} ${e2e}/guard_test.py -v)
set_tests_properties(python_test_guard PROPERTIES LABELS headless)
add_sandboxed_test(NAME python_test_sandbox TIMEOUT 180 COMMAND ${Python3_EXECUTABLE} ${e2e}/sandbox_test.py -v)
# The real program on a private X server, with Debian's Python for Xlib; and
# the same program over AT-SPI, as a screen reader hears it.
add_sandboxed_test(NAME linux_game_e2e TIMEOUT 240 COMMAND ${Python3_EXECUTABLE} ${e2e}/linux_game_test.py
  ${CMAKE_BINARY_DIR} -v)
add_sandboxed_test(NAME linux_a11y_e2e TIMEOUT 120 COMMAND ${Python3_EXECUTABLE} ${e2e}/linux_a11y_test.py
  $<TARGET_FILE:covarella> -v)
# And played by ear, with Orca speaking through speech-dispatcher.
add_sandboxed_test(NAME linux_screen_reader_e2e TIMEOUT 180 COMMAND ${Python3_EXECUTABLE}
  ${e2e}/linux_screen_reader_test.py $<TARGET_FILE:covarella> -v)

# What ships for Linux, checked as a packager would: they must report
# nothing at all. Validation cannot reach the network here, so the
# screenshot's address is not fetched.
set(quiet ${Python3_EXECUTABLE} ${e2e}/quiet.py)
add_sandboxed_test(NAME metainfo_valid TIMEOUT 60 COMMAND ${quiet} appstreamcli validate --pedantic --no-net
  ${CMAKE_BINARY_DIR}/linux/it.covarella.covarella.metainfo.xml)
add_sandboxed_test(NAME desktop_entry_valid TIMEOUT 60 COMMAND ${quiet} desktop-file-validate
  ${PROJECT_SOURCE_DIR}/assets/linux/it.covarella.covarella.desktop)

# The Debian package from scripts/package, run last by scripts/test: lintian
# on the package and its .changes, then a player's install, game and removal.
set(built ${PROJECT_SOURCE_DIR}/build-package)
set(deb covarella_${PROJECT_VERSION}_amd64)
add_sandboxed_test(NAME deb_lintian TIMEOUT 300 COMMAND ${quiet} lintian --pedantic -I -E --fail-on error,warning,info,pedantic
  ${built}/${deb}.changes ${built}/${deb}.deb)
add_sandboxed_test(NAME deb_e2e TIMEOUT 600 COMMAND ${Python3_EXECUTABLE} ${e2e}/deb_test.py ${built}/${deb}.deb -v)
# Debian's own check of the installed package (debian/tests), as autopkgtest
# runs it on this machine, offline.
add_sandboxed_test(NAME deb_autopkgtest TIMEOUT 600 COMMAND ${Python3_EXECUTABLE} ${e2e}/autopkgtest_test.py
  ${built}/${deb}.deb ${built}/covarella-${PROJECT_VERSION} -v)
set_tests_properties(deb_lintian deb_e2e deb_autopkgtest PROPERTIES LABELS package RUN_SERIAL ON)
