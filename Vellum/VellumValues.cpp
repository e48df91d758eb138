/*
 * Defines the program-wide values, all zero at start, and the tray icon's base GUID.
 */
#include "Vellum/VellumValues.h"

int SelectedGpu = 0;
int StartedAtLogon = 0;
int GpuCount = 0;
GUID TrayIconGuid = {};
int PanelPage = 0;
int ShowCurrentClocks = 0;
int GpuChanged = 0;

const GUID kTrayIconBaseGuid = {0x5D2C8B41, 0x7A93, 0x4E1F, {0x9C, 0x36, 0x0B, 0xE4, 0x71, 0xA8, 0x2D, 0x5F}};
