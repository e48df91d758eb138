// The program entry of every program built on the layer: it runs the one
// registered application object.
#include "classlayer/CWinApp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int cmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    app->m_hInstance = instance;
    app->m_lpCmdLine = commandLine ? commandLine : const_cast<LPWSTR>(SkipProgramName(nullptr));
    app->m_nCmdShow = cmdShow;
    int code = app->InitInstance() ? app->Run() : app->ExitInstance();
    return ProgramExitCode(code);
}
