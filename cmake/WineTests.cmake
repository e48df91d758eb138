# Every test runs under Wine's 64-bit loader in this build tree's own prefix.
# A setup fixture makes the prefix on demand, starts one wineserver and Xvfb for
# the whole run and installs the simulated driver in the prefix's system folder.

find_program(WINE64 wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
find_program(WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
if(NOT WINE64)
  message(WARNING "wine64 not found: tests cannot run (scripts/install-deps.sh installs it)")
endif()

set(CORVANE_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
configure_file(${CMAKE_SOURCE_DIR}/tests/support/wine-run.sh.in ${CORVANE_WINE_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
configure_file(${CMAKE_SOURCE_DIR}/tests/support/wine-setup.sh.in ${CORVANE_WINE_DIR}/wine-setup.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CORVANE_WINE_RUN ${CORVANE_WINE_DIR}/wine-run.sh)

add_test(NAME wine.setup COMMAND ${CORVANE_WINE_DIR}/wine-setup.sh start)
set_tests_properties(wine.setup PROPERTIES FIXTURES_SETUP wine)
add_test(NAME wine.cleanup COMMAND ${CORVANE_WINE_DIR}/wine-setup.sh stop)
set_tests_properties(wine.cleanup PROPERTIES FIXTURES_CLEANUP wine)

# corvane_add_test(<target> [LOCKS lock...] [TIMEOUT s])
# Registers a test executable that runs under Wine. LOCKS names shared
# resources that tests must not use at the same time: "registry" (the
# program's settings key), "kestrel" (its single-instance mutex and window, and
# processes named like it),
# "display" (windows that take the mouse, focus or foreground on the one Xvfb
# screen).
function(corvane_add_test target)
  cmake_parse_arguments(T "" "TIMEOUT" "LOCKS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # The flashing tool looks for (and in the end ends) every process whose name
  # contains "Kestrel": a test program so named never runs beside one that
  # runs the tool.
  string(TOLOWER "${target}" lower_name)
  if(lower_name MATCHES "kestrel")
    list(APPEND T_LOCKS kestrel)
    list(REMOVE_DUPLICATES T_LOCKS)
  endif()
  add_test(NAME ${target} COMMAND ${CORVANE_WINE_RUN} $<TARGET_FILE:${target}>)
  # The simulated readings hold still in tests unless a scenario asks them to drift.
  set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT ${T_TIMEOUT} ENVIRONMENT NVSIM_DRIFT=0)
  if(T_LOCKS)
    set_tests_properties(${target} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
  endif()
endfunction()

# A GoogleTest executable over the given sources, run as one test.
function(corvane_add_gtest target)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LOCKS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} corvane_testsupport gtest gmock)
  set(extra)
  if(T_TIMEOUT)
    list(APPEND extra TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_LOCKS)
    list(APPEND extra LOCKS ${T_LOCKS})
  endif()
  corvane_add_test(${target} ${extra})
endfunction()
