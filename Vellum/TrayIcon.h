// The notification-area icon, addressed by TrayIconGuid.
#pragma once

#include <windows.h>
#include <shellapi.h>

// NIM_MODIFY with only the GUID and the standard tip, after the icon was
// added or a balloon was shown.
void ModifyTrayTip();

// The worker's changes of the icon go to the shell through here; a test may
// watch each record as the shell gets it.
using TrayNotifyObserver = void (*)(DWORD message, const NOTIFYICONDATAW& data);
void SetTrayNotifyObserver(TrayNotifyObserver observer);
BOOL NotifyTray(DWORD message, NOTIFYICONDATAW& data);
