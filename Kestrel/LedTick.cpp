/*
 * Keeps each card's lights in step with that card's own stored "LedCtrl..." values. RunLedTick
 * goes over the cards through LedTickCard, which reads the card's stored mode. GPU Temperature and
 * Rainbow get their current colour on every tick, while the other modes and automatic ARGB are
 * sent only when the apply flag is set. CardValues binds a private LedSettings record to the
 * stored-value table, so each card's reads land in a record of their own. After the cards, the
 * rainbow steps, and every third tick polls the ARGB state.
 */
#include "Kestrel/LedTick.h"

#include <cwchar>
#include <initializer_list>

#include "Kestrel/CKsDlg.h"
#include "Kestrel/LedDlg.h"
#include "Kestrel/LedSettings.h"
#include "progwide/ProgramValues.h"
#include "progwide/StoredText.h"

// Raised once per RunLedTick. On reaching 3 it goes back to 0 and the poll runs, so polls fall on
// the 3rd, 6th, 9th tick and so on.
int LedTickCount = 0;

namespace {

// Reads the named values of one card into `values` as the page's load reads
// them (missing ones take their load defaults).
class CardValues {
public:
    // The refs point into this object's own values and into temps, so temps must outlive it, and a
    // copy would still write into the source's record.
    CardValues(int gpu, GpuTempColors& temps) : m_gpu(gpu) { LedStoredValues(values, temps, m_refs); }

    // Fields not named here keep the LedSettings defaults the record was built with.
    void read(std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* name : names) readOne(name);
    }

    LedSettings values;

private:
    // A linear search over the 52 refs by exact, case-sensitive name. A name not in the table
    // loads nothing and reports nothing.
    void readOne(const wchar_t* name) {
        for (const LedValueRef& ref : m_refs) {
            if (wcscmp(ref.name, name) == 0) return LoadLedValue(m_gpu, ref);
        }
    }

    int m_gpu;
    LedValueRef m_refs[kLedStoredValueCount];
};

// Binding to the page's entry for gpu makes the four colours and three thresholds load into that
// entry, which the GPU Temperature branch reads right after through page.TemperatureColor. The
// record's other fields are discarded with card.
void ReadTemperatureEntry(LedDlg& page, int gpu) {
    CardValues card(gpu, page.GpuTempEntry(gpu));
    card.read({L"LedCtrlGpuTempColorA", L"LedCtrlGpuTempColorB", L"LedCtrlGpuTempColorC", L"LedCtrlGpuTempColorD",
               L"LedCtrlGpuTemperatureA", L"LedCtrlGpuTemperatureB", L"LedCtrlGpuTemperatureC"});
}

// The values that mode `mode` sends, read from the card's own key.
void ReadModeValues(CardValues& card, int mode) {
    // Only the values this mode's send uses are read. Off, ARGB Sync, None and unknown modes read
    // nothing and reach SendLedMode with the record's built-in defaults.
    switch (mode) {
    case LedModeStill: card.read({L"LedCtrlColor", L"LedCtrlbrightnessPct"}); break;
    case LedModeNvCtrl: card.read({L"LedCtrlNVColor"}); break;
    case LedModeBreath: card.read({L"LedCtrlBreathColor", L"LedCtrlBreathColorB", L"LedCtrlBreathSpeed"}); break;
    case LedModeCycle:
        card.read({L"LedCtrlCycleSpeed", L"LedCtrlCycleDirection"});
        break;
    case LedModeStrobe:
        card.read({L"LedCtrlStrobeColor", L"LedCtrlStrobeSpeed", L"LedCtrlStrobeDirection"});
        break;
    case LedModeColorBlocking:
        card.read({L"LedCtrlGpuBlockColorA", L"LedCtrlGpuBlockColorB", L"LedCtrlGpuBlockColorC",
                   L"LedCtrlGpuBlockColorD", L"LedCtrlColorBlockingAmountA", L"LedCtrlColorBlockingAmountB",
                   L"LedCtrlColorBlockingAmountC", L"LedCtrlColorBlockingAmountD", L"LedCtrlColorBlockingFlow",
                   L"LedCtrlColorBlockingDirectiion", L"LedCtrlColorBlockingSpeed"});
        break;
    case LedModeTwinkle:
        card.read({L"LedCtrlTwinkleColorA", L"LedCtrlTwinkleColorB", L"LedCtrlTwinkleSpeed"});
        break;
    case LedModeWave: card.read({L"LedCtrlWaveDirectiion", L"LedCtrlWaveSpeed"}); break;
    case LedModeWingSpread:
        card.read({L"LedCtrlWingSpreadColorA", L"LedCtrlWingSpreadDirectiion", L"LedCtrlWingSpreadSpeed"});
        break;
    case LedModeDualColor:
        card.read({L"LedCtrlDualColorA", L"LedCtrlDualColorB", L"LedCtrlDualColorC", L"LedCtrlDualColorD",
                   L"LedCtrlDualAmountA", L"LedCtrlDualAmountB", L"LedCtrlDualAmountC", L"LedCtrlDualAmountD"});
        break;
    default: break;
    }
}

}  // namespace

void LedTickCard(LedDlg& page, int gpu, int apply) {
    // A throwaway temperature entry, so that only ReadTemperatureEntry writes the page's entry. A
    // card with no stored mode text skips the mode part but still gets its ARGB state on apply.
    GpuTempColors unused;
    CardValues card(gpu, unused);
    StoredText text;
    if (ReadCardText(gpu, L"LedCtrlMode", text)) {
        const int mode = ParseLedMode(text);
        // A plain tick sends the effect colours as colour-only updates; an apply tick sends them
        // in full.
        const int colourOnly = apply ? 0 : 1;
        // GPU Temperature always sends at brightness 100. Rainbow sends at its stored brightness
        // after ClampLedBrightness, since the load mask lets values up to 127 through.
        if (mode == LedModeGpuTemperature) {
            ReadTemperatureEntry(page, gpu);
            LedSetStaticColor(page.Controllers, gpu, page.TemperatureColor(gpu), 0, 100, colourOnly);
        } else if (mode == LedModeRainbow) {
            card.read({L"LedCtrlRainbowBright"});
            LedSetStaticColor(page.Controllers, gpu, page.RainbowColor(), 0,
                              ClampLedBrightness(card.values.LedCtrlRainbowBright), colourOnly);
        } else if (apply) {
            ReadModeValues(card, mode);
            SendLedMode(page.Controllers, gpu, mode, card.values, 0, 0);
        }
    }
    if (!apply) return;
    // Automatic ARGB is on unless stored off.
    card.read({L"LedCtrlAutoARGB"});
    // The stored value is masked to bit 0, so a stored 3 sends 1 and a stored 2 sends 0.
    LedSetAutoArgb(page.Controllers, gpu, card.values.LedCtrlAutoARGB ? 1 : 0);
}

// On apply, the page's record is loaded for the selected card before any card is resent.
void RunLedTick(LedDlg& page, int gpuCount, int apply) {
    if (apply) page.LoadLedSettings(SelectedGpu);
    // Stops at the smaller of gpuCount and kGpuTableSize, so cards past the table's size are never
    // sent.
    for (int gpu = 0; gpu < gpuCount && gpu < kGpuTableSize; ++gpu) LedTickCard(page, gpu, apply);
    // The step comes after the cards are sent, so this tick's cards get the colour left by the
    // previous step.
    page.RainbowStep();
    if (++LedTickCount > 2) {
        LedTickCount = 0;
        page.PollAutoArgb();
    }
}

void CKsDlg::LedTick(int apply) {
    // Nothing is sent once the session is ending.
    if (m_sessionEnding) return;
    RunLedTick(m_ledPage, GpuCount, apply);
}
