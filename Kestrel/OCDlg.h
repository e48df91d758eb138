// The overclocking page: a skinned page owned by the main window, placed at the skin's
// page offset and shown by its page button. Six sliders (graphics and memory clock
// offsets, voltage, power target, temperature target, frame-rate limit), their labels,
// Save, Reset, Linked, Prioritize and the button that starts vireo.
#pragma once

#include "Kestrel/CPageDlg.h"
#include "Kestrel/OverclockValues.h"
#include "classlayer/CGdiObject.h"
#include "skin/CButtonCtrl.h"
#include "skin/CCButton.h"
#include "skin/CSliderControl2.h"
#include "skin/CTransparentStatic2.h"

class OCDlg : public CPageDlg {
public:
    explicit OCDlg(CWnd* parent = nullptr);
    ~OCDlg() override;

    BOOL OnInitDialog() override;

    // Ranges, positions and texts from the driver, each behind its reading.
    void RefreshOverclockPage();
    void ApplyTooltipSettings();
    // The controls back to the defaults; nothing reaches the card.
    void ResetOverclock();
    // The page's values to the selected card, then as its apply ends.
    void ApplyOverclock();
    // Whether Linked is on (the profile save stores it).
    int LinkedState() const { return m_linked.GetToggleState(); }

    // The sliders in member order.
    enum Slider { GpuClock, MemoryClock, Voltage, PowerTarget, TempTarget, FrameRate, kSliderCount };

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The labels whose texts the page rewrites, by role.
    enum Label {
        GpuClockValue, MemoryClockValue, VoltageValue, FrameRateValue, PowerValue, TempValue, TempUnit,
    };
    void OnOcCommand(UINT id);
    void OnHScroll(HWND slider);
    void OnShowWindow(BOOL show);

    void CreateSliders();
    void CreateLabels();
    void CreateButtons();
    void SetValueText(Label label, const std::wstring& text);
    void RefreshClock(Slider slider, int domain);
    void RefreshVoltage();
    // Shows the card's own value on a slider, and marks it as one the apply may write.
    void ShowFromCard(Slider slider, int minimum, int maximum, int position);
    void ShowLinkedTemperature();
    // The clock, voltage and power texts from their sliders' positions.
    void ShowPositionTexts();
    void ShowTemperatureText();
    void ShowFrameRateText();
    // One clock offset: to a VF-offset worker on a curve card, else as the
    // performance-state delta where it changed.
    void ApplyClock(Slider slider, int domain);
    void ApplyVoltage();
    void LaunchVireo();
    HWND HostWindow() const;

    CSliderControl2 m_sliders[kSliderCount];
    CFont m_smallFont;
    CFont m_largeFont;
    CTransparentStatic2 m_labels[20];
    CCButton m_vireo;
    CButtonCtrl m_save;
    CButtonCtrl m_reset;
    CButtonCtrl m_linked;
    CButtonCtrl m_prioritize;
    // Sliders whose positions stand for the selected card: set from it by the
    // refresh or to a default by the reset. Any other keeps a position that
    // the card never had, so the apply leaves its value alone.
    bool m_fromCard[kSliderCount] = {};
    // The frame-rate position the last refresh showed, and whether the user
    // has moved the slider away from it since: a limit the slider cannot
    // hold shows as its number, and is written only when the user chose.
    int m_frameRateShown = kFrameRateSliderMax;
    bool m_frameRateMoved = false;
};
