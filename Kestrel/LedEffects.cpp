/*
 * Turns the hue wheel and the card temperatures into colour words for the page's lighting tick,
 * and watches the ARGB input. The free functions hold the rules; the LedDlg members apply them to
 * the page's state. TemperatureColor reads the card's temperature and sends its level's colour.
 * RainbowStep moves HuePosition by the step of the stored speed. PollAutoArgb switches to ARGB
 * Sync or back to the mode kept in SavedModeButton.
 */
#include "Kestrel/LedEffects.h"

#include "Kestrel/LedDlg.h"
#include "Kestrel/LedLayout.h"
#include "gpuaccess/PowerThermal.h"
#include "progwide/ProgramValues.h"

// For example, speed index 4 steps by 6, so one full turn of 1530 positions takes 255 ticks.
const int RainbowSteps[kRainbowStepCount] = {1, 2, 3, 5, 6, 9, 10, 15, 17, 18, 30, 34, 45, 51, 85, 90, 102, 153, 170, 255};

const GpuTempColors kDefaultGpuTempColors = {};

const unsigned long MonoTempLevels[4] = {0x0F0F0F0F, 0x3F3F3F3F, 0x7F7F7F7F, 0xFFFFFFFF};

namespace {

unsigned long Largest(unsigned long a, unsigned long b, unsigned long c) {
    unsigned long m = a > b ? a : b;
    return m > c ? m : c;
}

unsigned long ColorWord(unsigned long r, unsigned long g, unsigned long b) {
    // For example, (255, 10, 0) packs to 0xFF000AFF.
    return Largest(r, g, b) << 24 | b << 16 | g << 8 | r;
}

}  // namespace

int RainbowStepSize(int speedIndex) {
    if (speedIndex < 0) speedIndex = 0;
    if (speedIndex >= kRainbowStepCount) speedIndex = kRainbowStepCount - 1;
    return RainbowSteps[speedIndex];
}

unsigned long WrapHueColor(int& hue) {
    if (hue > kHueWheelSteps - 1) hue = 0;
    if (hue < 0) hue = kHueWheelSteps - 1;
    // For example, hue 300 is in sector 1 with t = 45, so the colour is ColorWord(210, 255, 0) =
    // 0xFF00FFD2.
    const unsigned long t = static_cast<unsigned long>(hue % 255);
    switch (hue / 255) {
    case 0: return ColorWord(255, t, 0);
    case 1: return ColorWord(255 - t, 255, 0);
    case 2: return ColorWord(0, 255, t);
    case 3: return ColorWord(0, 255 - t, 255);
    case 4: return ColorWord(t, 0, 255);
    default: return ColorWord(255, 0, 255 - t);
    }
}

int TemperatureLevel(int celsius, const GpuTempColors& card) {
    // Stored thresholds are unsigned text; compare as the signed reading does.
    const long long t = celsius;
    // Checked from the highest threshold down, so the first one passed wins. With 50/80/90, a
    // reading of 85 gives level 2, and exactly 80 gives 1.
    if (t > static_cast<long long>(card.thresholds[2])) return 3;
    if (t > static_cast<long long>(card.thresholds[1])) return 2;
    if (t > static_cast<long long>(card.thresholds[0])) return 1;
    return 0;
}

unsigned long TemperatureLevelColor(const GpuTempColors& card, int level, bool mono) {
    if (level < 0) level = 0;
    if (level > 3) level = 3;
    if (mono) return MonoTempLevels[level];
    const unsigned long c = card.colors[level] & 0xFFFFFFFFul;
    // A word with a nonzero top byte already carries white. Otherwise, for example, 0x000040FF
    // becomes 0xFF0040FF.
    if (c > 0x00FFFFFF) return c;
    return Largest(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF) << 24 | c;
}

// ---- The lighting page's software effects and ARGB watch --------------------

unsigned long LedDlg::TemperatureColor(int gpu) {
    const GpuTempColors& card = GpuTempEntry(gpu);
    const int level = TemperatureLevel(ReadTemperatureNvAPI(gpu, 0, 0), card);
    return TemperatureLevelColor(card, level, LedControllerMono(Controllers, gpu));
}

unsigned long LedDlg::RainbowColor() { return WrapHueColor(HuePosition); }

unsigned long LedDlg::RainbowStep() {
    HuePosition += RainbowStepSize(Led.LedCtrlRainbowSpeed);
    return RainbowColor();
}

void LedDlg::PollAutoArgb() {
    const int g = SelectedGpu;
    if (!LedControllerHas(Controllers, g, LedCapAutoArgb)) return;
    const int status = LedReadArgbStatus(Controllers, g);
    // A status of 255 leaves the mode buttons and SavedModeButton as they are.
    if (status == 255) return;
    // Remembers the last toggled mode button.
    auto scan = [this](bool withArgbSync) {
        for (UINT id = kFirstLedModeButton; id <= kLastLedModeButton; ++id) {
            if (id == IdButtonARGBSync && !withArgbSync) continue;
            if (IsButtonToggled(id)) SavedModeButton = id;
        }
    };
    switch (status) {
    case 3:
        // A mode the user picked while the input is present stands until it goes.
        if (SavedModeButton) return;
        scan(false);
        if (!IsButtonToggled(IdButtonARGBSync)) OnLedModeCommand(IdButtonARGBSync);
        break;
    case 1:
        // ARGB Sync never takes the place of a remembered mode, and once
        // selected it is not selected again on every poll.
        scan(SavedModeButton == 0);
        if (Led.LedCtrlAutoARGB && !IsButtonToggled(IdButtonARGBSync)) OnLedModeCommand(IdButtonARGBSync);
        break;
    case 0x81: scan(true); break;
    case 0:
    case 0x80:
    case 0x83:
        // The check skips the restore when SavedModeButton is 0. It is cleared in every case here,
        // so a later poll starts with no remembered mode.
        if (IsLedModeButton(SavedModeButton)) OnLedModeCommand(SavedModeButton);
        SavedModeButton = 0;
        break;
    default: break;
    }
}
