// The skin folder beside the program and what its skin file says about the
// main window.
#pragma once

#include <string>

#include "progwide/ProgramValues.h"

struct MainWindowSkinPlacement {
    std::wstring backgroundImage;  // full path of [DIALOG] "Info"
    int margin = 0;
    int shrink = 0;
    int fontOffset = 0;
};

// Sets UiFolder ("%sUI\\" of the program's folder), SkinFilePath and TextFilePath.
void BuildProgramPaths();
// Forms the three paths from a program folder that ends with a backslash;
// false (and all three empty) when a path would not fit.
bool FormProgramPaths(const wchar_t* programFolder);
MainWindowSkinPlacement ReadMainWindowSkinPlacement();

// `name` in the skin folder; false (and `out` empty) when it would not fit.
bool JoinUiPath(wchar_t (&out)[kPathLength], const wchar_t* name);
