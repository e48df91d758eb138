// Design heights of the fonts that Kestrel's main window and pages make for
// their labels and button captions, at the skin's design width; each dialog
// scales them with SkinFontHeight and its own UiScale and FontOffset.
#pragma once

// Every page's labels (and the settings page's APPLY caption).
constexpr int kPageLabelFontHeight = 18;
// Button captions of the main window and the overclocking and lighting pages,
// and the settings page's big font.
constexpr int kPageCaptionFontHeight = 24;
// The main window's card name and profile label.
constexpr int kMainLabelFontHeight = 30;
