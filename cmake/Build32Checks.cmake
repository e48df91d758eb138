# The 32-bit tree runs nothing under Wine (these machines run no 32-bit code):
# its tests check that what it built is 32-bit Windows code with the expected
# entry points.
enable_testing()
find_program(MINGW_OBJDUMP ${MINGW_TRIPLE}-objdump REQUIRED)

function(corvane_check_pe32 name file)
  cmake_parse_arguments(C "" "" "EXPORTS" ${ARGN})
  set(script "${MINGW_OBJDUMP} -p '${file}' > '${CMAKE_BINARY_DIR}/${name}.objdump' && grep -q 'file format pei-i386' '${CMAKE_BINARY_DIR}/${name}.objdump'")
  foreach(e ${C_EXPORTS})
    string(APPEND script " && grep -Eq '\\] ${e}$' '${CMAKE_BINARY_DIR}/${name}.objdump'")
  endforeach()
  add_test(NAME ${name} COMMAND sh -c "${script}")
endfunction()

function(corvane_check_lib32 name file)
  add_test(NAME ${name} COMMAND sh -c "${MINGW_OBJDUMP} -f '${file}' | grep -q 'file format pe-i386' && ! ${MINGW_OBJDUMP} -f '${file}' | grep -q 'x86-64'")
endfunction()

corvane_check_pe32(build32.nvapi_dll ${CORVANE_BIN_DIR}/nvapi.dll
  EXPORTS nvapi_QueryInterface NvSim_Configure)
corvane_check_lib32(build32.gpuaccess_lib $<TARGET_FILE:gpuaccess>)
