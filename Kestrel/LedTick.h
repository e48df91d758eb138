// The lighting tick: keeps the software effects going on every card and,
// with the apply flag, sends every card's stored mode again in full.
#pragma once

class LedDlg;

// Ticks since the last ARGB poll, 0..2; every third tick polls.
extern int LedTickCount;

// One tick over cards 0..gpuCount-1 on the page's controller table.
void RunLedTick(LedDlg& page, int gpuCount, int apply);
// One card's part of a tick: read from the card's own values only, so that
// the page's record never takes another card's values.
void LedTickCard(LedDlg& page, int gpu, int apply);
