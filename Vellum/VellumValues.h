// Vellum's program-wide values. The UI thread writes them (the command line at
// start, the menu later); the panel report reads them on the same thread.
#pragma once

#include <windows.h>

extern int SelectedGpu;       // the card on the panel, from "/G2" to "/G20"
extern int StartedAtLogon;    // "/A" was given
extern int GpuCount;          // cards found by InitializeNvAPI
extern GUID TrayIconGuid;     // the notification-area icon's identity
extern int PanelPage;         // the page the next report asks the panel for
extern int ShowCurrentClocks; // 0 base clocks ("Base"), 1 current ("Current")
extern int GpuChanged;        // a card was chosen; the next tick reads its facts

// The built-in base of TrayIconGuid, combined with the program's path.
extern const GUID kTrayIconBaseGuid;

constexpr wchar_t kVellumTitle[] = L"Vellum";
