// The lighting page's colour editor: the colour wheel, its picker and the
// RGB sliders. LedDlg's colour-editor members live in LedColorEditor.cpp;
// the wheel's maths and the threshold rule are free functions here.
//
// The wheel is drawn by the skin in the mapping these functions compute:
// red to the right of the centre, hue rising counter-clockwise, full
// saturation on the rim and white in the centre. Colour words are
// 0xWWBBGGRR.
#pragma once

#include <windows.h>

// The wheel of a w x h picker: its centre ((w - 1) / 2, (h - 1) / 2) and the
// radius, the smaller of the two. A picker under 3 pixels has radius 0 and
// picks nothing.
struct ColorWheel {
    POINT centre;
    int radius;
};
ColorWheel WheelOf(int width, int height);

// Whether pixel (x, y) of the picker lies on the disc (the last row and
// column never do).
bool WheelPixelInside(const ColorWheel& wheel, int width, int height, int x, int y);
// The picker's window region: the disc, built row by row (null for a picker
// without a disc). The caller owns it.
HRGN CreateWheelRegion(int width, int height);

// The colour at `point`: hue from the angle around `centre`, saturation from
// the distance (1 beyond the radius), value from the darkness byte
// (0 full, 255 black). The white byte is 0.
void WheelPointToColor(POINT point, POINT centre, unsigned char darkness, unsigned long& colour);
// The reverse: the point of `colour` (its white byte ignored) and the
// darkness of its largest channel. Greys and black sit at the centre.
void ColorToWheelPoint(POINT& point, POINT centre, unsigned char& darkness, unsigned long colour);

// The threshold slider moved to `position` for threshold k (0 A, 1 B, 2 C):
// A stays in 0..98, B in 1..99, C in 2..100, and the others are pushed so
// that A < B < C.
void ApplyThresholdSlider(int (&thresholds)[3], int k, int position);

// The colour editor's controls.
enum LedEditorControlId : UINT {
    IdSliderColorR = 12528,
    IdSliderColorG = 12529,
    IdSliderColorB = 12530,
    IdSliderColorL = 12531,
    IdSliderColorW = 12532,
    IdSliderColorLOGO = 12533,
    IdValueColorR = 12534,
    IdValueColorG = 12535,
    IdValueColorB = 12536,
    IdValueColorL = 12537,
    IdValueColorW = 12538,
    IdValueColorLOGO = 12539,
    IdTextColorR = 12540,
    IdTextColorG = 12541,
    IdTextColorB = 12542,
    IdTextColorL = 12543,
    IdTextColorW = 12544,
    IdTextColorLOGO = 12545,
    IdColorPicker = 12546,
};
