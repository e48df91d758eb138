// Copies of Kestrel.exe and its skin folder: one to change a companion
// program in, one whose skin asks for the full 1920-pixel window.
#pragma once

#include <string>

namespace testsupport {

// A copy of the program and its skin folder, to change what lies in it.
std::wstring KestrelCopy(const std::wstring& folderName);
// The copy's Kestrel.exe (made once per test program, in the artefact folder).
std::wstring KestrelAt1920(const std::wstring& folderName);

}  // namespace testsupport
