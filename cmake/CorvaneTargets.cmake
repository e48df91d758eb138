# Helpers shared by the programs' CMake files.

# corvane_add_program(<name> LEVEL requireAdministrator|asInvoker SOURCES ... LIBS ... [OUTPUT_DIR dir])
# A Windows GUI program (wWinMain) with its application manifest: the
# execution level it asks for, Windows Vista to 10 declared as supported, and
# common controls 6.
function(corvane_add_program name)
  cmake_parse_arguments(P "" "OUTPUT_DIR;LEVEL" "SOURCES;LIBS" ${ARGN})
  if(NOT P_LEVEL)
    message(FATAL_ERROR "corvane_add_program(${name}): LEVEL is required")
  endif()
  set(MANIFEST_NAME ${name})
  set(MANIFEST_LEVEL ${P_LEVEL})
  if(CORVANE_64)
    set(MANIFEST_ARCH amd64)
  else()
    set(MANIFEST_ARCH x86)
  endif()
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/program.manifest.in ${manifest} @ONLY)
  set(manifest_rc ${CMAKE_CURRENT_BINARY_DIR}/${name}_manifest.rc)
  file(WRITE ${manifest_rc} "1 24 \"${manifest}\"\n")
  add_executable(${name} WIN32 ${P_SOURCES} ${manifest_rc})
  # The class layer provides the entry point; make the linker take it from its library.
  # 32-bit symbols carry the stdcall decoration.
  if(CORVANE_64)
    set(entry wWinMain)
  else()
    set(entry _wWinMain@16)
  endif()
  target_link_options(${name} PRIVATE -municode -Wl,--undefined=${entry})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  if(P_OUTPUT_DIR)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${P_OUTPUT_DIR})
  endif()
endfunction()
