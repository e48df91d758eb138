/*
 * Starts Vellum: parses the command line, handles the autostart install and uninstall switches,
 * keeps a single instance through a named mutex, and runs the hidden dialog modally.
 * InstallAutostart and UninstallAutostart write or delete the Run value and register or remove the
 * logon task together. InitInstance returns FALSE on every path, so the application ends once the
 * dialog's modal loop returns.
 */
#include "Vellum/Cq7r_App.h"

#include <windows.h>
#include <commctrl.h>

#include <cwchar>

#include "Vellum/Cq7r_Dlg.h"
#include "Vellum/TrayIconGuid.h"
#include "Vellum/VellumSwitches.h"
#include "Vellum/VellumValues.h"
#include "classlayer/CNamedMutex.h"
#include "gpuaccess/NvApiFrame.h"
#include "gpuaccess/SystemUtils.h"

namespace {

constexpr wchar_t kRunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The product is a 32-bit program, which loads the driver's 32-bit library by
// this name; the test build of the same sources loads it by this name too.
constexpr wchar_t kDriverLibraryName[] = L"nvapi.dll";

// Owned until the process ends.
CNamedMutex g_instanceMutex;

// Opens the 32-bit view of the current user's Run key.
bool OpenRunKey(HKEY* key) {
    return RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, key) == ERROR_SUCCESS;
}

}  // namespace

bool InstallAutostart() {
    HKEY run = nullptr;
    if (!OpenRunKey(&run)) return false;
    wchar_t path[MAX_PATH] = L"";
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // GetModuleFileNameW returns MAX_PATH when it cut the path; the last character is then forced
    // to a terminator.
    if (n >= MAX_PATH) path[MAX_PATH - 1] = L'\0';
    wchar_t data[MAX_PATH + 8];
    // The path is quoted so that spaces in it survive, and " /A" follows it.
    swprintf(data, MAX_PATH + 8, L"\"%ls\" /A", path);
    // The size is in bytes and includes the terminating null. Neither this write nor the task
    // registration is checked, so true only means the key was opened.
    RegSetValueExW(run, kVellumTitle, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                   static_cast<DWORD>((wcslen(data) + 1) * sizeof(wchar_t)));
    RegisterLogonTask(kVellumTitle, path, L"/A", 0);
    RegCloseKey(run);
    return true;
}

bool UninstallAutostart() {
    HKEY run = nullptr;
    if (!OpenRunKey(&run)) return false;
    RegDeleteValueW(run, kVellumTitle);
    RegisterLogonTask(kVellumTitle, L"", L"", 1);
    RegCloseKey(run);
    return true;
}

Cq7r_App::Cq7r_App() : CWinApp(nullptr) {}

BOOL Cq7r_App::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof controls, 0xFF};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();

    VellumSwitches switches = ParseVellumSwitches(m_lpCmdLine);
    StartedAtLogon = switches.startedAtLogon ? 1 : 0;
    SelectedGpu = switches.selectedGpu;
    if (switches.install) {
        InstallAutostart();
        return FALSE;
    }
    if (switches.uninstall) {
        UninstallAutostart();
        return FALSE;
    }

    // The mutex carries the title as its name, so a second copy of the program finds it already
    // there.
    g_instanceMutex.Create(kVellumTitle, true);
    if (g_instanceMutex.AlreadyExisted()) {
        if (!StartedAtLogon) {
            // "#32770" is the dialog window class; a second start by hand brings the running
            // window forward, while a logon start just exits.
            HWND running = FindWindowW(L"#32770", kVellumTitle);
            if (running) {
                ShowWindow(running, SW_RESTORE);
                SetForegroundWindow(running);
            }
        }
        return FALSE;
    }

    UseDriverLibrary(kDriverLibraryName);
    ArmDebugModeWarning(0);  // a reader of the driver only: no debug-mode box
    TrayIconGuid = DeriveTrayIconGuid();
    Cq7r_Dlg dialog;
    // Points at the stack dialog only while it runs and is cleared before the dialog goes out of
    // scope.
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
