#include "Kestrel/InfoDlg.h"

#include "Kestrel/resource.h"

InfoDlg::InfoDlg(CWnd* parent) : CPageDlg(IDD_INFO_PAGE, parent) {}

InfoDlg::~InfoDlg() = default;

void InfoDlg::RefreshInfoPage() {}
