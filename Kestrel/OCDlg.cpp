#include "Kestrel/OCDlg.h"

#include "Kestrel/resource.h"
#include "gpuaccess/Clocks.h"
#include "progwide/ProgramValues.h"

OCDlg::OCDlg(CWnd* parent) : CPageDlg(IDD_OVERCLOCK_PAGE, parent) {}

OCDlg::~OCDlg() = default;

void OCDlg::RefreshOverclockPage() {}

void OCDlg::ApplyTooltipSettings() {}

// Until the page's sliders exist, a reset means clock offsets of 0 on the
// selected card (graphics, then memory); the page's own apply replaces this.
void OCDlg::ResetOverclock() { m_resetPending = true; }

void OCDlg::ApplyOverclock() {
    if (!m_resetPending) return;
    m_resetPending = false;
    SetPstates20NvAPI(SelectedGpu, 0, 0, 0);
    SetPstates20NvAPI(SelectedGpu, 4, 0, 0);
}
