/*
 * Builds the tray popup menu from the program-wide values, and turns a chosen item id back into
 * changes of those values. It returns only what the window itself must do.
 */
#include "Vellum/TrayMenu.h"

#include "Vellum/PanelReport.h"
#include "Vellum/VellumValues.h"

namespace {

constexpr int kCardNameLength = 64;

UINT Checked(bool on) { return on ? MF_CHECKED : MF_UNCHECKED; }

}  // namespace

HMENU BuildTrayMenu(int gpuCount, void (*cardName)(int gpu, wchar_t* text)) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return nullptr;
    if (gpuCount > 1) {
        HMENU cards = CreatePopupMenu();
        // If the card submenu cannot be created, the GPU entry is left out and the rest of the
        // menu is still built.
        for (int gpu = 0; cards && gpu < gpuCount; ++gpu) {
            // Zeroed and one longer than kCardNameLength, so the name stays empty when no cardName
            // is given.
            wchar_t name[kCardNameLength + 1] = L"";
            if (cardName) cardName(gpu, name);
            AppendMenuW(cards, MF_STRING | Checked(gpu == SelectedGpu), kMenuFirstGpu + gpu, name);
        }
        // Appended as a popup, so it is destroyed along with the menu the caller owns.
        if (cards) AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(cards), L"GPU");
    }
    AppendMenuW(menu, MF_STRING, kMenuClock, L"Clock");
    AppendMenuW(menu, MF_STRING, kMenuInformation, L"Information");
    HMENU status = CreatePopupMenu();
    if (status) {
        AppendMenuW(status, MF_STRING | Checked(ShowCurrentClocks == 0), kMenuStatusBase, L"Base");
        AppendMenuW(status, MF_STRING | Checked(ShowCurrentClocks == 1), kMenuStatusCurrent, L"Current");
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(status), L"Status");
    }
    AppendMenuW(menu, MF_STRING, kMenuUsage, L"Usage");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kMenuAbout, L"About Vellum...");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kMenuQuit, L"Quit");
    return menu;
}

TrayMenuAction ApplyTrayMenuCommand(UINT id, int gpuCount) {
    switch (id) {
    case kMenuClock: PanelPage = kPageClocks; return TrayMenuAction::None;
    case kMenuInformation: PanelPage = kPageInformation; return TrayMenuAction::None;
    case kMenuStatusBase:
        PanelPage = kPageStatus;
        ShowCurrentClocks = 0;
        return TrayMenuAction::None;
    case kMenuStatusCurrent:
        PanelPage = kPageStatus;
        ShowCurrentClocks = 1;
        return TrayMenuAction::None;
    case kMenuUsage: PanelPage = kPageUsage; return TrayMenuAction::None;
    case kMenuAbout: return TrayMenuAction::ShowAbout;
    case kMenuQuit: return TrayMenuAction::Quit;
    default: break;
    }
    // Card ids run from kMenuFirstGpu up to, but not including, kMenuFirstGpu + gpuCount. With 4
    // cards, 113 selects card 2 and 115 does nothing; a gpuCount of 0 or less accepts no card id.
    if (id >= kMenuFirstGpu && id < kMenuFirstGpu + static_cast<UINT>(gpuCount > 0 ? gpuCount : 0)) {
        SelectedGpu = static_cast<int>(id - kMenuFirstGpu);
        PanelPage = kPageClocks;
        GpuChanged = 1;
    }
    return TrayMenuAction::None;
}
