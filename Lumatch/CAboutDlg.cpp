/*
 * Builds the About box from the IDD_ABOUTBOX template alone.
 */
#include "Lumatch/CAboutDlg.h"

#include "Lumatch/resource.h"

CAboutDlg::CAboutDlg() : CDialogEx(IDD_ABOUTBOX) {}
