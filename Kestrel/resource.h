// Resource ids of the main program.
#pragma once

// Numeric ids by which the code finds its dialog templates, strings and main frame resources.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_KESTREL_DIALOG 102
#define IDR_MAINFRAME 128
#define IDD_OVERCLOCK_PAGE 132
#define IDD_FAN_PAGE 135
#define IDD_LED_PAGE 137
#define IDD_STATUS_PAGE 139
#define IDD_SETTING_PAGE 141
#define IDD_INFO_PAGE 147
#define IDC_ABOUT_VERSION 1001
