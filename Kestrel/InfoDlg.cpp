/*
 * Builds the information page's texts for the selected card and shows them in pairs of skinned
 * labels. ReadInfoTexts asks the gpuaccess readers for each fact and fills an InfoTexts. It marks
 * a value only when its reader succeeds, and a caption only when a clock had to come from the
 * per-state table. OnInitDialog creates one caption label and one value label per fact, showing
 * the sample values, then refreshes them. Each later WM_SHOWWINDOW that shows the page refreshes
 * them again, so a value whose reader fails keeps its earlier text.
 */
#include "Kestrel/InfoDlg.h"

#include <cwchar>

#include "Kestrel/PageFonts.h"
#include "Kestrel/ProgramVersion.h"
#include "Kestrel/resource.h"
#include "gpuaccess/CardFacts.h"
#include "gpuaccess/Clocks.h"
#include "gpuaccess/SystemUtils.h"
#include "gpuaccess/VfCurve.h"
#include "progwide/ProgramValues.h"
#include "skin/SkinFiles.h"

// The order must match InfoFact, since the entries are indexed by it. The sample stays on screen
// until that fact's reader succeeds once.
const InfoFactEntry kInfoFacts[kInfoFactCount] = {
    {L"TextlabelVersion", L"Version", L"Version", L"TextvalueVersion", L": 4.0"},
    {L"TextlabelOSVersion", L"OSVersion", L"OS version", L"TextvalueOSVersion", L": Microsoft Windows 10"},
    {L"TextlabelGpuName", L"GpuName", L"Graphic chip", L"TextvalueGpuName", L": GeForce RTX 2080 SUPER"},
    {L"TextlabelDeviceID", L"DeviceID", L"Device ID", L"TextvalueDeviceID", L": 10DE - 1E81"},
    {L"TextlabelSubsystemID", L"SubsystemID", L"Subsystem ID", L"TextvalueSubsystemID", L": 10DE - 1E81"},
    {L"TextlabelDriverVersion", L"DriverVersion", L"Driver version", L"TextvalueDriverVersion", L": 441.66"},
    {L"TextlabelCUDACore", L"CUDACore", L"CUDA cores", L"TextvalueCUDACore", L": 3072"},
    {L"TextlabelGpuBaseClk", L"GpuBaseClk", L"Graphic base clock", L"TextvalueGpuBaseClk", L": 1650 MHz"},
    {L"TextlabelGpuBoostClk", L"GpuBoostClk", L"Graphic boost clock", L"TextvalueGpuBoostClk", L": 1815 MHz"},
    {L"TextlabelMemBaseClk", L"MemBaseClk", L"Memory base clock", L"TextvalueMemBaseClk",
     L": 7752 MHz (15504 MHz data rate)"},
    {L"TextlabelMemBoostClk", L"MemBoostClk", L"Memory boost clock", L"TextvalueMemBoostClk",
     L": 7752 MHz (15504 MHz data rate)"},
    {L"TextlabelMemBitWidth", L"MemBitWidth", L"Memory interface", L"TextvalueMemBitWidth", L": 256 bit"},
    {L"TextlabelMemSize", L"MemSize", L"Memory size", L"TextvalueMemSize", L": 8192 MB"},
    {L"TextlabelMemType", L"MemType", L"Memory type", L"TextvalueMemType", L": GDDR6"},
    {L"TextlabelBiosVersion", L"BiosVersion", L"Video BIOS version", L"TextvalueBiosVersion", L": 90.04.79.00.01"},
    {L"TextlabelBusType", L"BusType", L"Bus type", L"TextvalueBusType", L": PCIExpress x16"},
};

namespace {

// Must equal the width of InfoTexts::value, because Put writes up to this many characters into it.
constexpr int kTextLength = 260;

// One value, printf-style, marked as read.
template <class... Args>
void Put(InfoTexts& out, int fact, const wchar_t* format, Args... args) {
    swprintf(out.value[fact], kTextLength, format, args...);
    out.hasValue[fact] = true;
}

// ": " and a reader's text, when the reader succeeded.
template <class Reader>
void PutRead(InfoTexts& out, int fact, Reader read) {
    wchar_t text[kTextLength] = L"";
    // The reader writes into a local buffer, so a failed reader leaves hasValue false and the
    // label unchanged.
    if (read(text)) Put(out, fact, L": %ls", text);
}

// The offset of the domain's last VF point; for the graphics clock a zero
// falls back to the performance-state offset.
int ClockOffset(int gpu, int domain) {
    int offset = clientClkControl(gpu, clientClkInfo(gpu, domain, 0, kVfLastPoint));
    // For example, a last-point offset of 0 on the graphics domain is replaced by the state-20
    // graphics offset, which may also be 0.
    if (offset == 0 && domain == kClockGraphics) offset = GetPstates20NvAPI(gpu, kClockGraphics, 0, 0);
    return offset;
}

// For each of the four clocks, the base or boost frequency plus ClockOffset is used when it is
// positive. Otherwise the clock at the top performance state is used (column 0 for base, 1 for
// boost), and the caption is swapped. The graphics base fallback needs both columns positive.
// Memory lines show the clock and twice it, e.g. 7752 gives "7752 MHz (15504 MHz data rate)".
void ReadClocks(int gpu, InfoTexts& out) {
    int states = GetPstatesLevelNvAPI(gpu);
    // With no performance states reported, state 0 is used rather than -1.
    const int top = states > 0 ? states - 1 : 0;
    const wchar_t* memoryFormat = L": %d MHz (%d MHz data rate)\n";

    int base = GetAllClockFrequenciesNvAPI(gpu, kClockGraphics, kClockBase);
    if (base > 0) {
        Put(out, InfoGpuBaseClk, L": %d MHz\n", base + ClockOffset(gpu, kClockGraphics));
    } else if (GetClockNvAPI(gpu, kClockGraphics, top, 0) > 0 && GetClockNvAPI(gpu, kClockGraphics, top, 1) > 0) {
        out.caption[InfoGpuBaseClk] = L"Grahics clock";
        Put(out, InfoGpuBaseClk, L": %d MHz\n", GetClockNvAPI(gpu, kClockGraphics, top, 0));
    }

    int boost = GetAllClockFrequenciesNvAPI(gpu, kClockGraphics, kClockBoost);
    if (boost > 0) {
        Put(out, InfoGpuBoostClk, L": %d MHz\n", boost + ClockOffset(gpu, kClockGraphics));
    } else if (int clock = GetClockNvAPI(gpu, kClockGraphics, top, 1); clock > 0) {
        out.caption[InfoGpuBoostClk] = L"Grahics default clock";
        Put(out, InfoGpuBoostClk, L": %d MHz\n", clock);
    }

    int memBase = GetAllClockFrequenciesNvAPI(gpu, kClockMemory, kClockBase);
    if (memBase > 0) {
        int v = memBase + ClockOffset(gpu, kClockMemory);
        Put(out, InfoMemBaseClk, memoryFormat, v, 2 * v);
    } else if (int clock = GetClockNvAPI(gpu, kClockMemory, top, 0); clock > 0) {
        out.caption[InfoMemBaseClk] = L"Memory clock";
        Put(out, InfoMemBaseClk, memoryFormat, clock, 2 * clock);
    }

    int memBoost = GetAllClockFrequenciesNvAPI(gpu, kClockMemory, kClockBoost);
    if (memBoost > 0) {
        int v = memBoost + ClockOffset(gpu, kClockMemory);
        Put(out, InfoMemBoostClk, memoryFormat, v, 2 * v);
    } else if (int clock = GetClockNvAPI(gpu, kClockMemory, top, 1); clock > 0) {
        out.caption[InfoMemBoostClk] = L"Memory default clock";
        Put(out, InfoMemBoostClk, memoryFormat, clock, 2 * clock);
    }
}

}  // namespace

void ReadInfoTexts(int gpu, InfoTexts& out) {
    // The version is always set, and the OS reader always reports success, so both values always
    // show.
    Put(out, InfoVersion, L": " KESTREL_VERSION_TEXT);
    PutRead(out, InfoOsVersion, [](wchar_t* t) { GetWindowsName(t, kTextLength); return true; });
    PutRead(out, InfoGpuName, [gpu](wchar_t* t) { return GetFullNameNvAPI(gpu, t) != 0; });
    unsigned long device = 0, subsystem = 0, revision = 0, extended = 0;
    if (GetPCIIdentifiersNvAPI(gpu, &device, &subsystem, &revision, &extended)) {
        // Each id is printed low 16 bits first, then high 16 bits: 0x1E8110DE gives "10DE - 1E81".
        Put(out, InfoDeviceId, L": %04X - %04X\n", static_cast<unsigned>(device & 0xFFFF),
            static_cast<unsigned>(device >> 16 & 0xFFFF));
        Put(out, InfoSubsystemId, L": %04X - %04X\n", static_cast<unsigned>(subsystem & 0xFFFF),
            static_cast<unsigned>(subsystem >> 16 & 0xFFFF));
    }
    PutRead(out, InfoDriverVersion, [](wchar_t* t) { return GetDriverVersionNvAPI(t, kTextLength) != 0; });
    // The core count is shown only when both pipe counts are positive.
    if (GetShaderPipeCountNvAPI(gpu) > 0 && GetShaderSubPipeCountNvAPI(gpu) > 0) {
        Put(out, InfoCudaCores, L": %d\n", GetGpuCoreCount(gpu));
    }
    ReadClocks(gpu, out);
    if (int partitions = GetPartitionCountNvAPI(gpu); partitions > 0) {
        // Each partition counts as 64 bits, so 4 partitions give "256-bit".
        Put(out, InfoMemBitWidth, L": %d-bit\n", 64 * partitions);
    }
    if (int megabytes = GetVideoMemoryNvAPI(gpu); megabytes > 0) Put(out, InfoMemSize, L": %d MB\n", megabytes);
    wchar_t ram[kTextLength] = L"";
    if (GetRamType(gpu, ram, kTextLength)) Put(out, InfoMemType, L": %ls\n", ram);
    PutRead(out, InfoBiosVersion, [gpu](wchar_t* t) { return GetBIOSVersionNvAPI(gpu, t, kTextLength) != 0; });
    PutRead(out, InfoBusType, [gpu](wchar_t* t) { return GetBusTypeNvAPI(gpu, t, kTextLength) != 0; });
}

InfoDlg::InfoDlg(CWnd* parent) : CPageDlg(IDD_INFO_PAGE, parent) {}

InfoDlg::~InfoDlg() = default;

BOOL InfoDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    // Each caption is read by its text key from the Information section, with the built-in caption
    // passed alongside.
    wchar_t captions[kInfoFactCount][kTextLength];
    for (int i = 0; i < kInfoFactCount; ++i) {
        ReadSkinText(captions[i], kTextLength, L"Information", kInfoFacts[i].textKey, kInfoFacts[i].caption,
                     TextFilePath);
    }
    // If the font cannot be created, m_labelFont stays empty and the labels get a null font
    // handle.
    if (HFONT font = CreateSkinFont(SkinFontHeight(kPageLabelFontHeight, UiScale, FontOffset))) m_labelFont.Attach(font);
    HFONT font = static_cast<HFONT>(m_labelFont.GetSafeHandle());
    for (int i = 0; i < kInfoFactCount; ++i) {
        auto caption = std::make_unique<CTransparentStatic2>();
        // Caption ids are kInfoFirstLabelId + 2i and value ids one more; the labels are stored at
        // 2i and 2i + 1 in the same order.
        caption->CreateFromSkin(captions[i], SS_LEFT, this, InfoCaptionId(i), SkinFilePath, L"Information",
                                kInfoFacts[i].captionKey, font, UiScale, 0xFFFFFF);
        auto value = std::make_unique<CTransparentStatic2>();
        value->CreateFromSkin(kInfoFacts[i].sample, SS_LEFT, this, InfoValueId(i), SkinFilePath, L"Information",
                              kInfoFacts[i].valueKey, font, UiScale, 0xFFFFFF);
        m_labels[2 * i] = std::move(caption);
        m_labels[2 * i + 1] = std::move(value);
    }
    // Replaces the samples with what the selected card reports.
    RefreshInfoPage();
    return TRUE;
}

void InfoDlg::RefreshInfoPage() {
    // On the heap: the texts hold 16 × 260 wide characters, 8320 bytes.
    auto texts = std::make_unique<InfoTexts>();
    ReadInfoTexts(SelectedGpu, *texts);
    for (int i = 0; i < kInfoFactCount; ++i) {
        CTransparentStatic2* caption = m_labels[2 * i].get();
        CTransparentStatic2* value = m_labels[2 * i + 1].get();
        // A label not yet created is skipped. A caption is set only when ReadClocks replaced it,
        // so the skin's caption otherwise stays.
        if (texts->caption[i] && caption && caption->m_hWnd) caption->SetWindowText(texts->caption[i]);
        if (texts->hasValue[i] && value && value->m_hWnd) value->SetWindowText(texts->value[i]);
    }
}

void InfoDlg::OnShowWindow(BOOL shown, UINT) {
    if (shown) RefreshInfoPage();
}

LRESULT InfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_SHOWWINDOW is handled here rather than through a message map: the base class processes it
    // first, then a show (wParam TRUE) refreshes the values.
    if (message == WM_SHOWWINDOW) {
        LRESULT result = CPageDlg::WindowProc(message, wParam, lParam);
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return result;
    }
    return CPageDlg::WindowProc(message, wParam, lParam);
}
