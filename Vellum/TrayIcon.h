// The notification-area icon, addressed by TrayIconGuid.
#pragma once

// NIM_MODIFY with only the GUID and the standard tip, after the icon was
// added or a balloon was shown.
void ModifyTrayTip();
