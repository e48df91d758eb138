#include "Kestrel/StatusDlg.h"

#include "Kestrel/resource.h"

StatusDlg::StatusDlg(CWnd* parent) : CPageDlg(IDD_STATUS_PAGE, parent) {}

StatusDlg::~StatusDlg() = default;

void StatusDlg::UpdateStatusRanges() {}

void StatusDlg::UpdateStatusTexts() {}
