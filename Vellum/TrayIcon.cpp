/*
 * Sends shell icon calls through NotifyTray, which passes each record to the registered observer
 * after Shell_NotifyIconW, whatever it returned. ModifyTrayTip sends only the GUID and the
 * standard-tip flags.
 */
#include "Vellum/TrayIcon.h"

#include <atomic>

#include "Vellum/VellumValues.h"

namespace {
std::atomic<TrayNotifyObserver> g_observer{nullptr};
}  // namespace

void SetTrayNotifyObserver(TrayNotifyObserver observer) { g_observer.store(observer); }

BOOL NotifyTray(DWORD message, NOTIFYICONDATAW& data) {
    BOOL done = Shell_NotifyIconW(message, &data);
    if (TrayNotifyObserver observer = g_observer.load()) observer(message, data);
    return done;
}

void ModifyTrayTip() {
    NOTIFYICONDATAW tip{};
    tip.cbSize = sizeof tip;
    tip.uFlags = NIF_GUID | NIF_SHOWTIP;
    tip.guidItem = TrayIconGuid;
    NotifyTray(NIM_MODIFY, tip);
}
