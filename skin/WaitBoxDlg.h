// The wait box: a borderless top-most box with a smooth progress bar, shown
// over its owner while a long operation runs. It is driven only by posted
// WM_WAITBOXCOMMAND messages and tells its owner with WM_WAITBOXSTATUS when
// it has finished.
#pragma once

#include "classlayer/CDialog.h"
#include "classlayer/CProgressCtrl.h"
#include "progwide/WaitBoxMessages.h"

#include <windows.h>

constexpr UINT kWaitBoxTimerId = 12310;
constexpr UINT kWaitBoxProgressId = 12622;
constexpr int kWaitBoxMinimumPeriod = 100;

// What a command works on: the box's period and jump threshold and the bar's
// range and position.
struct WaitBoxValues {
    int period;
    int jumpThreshold;
    int minimum;
    int maximum;
    int position;
};

// What a command asks of the box besides the values.
struct WaitBoxEffects {
    bool start = false;       // tick count 0, timer (re)started, reposition, show
    bool reposition = false;
    bool setRange = false;    // the bar takes (minimum, maximum) as 16-bit values
    bool setPosition = false; // the bar takes `position`
};

// One command with its value, then the rules that follow every command.
WaitBoxEffects ApplyWaitBoxCommand(WaitBoxValues& values, int command, int value);

struct WaitBoxTickStep {
    int next;           // the bar's position after the tick
    bool finished;      // the box ends: timer killed, full bar held, hidden, owner told
    bool fullBarFirst;  // the jump threshold is reached: the full bar shows first
};
// One tick from the bar's position and the tick count after this tick.
WaitBoxTickStep WaitBoxTick(const WaitBoxValues& values, int tickCount);

// Where the box goes: centred on the owner's window rectangle (integer halves),
// or on the screen when there is no owner.
POINT WaitBoxPlacement(const RECT& ownerOrScreen, int boxWidth, int boxHeight);

class WaitBoxDlg : public CDialogEx {
public:
    explicit WaitBoxDlg(CWnd* parent = nullptr);
    ~WaitBoxDlg() override;

    BOOL OnInitDialog() override;
    // Eats Enter and Escape.
    BOOL PreTranslateMessage(MSG* msg) override;

    HWND Owner() const { return m_owner; }
    int Period() const { return m_period; }
    int JumpThreshold() const { return m_jumpThreshold; }
    int TickCount() const { return m_tickCount; }
    CProgressCtrl& ProgressBar() { return m_progress; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnTimer(UINT_PTR id);
    LRESULT OnWaitBoxCommand(WPARAM wParam, LPARAM lParam);
    void OnActivate(UINT state);
    void OnDestroy();
    void Reposition();
    // A topmost box of this program that no window owns (a warning shown
    // from any thread, which the user must answer), or null.
    HWND UnownedBox() const;
    // Puts that box back over the wait box (a thread of the program may show
    // it at any time, and the system may stack it under the wait box).
    void KeepBoxInFront() const;
    WaitBoxValues ReadValues() const;

    CProgressCtrl m_progress;
    RECT m_barRect{1, 1, 199, 39};
    int m_boxWidth = 200;
    int m_boxHeight = 40;
    int m_period = 200;
    int m_jumpThreshold = 50;
    int m_tickCount = 0;
    HWND m_owner = nullptr;
};
