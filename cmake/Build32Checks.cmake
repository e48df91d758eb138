# The 32-bit tree runs nothing under Wine (these machines run no 32-bit code):
# its tests check that what it built is 32-bit Windows code with the expected
# entry points.
enable_testing()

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

# Vellum, the 32-bit product: a Windows GUI program that reaches the panel
# through HID and SetupAPI, loads the driver at run time by its 32-bit name
# (never imports it, never asks for the 64-bit one), and whose manifest runs
# it with its caller's rights.
find_program(MINGW_STRINGS ${MINGW_TRIPLE}-strings REQUIRED)
set(vellum_exe ${CORVANE_UI_DIR}/Vellum.exe)
set(vellum_dump ${CMAKE_BINARY_DIR}/build32.vellum_exe.objdump)
add_test(NAME build32.vellum_exe COMMAND sh -c "\
${MINGW_OBJDUMP} -p '${vellum_exe}' > '${vellum_dump}' && \
grep -q 'file format pei-i386' '${vellum_dump}' && \
grep -Eq '^Subsystem[[:space:]]+00000002' '${vellum_dump}' && \
grep -Eqi 'DLL Name: hid.dll' '${vellum_dump}' && \
grep -Eqi 'DLL Name: setupapi.dll' '${vellum_dump}' && \
grep -Eqi 'DLL Name: shell32.dll' '${vellum_dump}' && \
grep -Eq '[[:space:]]HidD_GetAttributes$' '${vellum_dump}' && \
grep -Eq '[[:space:]]SetupDiGetClassDevsW$' '${vellum_dump}' && \
grep -Eq '[[:space:]]Shell_NotifyIconW$' '${vellum_dump}' && \
! grep -Eqi 'DLL Name: nvapi' '${vellum_dump}' && \
${MINGW_STRINGS} -a -el '${vellum_exe}' | grep -qx 'nvapi.dll' && \
! ${MINGW_STRINGS} -a -el '${vellum_exe}' | grep -qi 'nvapi64' && \
${MINGW_STRINGS} -a '${vellum_exe}' | grep -q 'level=\"asInvoker\"' && \
${MINGW_STRINGS} -a '${vellum_exe}' | grep -q 'processorArchitecture=\"x86\"'")
