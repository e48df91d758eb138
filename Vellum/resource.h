// Resource ids of Vellum.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_VELLUM_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_VELLUM_TEXT 1000
#ifndef IDC_STATIC
// Guarded so that an id already defined by an earlier header is kept rather than redefined.
#define IDC_STATIC (-1)
#endif
#define IDM_ABOUTBOX 0x0010
