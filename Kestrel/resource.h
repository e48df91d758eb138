// Resource ids of the main program.
#pragma once

#define IDD_KESTREL_DIALOG 102
#define IDC_CARD_LIST 1000
