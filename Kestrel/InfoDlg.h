// The information page: a skinned page owned by the main window, placed at the skin's
// page offset and shown by its page button. A column of captions and a column of
// values: the program version, the Windows name and the selected card's facts. It
// only reads; a value whose reader fails keeps the text it had.
#pragma once

#include <memory>

#include "Kestrel/CPageDlg.h"
#include "classlayer/CGdiObject.h"
#include "skin/CTransparentStatic2.h"

constexpr int kInfoFactCount = 16;
constexpr UINT kInfoFirstLabelId = 12589;  // caption, value, caption, ... up to 12620

// The facts in the page's order.
enum InfoFact {
    InfoVersion,
    InfoOsVersion,
    InfoGpuName,
    InfoDeviceId,
    InfoSubsystemId,
    InfoDriverVersion,
    InfoCudaCores,
    InfoGpuBaseClk,
    InfoGpuBoostClk,
    InfoMemBaseClk,
    InfoMemBoostClk,
    InfoMemBitWidth,
    InfoMemSize,
    InfoMemType,
    InfoBiosVersion,
    InfoBusType,
};

struct InfoFactEntry {
    const wchar_t* captionKey;   // skin key of the caption label
    const wchar_t* textKey;      // text-file key of the caption
    const wchar_t* caption;      // the built-in caption
    const wchar_t* valueKey;     // skin key of the value label
    const wchar_t* sample;       // the value label's text until a reader succeeds
};
extern const InfoFactEntry kInfoFacts[kInfoFactCount];

constexpr UINT InfoCaptionId(int fact) { return kInfoFirstLabelId + 2 * static_cast<UINT>(fact); }
constexpr UINT InfoValueId(int fact) { return InfoCaptionId(fact) + 1; }

// What one refresh reads for a card: a value only where its reader succeeded, a
// caption only where an older driver's clock table took over.
struct InfoTexts {
    bool hasValue[kInfoFactCount] = {};
    wchar_t value[kInfoFactCount][260] = {};
    const wchar_t* caption[kInfoFactCount] = {};
};
void ReadInfoTexts(int gpu, InfoTexts& out);

class InfoDlg : public CPageDlg {
public:
    explicit InfoDlg(CWnd* parent = nullptr);
    ~InfoDlg() override;

    BOOL OnInitDialog() override;
    // The value labels for the selected card.
    void RefreshInfoPage();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnShowWindow(BOOL shown, UINT status);

    CFont m_labelFont;
    std::unique_ptr<CTransparentStatic2> m_labels[2 * kInfoFactCount];
};
