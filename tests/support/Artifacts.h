// Where tests keep what a person may want to look at afterwards (screenshots).
#pragma once

#include <string>

namespace testsupport {

// The build tree's artefact folder (Windows path), created on demand.
std::wstring ArtifactPath(const std::wstring& fileName);
// The folder of the running test program, with a trailing backslash.
std::wstring ProgramFolder();

}  // namespace testsupport
