// The status page: a skinned page owned by the main window, placed at the skin's
// page offset and shown by its page button. Nine strip charts of the selected
// card's readings with a text line each, four at a time under a page slider;
// its own timer samples the card every poll interval, shown or hidden.
#pragma once

#include "Kestrel/CPageDlg.h"
#include "Kestrel/StatusValues.h"
#include "classlayer/CGdiObject.h"
#include "skin/CHistogramCtrl.h"
#include "skin/CSliderControl2.h"
#include "skin/CTransparentStatic2.h"

constexpr UINT TIMER_STATUS = 12305;

class StatusDlg : public CPageDlg {
public:
    explicit StatusDlg(CWnd* parent = nullptr);
    ~StatusDlg() override;

    BOOL OnInitDialog() override;

    // New ranges for the selected card, then every chart emptied.
    void UpdateStatusRanges();
    // The nine text lines from the readings of the last tick.
    void UpdateStatusTexts();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnStatusTick();
    void OnVScroll(HWND from);
    void OnDestroy();

    void CreateCharts();
    void StartChartTimers();
    void CreateLabels();
    void CreatePageSlider();
    void ReadSlots();
    void ShowChart(StatusChart chart, bool show);
    StatusReadings ReadCard() const;

    CHistogramCtrl m_charts[kStatusChartCount];
    CFont m_font;
    CTransparentStatic2 m_labels[kStatusChartCount];
    CSliderControl2 m_pageSlider;
    StatusTextSet m_texts;
    POINT m_chartSlots[kStatusSlotCount] = {};
    POINT m_labelSlots[kStatusSlotCount] = {};
    StatusReadings m_last{};   // the last tick's readings
    StatusReadings m_shown{};  // what the text lines were last rewritten for
};
