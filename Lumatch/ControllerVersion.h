// The firmware version of a card's LED controller as the flashing tool reads it.
#pragma once

// -1 for no controller or an error, 0 to 2 for a legacy controller, otherwise
// the microcontroller's firmware version code (1000 x major + 100 x minor +
// 10 x third digit + variant & 3).
int ReadControllerVersion(int gpu);
