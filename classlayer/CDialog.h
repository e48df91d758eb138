// Dialog from a resource template (window class "#32770"). The object is bound
// and the window procedure subclassed before WM_INITDIALOG is handled, so the
// handlers' results are the window procedure's results.
#pragma once

#include "classlayer/CWnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Own modal loop: PreTranslateMessage is called for every message, and a
    // dialog still hidden at the start is shown at the first idle time.
    // Returns the EndDialog code, or -1 when the dialog could not be created.
    virtual INT_PTR DoModal();
    // Modeless; without a parent the owner is the application's main window.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Modal: ends the loop with `result`. Modeless: hides the dialog.
    void EndDialog(int result);

    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    BOOL IsDialogMessage(MSG* msg);
    BOOL IsModal() const { return m_bModal; }

    UINT m_nIDHelp = 0;  // the template id

protected:
    // A dialog that shows itself (from its own paints) turns the modal loop's
    // show-on-idle off before the loop starts, in OnInitDialog.
    void SetShowOnIdle(bool show) { m_showOnIdle = show; }

    CWnd* m_pParentWnd = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND CreateFromTemplate(HWND owner);
    void RunModalLoop();

    UINT m_templateId = 0;
    bool m_bModal = false;
    bool m_continueModal = false;
    bool m_showOnIdle = true;
    INT_PTR m_modalResult = -1;
};

// Nothing of the extended dialog's own additions is used.
class CDialogEx : public CDialog {
public:
    explicit CDialogEx(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}
};
