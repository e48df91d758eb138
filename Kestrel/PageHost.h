// What the pages ask of the main window. The main window implements it and
// hands itself to every page before the pages are created.
#pragma once

#include <windows.h>

class PageHost {
public:
    // Where jobs post WM_WAITBOXSTATUS and WM_BUSYCOUNT.
    virtual HWND HostWindow() const = 0;
    // The card the pages show and drive (SelectedGpu) and how many there are.
    virtual int SelectedCard() const = 0;
    virtual int CardCount() const = 0;
    // The selected card's active profile, 1 to 6.
    virtual int ActiveProfileNumber() const = 0;
    // Stores the selected card's live values as the profile.
    virtual void SaveProfile(int profile) = 0;
    // Switches the tool tips of the main window and the pages as "ToolTips" says.
    virtual void ApplyTooltipSettings() = 0;
    // The photo of the active profile: chosen by the user, or the default.
    virtual void ChoosePhotoFile() = 0;
    virtual void ResetPhoto() = 0;
    // Lets the user choose what tile `tile` (0 to 7) shows.
    virtual void ChooseTileQuantity(int tile) = 0;
    // Draws the tiles again, after the temperature unit changed.
    virtual void RedrawTiles() = 0;

protected:
    ~PageHost() = default;
};
