// Resource ids of the flashing tool.
#pragma once

#define IDR_MAINFRAME 128
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_LUMATCH_DIALOG 102
#define IDM_ABOUTBOX 0x0010
#define IDC_ABOUT_TEXT 1000
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
