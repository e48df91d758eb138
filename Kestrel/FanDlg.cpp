#include "Kestrel/FanDlg.h"

#include "Kestrel/resource.h"

FanDlg::FanDlg(CWnd* parent) : CCDlg(IDD_FAN_PAGE, parent) {}

FanDlg::~FanDlg() = default;

void FanDlg::RefreshFanPage() {}

void FanDlg::SelectFanMode(int id) {}

void FanDlg::StoreDefaultFanCurve(int fan) {}

void FanDlg::ApplyFanSettings() {}
