// What the dialogs of the main program read from the default skin: every
// control's section, key and kind, and the texts of the text file.
#pragma once

#include <string>
#include <vector>

enum class ControlKind {
    Button,      // position; images N H D (TN TH TD when toggled; U when it has a disabled image)
    Label,       // rectangle
    Slider,      // rectangle
    CheckBox,    // position of a 13-pixel box
    Picture,     // rectangle; images key0 .. key(n-1)
    ValueTile,   // small tile: position; keyBK is its size
    ColourDot,   // small tile: rectangle; keyBK covers it
    Chart,       // rectangle
    CurveEditor, // rectangle
    Tile,        // monitoring tile: position; [Gadget] GadgetBK is its size
};

enum class Surface { Main, Page };

struct SkinControl {
    std::wstring section;
    std::wstring key;
    ControlKind kind;
    Surface surface;
    bool toggles = false;       // loads the toggled images
    bool disabledImage = false; // loads the U image
    bool caption = false;       // draws its window text ("CR" and "FT")
    int pictures = 0;           // images of a picture
    std::wstring text;          // what the preview writes on it
};

struct SkinText {
    std::wstring section;
    std::wstring key;
};

std::vector<SkinControl> SkinControls();
std::vector<SkinText> SkinTexts();
// The page (text-file section of its title) each page section belongs to.
std::vector<std::wstring> PageSections();
