// Resource ids of vireo.
#pragma once

// Dialog, string and frame ids sit below 1000; control ids start at 1000.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_VIREO_DIALOG 102
#define IDR_MAINFRAME 128
#define IDD_RESULT 129

#define IDC_PROGRESS 1000
#define IDC_STOP 1001
#define IDC_CHART 1002
#define IDC_CHECK_A 1003
#define IDC_CHECK_B 1004
#define IDC_RESULT_TEXT 1005
#define IDC_SLIDER 1006
#define IDC_LABEL_A 1007
#define IDC_LABEL_B 1008
#define IDC_LABEL_C 1009

#define IDM_ABOUTBOX 0x0010
