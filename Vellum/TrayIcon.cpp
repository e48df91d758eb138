#include "Vellum/TrayIcon.h"

#include <windows.h>
#include <shellapi.h>

#include "Vellum/VellumValues.h"

void ModifyTrayTip() {
    NOTIFYICONDATAW tip{};
    tip.cbSize = sizeof tip;
    tip.uFlags = NIF_GUID | NIF_SHOWTIP;
    tip.guidItem = TrayIconGuid;
    Shell_NotifyIconW(NIM_MODIFY, &tip);
}
