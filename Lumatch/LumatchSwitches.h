// The flashing tool's command line: "/G%d" (card n-1, the last found wins),
// "/F" (force), "/F1" and "/F2" (the image when the controller names none;
// both contain "/F" and so force too).
#pragma once

struct LumatchSwitches {
    int selectedGpu = 0;
    int forceUpgrade = 0;
    int forcedImage = 0;
};

LumatchSwitches ParseLumatchSwitches(const wchar_t* commandLine);
