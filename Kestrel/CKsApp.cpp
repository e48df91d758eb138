/*
 * Starts the main program. The command line sets the program-wide flags and the selected card. The
 * install and uninstall switches are handled and the program ends; otherwise the single-instance
 * mutex is taken and the main window runs modally. A second instance ends quietly when started at
 * logon, closes the first one when a restart is asked, runs beside it when no window is found yet,
 * or brings it forward and ends. InitInstance returns FALSE on every path.
 */
#include "Kestrel/CKsApp.h"

#include <windows.h>
#include <commctrl.h>

#include <cwchar>

#include "Kestrel/Autostart.h"
#include "Kestrel/CKsDlg.h"
#include "Kestrel/KestrelMessages.h"
#include "Kestrel/KestrelSwitches.h"
#include "Kestrel/ProgramPaths.h"
#include "classlayer/CNamedMutex.h"
#include "gpuaccess/SettingsStore.h"
#include "gpuaccess/SystemUtils.h"
#include "progwide/ProgramValues.h"
#include "skin/SkinDialogs.h"
#include "skin/SkinImages.h"
#include "skin/WaitBoxDlg.h"

// 0 or 1, set by InitInstance from the switches before anything reads them.
int StartedAtLogon = 0;
int RestartRequested = 0;

namespace {

constexpr wchar_t kRunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// A restart sends at most 10 close requests 1 s apart, about 10 s in all, and then goes on whether
// or not the first instance has closed.
constexpr int kRestartAttempts = 10;
constexpr DWORD kRestartWaitMs = 1000;
// The mutex stays owned until the process ends.
CNamedMutex g_instanceMutex;

void DeleteOldRunValue() {
    HKEY run = nullptr;
    // A missing key or value changes nothing.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_ALL_ACCESS, &run) != ERROR_SUCCESS) return;
    RegDeleteValueW(run, ProductKeyName);
    RegCloseKey(run);
}

// The running instance's main window: a dialog of class "#32770" titled ProductTitle.
HWND FindRunningInstance() { return CWnd::FindWindowHandle(L"#32770", ProductTitle); }

}  // namespace

CKsApp::CKsApp() : CWinApp(nullptr) {}

CKsApp::~CKsApp() = default;

bool CKsApp::HandleInstallSwitches(bool install) {
    // The Run value named ProductKeyName is deleted before the logon task is set or removed.
    DeleteOldRunValue();
    return InstallAutostartFromSwitch(install, RegisterLogonTask);
}

bool CKsApp::TakeSingleInstance() {
    // Created owned; AlreadyExisted tells whether another instance made the mutex first.
    g_instanceMutex.Create(ProductKeyName, true);
    if (!g_instanceMutex.AlreadyExisted()) return true;
    if (StartedAtLogon) return false;
    HWND running = FindRunningInstance();
    if (RestartRequested) {
        for (int attempt = 0; attempt < kRestartAttempts && running; ++attempt) {
            PostMessageW(running, WM_CLOSE, 0, 0);
            Sleep(kRestartWaitMs);
            running = FindRunningInstance();
        }
        return true;
    }
    if (!running) return true;  // the first one is still starting: run beside it
    // The other instance is asked to show itself and is brought forward; this one ends.
    PostMessageW(running, WM_TRAYNOTIFY, 0, kTrayShowWindow);
    SetForegroundWindow(running);
    return false;
}

void CKsApp::RunMainWindow() {
    GdiplusSession gdiplus;
    BuildProgramPaths();
    CKsDlg* mainWindow = new CKsDlg(nullptr);
    MainWindowSkinPlacement skin = ReadMainWindowSkinPlacement();
    // Made before the main window is the application's: it has no owner.
    WaitBoxDlg* waitBox = new WaitBoxDlg(nullptr);
    waitBox->Create(IDD_WAIT_BOX);
    mainWindow->SetWaitBoxWindow(waitBox->m_hWnd);
    mainWindow->SetupSkin(ProductTitle, skin.backgroundImage.c_str(), SkinSetupRect{0, 0, 1920, 1080}, skin.margin,
                          skin.shrink, skin.fontOffset, 0, 0);
    m_pMainWnd = mainWindow;
    // DoModal blocks until the main window closes; m_pMainWnd names it only meanwhile.
    mainWindow->DoModal();
    m_pMainWnd = nullptr;
    // The wait box is deleted first, while the main window object still exists.
    delete waitBox;
    delete mainWindow;
}

BOOL CKsApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof controls, 0xFF};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();

    KestrelSwitches switches = ParseKestrelSwitches(m_lpCmdLine);
    StartedAtLogon = switches.startedAtLogon ? 1 : 0;
    RestartRequested = switches.restartRequested ? 1 : 0;
    SelectedGpu = switches.selectedGpu;

    // The installation switches come before the mutex: they work beside a
    // running instance too.
    if (switches.install || switches.uninstall) {
        HandleInstallSwitches(switches.install);
        return FALSE;
    }
    if (!TakeSingleInstance()) return FALSE;
    UnregisterApplicationRestart();
    RunMainWindow();
    return FALSE;
}
