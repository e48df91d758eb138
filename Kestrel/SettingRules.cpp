/*
 * Holds the settings page's mappings between stored values and what its controls show, with no
 * window access. Each function clamps its input so the result can be stored or shown directly.
 * WarningBoxesFor and WarnMsgFor are inverses for 0..3; for example,
 * WarnMsgFor(WarningBoxesFor(2)) is 2.
 */
#include "Kestrel/SettingRules.h"

#include <cwchar>

int PollIntervalFromText(const wchar_t* text) {
    long long v = text ? wcstoll(text, nullptr, 10) : 0;
    // Text that is not a number parses to 0 and so becomes 1. A null pointer also gives 1, and
    // "-5" or "150" gives 99.
    if (v == 0) return 1;
    if (v > 0 && v < 100) return static_cast<int>(v);
    return 99;
}

WarningBoxes WarningBoxesFor(long warnMsg) {
    switch (warnMsg) {
    case 1:
        return {true, false, true, true};
    case 2:
        return {true, true, false, true};
    case 3:
        return {true, true, true, true};
    default:
        return {false, false, false, false};
    }
}

WarningBoxes WarningBoxesAfterClick(int id, WarningBoxes boxes) {
    if (id == 12370) {
        // Switching warnings off offers both sub-boxes ticked; on again hides them.
        boxes.subVisible = boxes.main;
        if (boxes.main) boxes.stoppedFan = boxes.highTemperature = true;
    }
    // A switch left on with neither sub-box ticked reverts to off, and the sub-boxes are hidden.
    if (boxes.main && !boxes.stoppedFan && !boxes.highTemperature) {
        boxes.main = false;
        boxes.subVisible = false;
    }
    return boxes;
}

int WarnMsgFor(const WarningBoxes& b) {
    if (!b.main) return 0;
    if (b.stoppedFan && b.highTemperature) return 3;
    if (b.stoppedFan) return 2;
    if (b.highTemperature) return 1;
    return 0;
}

int ScreenSizePosition(int shrink) {
    for (int i = 0; i < kScreenSizeCount; ++i) {
        if (kScreenSizes[i] == shrink) return i;
    }
    return kScreenSizeCount - 1;
}

int FontSizePosition(int fontOffset) {
    // Offsets outside 0..8 become 8, and anything above kLastFontPosition is capped. So 5 gives 3
    // and −1 gives 3.
    int position = fontOffset >= 0 && fontOffset <= 8 ? fontOffset : 8;
    return position > kLastFontPosition ? kLastFontPosition : position;
}

int ScreenSizeForPosition(int position) {
    if (position < 0) position = 0;
    if (position >= kScreenSizeCount) position = kScreenSizeCount - 1;
    return kScreenSizes[position];
}

int FontOffsetForPosition(int position) {
    if (position < 0) return 0;
    return position > kLastFontPosition ? kLastFontPosition : position;
}
