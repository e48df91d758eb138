# Helpers shared by the programs' CMake files.

# corvane_add_program(<name> LEVEL requireAdministrator|asInvoker [DPI_AWARE] [INSTALL] SOURCES ... LIBS ... [OUTPUT_DIR dir])
# A Windows GUI program (wWinMain) with its application manifest: the
# execution level it asks for, Windows Vista to 10 declared as supported, and
# common controls 6; DPI_AWARE declares that the program is not to be scaled.
# INSTALL makes it part of the installed suite, in the place the build gives
# it: the skin folder UI\ when built there, else beside Kestrel.exe.
function(corvane_add_program name)
  cmake_parse_arguments(P "DPI_AWARE;INSTALL" "OUTPUT_DIR;LEVEL" "SOURCES;LIBS" ${ARGN})
  if(NOT P_LEVEL)
    message(FATAL_ERROR "corvane_add_program(${name}): LEVEL is required")
  endif()
  set(MANIFEST_NAME ${name})
  set(MANIFEST_LEVEL ${P_LEVEL})
  set(MANIFEST_DPI_AWARE "")
  if(P_DPI_AWARE)
    set(MANIFEST_DPI_AWARE "<application xmlns=\"urn:schemas-microsoft-com:asm.v3\"><windowsSettings><dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware></windowsSettings></application>")
  endif()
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
  if(P_INSTALL)
    set(destination .)
    if(P_OUTPUT_DIR)
      file(RELATIVE_PATH destination ${CORVANE_BIN_DIR} ${P_OUTPUT_DIR})
    endif()
    install(TARGETS ${name} RUNTIME DESTINATION ${destination})
  endif()
endfunction()
