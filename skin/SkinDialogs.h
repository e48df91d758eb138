// Templates of the toolkit's own dialogs (SkinDialogs.rc, built into every
// program that links the toolkit).
#pragma once

#define IDD_WARNING_BOX 145
#define IDD_WAIT_BOX 149
#define IDC_WARNING_TEXT 1003
