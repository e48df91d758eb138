/*
 * Runs the flashing tool once per session: the command-line switches go into the program-wide
 * values, a named mutex keeps a second copy from starting, and the main dialog runs modally until
 * it is closed.
 */
#include "Lumatch/CLumatchApp.h"

#include <windows.h>
#include <commctrl.h>

#include "Lumatch/CLumatchDlg.h"
#include "Lumatch/LumatchSwitches.h"
#include "Lumatch/LumatchValues.h"
#include "classlayer/CNamedMutex.h"

namespace {
// Owned until the process ends.
CNamedMutex g_instanceMutex;
}  // namespace

CLumatchApp::CLumatchApp() : CWinApp(nullptr) {}

BOOL CLumatchApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();

    LumatchSwitches switches = ParseLumatchSwitches(m_lpCmdLine);
    SelectedGpu = switches.selectedGpu;
    ForceUpgrade = switches.forceUpgrade;
    ForcedImage = switches.forcedImage;

    g_instanceMutex.Create(L"Lumatch", true);
    // A second copy only restores and raises the running tool's dialog, found by the standard
    // dialog class and the shared title, then ends without showing its own.
    if (g_instanceMutex.AlreadyExisted()) {
        HWND running = CWnd::FindWindowHandle(L"#32770", kLumatchTitle);
        if (running) {
            ShowWindow(running, SW_RESTORE);
            SetForegroundWindow(running);
        }
        return FALSE;
    }

    CLumatchDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
