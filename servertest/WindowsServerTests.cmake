# The proof in the Windows server, under wine: the server cross-built with
# MinGW-w64 from the same source archive (scripts/build-sphere-windows.sh,
# cached outside the build folder, by the test `server_windows_build`),
# then setarmour-cli's prove run on it by `server_wine_test`. Included by
# CMakeLists.txt beside it, which has found the archives' folder.

set(_missing "")
if(NOT SETARMOUR_WINE)
  set(_missing "wine is not installed (scripts/install-deps.sh installs it)")
elseif(NOT EXISTS "${_archives}/SHA256SUMS")
  set(_missing "no server archives with SHA256SUMS in ${_where}")
else()
  foreach(_tool ninja sha256sum tar xvfb-run flock)
    find_program(_found_${_tool} ${_tool})
    if(NOT _found_${_tool})
      set(_missing "${_tool} is not installed (scripts/install-deps.sh installs it)")
    endif()
  endforeach()
endif()
if(_missing)
  set(_reason "Windows server tests skipped: ${_missing}.")
  if(SETARMOUR_REQUIRE_SERVER_TESTS)
    message(FATAL_ERROR "${_reason}")
  endif()
  message(WARNING "${_reason}")
  add_test(NAME server_tests_skipped COMMAND ${CMAKE_COMMAND} -E echo "${_reason}")
  set_tests_properties(server_tests_skipped PROPERTIES
      LABELS server SKIP_REGULAR_EXPRESSION "skipped")
  return()
endif()

set(_build_script ${PROJECT_SOURCE_DIR}/scripts/build-sphere-windows.sh)
execute_process(COMMAND bash ${_build_script} --print-prefix ${_archives}
                OUTPUT_VARIABLE _windows_server OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
add_test(NAME server_windows_build
         COMMAND bash ${_build_script} ${_archives} ${SETARMOUR_SPHERE_JOBS})
set_tests_properties(server_windows_build PROPERTIES
    LABELS server FIXTURES_SETUP sphere_windows_server TIMEOUT 3600)

set(_shard ${CMAKE_CURRENT_BINARY_DIR}/wine-shard)
add_executable(server_wine_test tests/wine_prove_test.cpp ClientFiles.cpp)
target_include_directories(server_wine_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(server_wine_test PRIVATE generator checks prove files cli testing
                      GTest::gtest_main)
target_compile_definitions(server_wine_test PRIVATE
    SETARMOUR_EXAMPLES="${PROJECT_SOURCE_DIR}/examples"
    SETARMOUR_WINE_SHARD="${_shard}"
    SETARMOUR_WINE_CASES="${CMAKE_CURRENT_BINARY_DIR}/wine-cases")
# A server that never ends, and starts a process that never ends.
add_executable(hang_server tests/hang_server.cpp)
target_link_options(hang_server PRIVATE -municode)
add_dependencies(server_wine_test hang_server)
target_compile_definitions(server_wine_test PRIVATE
    SETARMOUR_HANG_SERVER="$<TARGET_FILE:hang_server>")
add_test(NAME server_wine_test
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine-server-tests.sh
                 ${CMAKE_BINARY_DIR}/wine-run ${_windows_server} ${_shard}
                 ${CMAKE_BINARY_DIR}/server-wine-prefix $<TARGET_FILE:server_wine_test>)
set_tests_properties(server_wine_test PROPERTIES
    LABELS server FIXTURES_REQUIRED sphere_windows_server TIMEOUT 900)

# The window's "Try in the Server" with the same server, in a shard folder
# of its own.
if(SETARMOUR_BUILD_UI)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  set(_window_shard ${CMAKE_CURRENT_BINARY_DIR}/wine-window-shard)
  add_executable(server_wine_window_test tests/wine_window_proof_test.cpp ClientFiles.cpp)
  set_target_properties(server_wine_window_test PROPERTIES AUTOMOC ON)
  target_include_directories(server_wine_window_test PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(server_wine_window_test PRIVATE ui Qt6::Test)
  target_compile_definitions(server_wine_window_test PRIVATE
      SETARMOUR_TESTDATA="${PROJECT_SOURCE_DIR}/testdata"
      SETARMOUR_WINE_SHARD="${_window_shard}")
  add_test(NAME server_wine_window_test
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine-server-tests.sh
                   ${CMAKE_BINARY_DIR}/wine-run ${_windows_server} ${_window_shard}
                   ${CMAKE_BINARY_DIR}/server-wine-window-prefix
                   $<TARGET_FILE:server_wine_window_test>)
  set_tests_properties(server_wine_window_test PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      LABELS "server;window" FIXTURES_REQUIRED sphere_windows_server TIMEOUT 900)
endif()
