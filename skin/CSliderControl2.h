// Skinned trackbar: a circular thumb and a two-colour channel outline over
// the dialog's background, drawn by the program through custom draw.
#pragma once

#include "classlayer/CSliderCtrl.h"
#include "classlayer/CDC.h"
#include "classlayer/CGdiObject.h"

#include <windows.h>

#include <memory>

// The thumb as a square with the thumb's width as side and the same centre.
RECT SliderThumbSquare(const RECT& thumb);
// The channel outline from the custom-draw rectangle of the channel; a
// vertical channel is widened by one pixel on each side.
RECT SliderChannelRect(const RECT& customDraw);
// The thumb's length across the channel at the UI scale (21 design pixels).
int SliderThumbLength(double scale);

// Left edge of the position part of the channel. An empty range (maximum
// not above minimum) puts it at the left edge, as the thumb sits there.
int SliderPositionLeft(const RECT& channel, int position, int minimum, int maximum);

class CSliderControl2 : public CSliderCtrl {
public:
    CSliderControl2() = default;
    ~CSliderControl2() override;

    BOOL CreateFromSkin(DWORD extraStyle, CWnd* parent, UINT id, const wchar_t* skinFile, const wchar_t* section,
                        const wchar_t* key, double scale, COLORREF thumbColor, COLORREF selectedThumbColor,
                        COLORREF positionColor, COLORREF channelColor, int minimum, int maximum, int position);
    // The slider's rectangle: a missing key gives (0, 0, 1, 1) scaled.
    static RECT ReadSkinRect(const wchar_t* section, const wchar_t* key, const wchar_t* skinFile, double scale);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;
    void OnCustomDraw(NMHDR* header, LRESULT* result) override;
    void DrawThumb(const NMCUSTOMDRAW& draw);
    void DrawChannel(const NMCUSTOMDRAW& draw);

private:
    // What the channel shows; the slider repaints when any of it changes,
    // never from inside its own painting (that would starve the timers).
    struct Shown {
        int position;
        int minimum;
        int maximum;
        BOOL enabled;
        bool operator==(const Shown& o) const {
            return position == o.position && minimum == o.minimum && maximum == o.maximum && enabled == o.enabled;
        }
    };
    Shown CurrentlyShown() const;
    void RedrawWhenChanged();
    void TakeSnapshot();
    void DropSnapshot();

    // The dialog's background under the slider, client-sized; taken at the
    // first channel drawing and held until the slider is destroyed.
    std::unique_ptr<CMemoryDC> m_snapshot;
    COLORREF m_thumbColor = 0;
    COLORREF m_selectedThumbColor = 0;
    COLORREF m_positionColor = 0xFAFFFF;
    COLORREF m_channelColor = 0xFAC000;
    Shown m_shown{0, 0, 0, TRUE};
};
