// Messages between vireo's windows and its scan worker.
#pragma once

#include <windows.h>

// Posted by the result window when it goes.
constexpr UINT WM_RESULT_CLOSED = WM_USER + 120;
// Posted by the scan worker to the progress dialog when a scan ended that no
// result window can show.
constexpr UINT WM_SCAN_NO_RESULT_WINDOW = WM_USER + 121;
