/*
 * Starts the app's single scanning session. InitInstance registers common controls, reads the card
 * switch into SelectedGpu and takes a named mutex, so a second instance stops before doing
 * anything. It then tells the parent tools that a scan is starting, runs the progress dialog
 * modally and brings the tools back afterwards. It returns FALSE in every case, so no message loop
 * follows.
 */
#include "vireo/CVireoApp.h"

#include <windows.h>
#include <commctrl.h>

#include "classlayer/CNamedMutex.h"
#include "gpuaccess/CommandLine.h"
#include "vireo/CVireoDlg.h"
#include "vireo/ParentTools.h"
#include "vireo/ScanControl.h"

namespace {

constexpr int kHighestCardNumber = 99;

// Owned until the process ends.
CNamedMutex g_instanceMutex;

}  // namespace

int ParseVireoCardSwitch(const wchar_t* commandLine) {
    wchar_t copy[kCommandLineCopyLength + 1];
    UpperCaseCommandLineCopy(commandLine, copy);
    return ParseCardSwitchLastFound(copy, kHighestCardNumber);
}

CVireoApp::CVireoApp() : CWinApp(L"vireo") {}

BOOL CVireoApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();

    // With an empty or missing command line the card is 0.
    SelectedGpu = (m_lpCmdLine && m_lpCmdLine[0]) ? ParseVireoCardSwitch(m_lpCmdLine) : 0;
    g_instanceMutex.Create(L"Vireo", true);
    if (g_instanceMutex.AlreadyExisted()) return FALSE;

    ParentToolWindows tools = FindParentTools();
    SendScanStarting(tools);

    {
        CVireoDlg dialog;
        // The main window points at the dialog only while it runs; the result window posts
        // WM_RESULT_CLOSED through AfxGetMainWnd.
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }
    BringParentToolsBack(tools);
    return FALSE;
}
