// Copies of Kestrel.exe and its skin folder under the artefact folder: to
// change a companion program beside it, or to give it a skin size of its own.
#pragma once

#include <string>

namespace testsupport {

// A copy of the program and its skin folder; the copy's Kestrel.exe.
std::wstring KestrelCopy(const std::wstring& folderName);
// A copy whose skin asks for the window width `shrink` (the full 1920 by default).
std::wstring KestrelAt(const std::wstring& folderName, int shrink = 1920);

}  // namespace testsupport
