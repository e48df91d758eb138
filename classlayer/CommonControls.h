// The trackbar and progress classes must be registered before first use.
#pragma once

#include <windows.h>
#include <commctrl.h>

inline void EnsureCommonControls() {
    static const bool registered = [] {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
        return ::InitCommonControlsEx(&init) != FALSE;
    }();
    (void)registered;
}
