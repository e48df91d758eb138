// Popup menus (owning) and menus borrowed from the system (FromHandle).
#pragma once

#include <windows.h>

class CWnd;

class CMenu {
public:
    CMenu() = default;
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;

    // A non-owning wrapper that lives until the thread's next idle time or
    // its end; safe in every thread.
    static CMenu* FromHandle(HMENU menu);
    static void DeleteTempMap();

    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const wchar_t* text = nullptr);
    UINT GetMenuItemCount() const;
    // With TPM_RETURNCMD: the chosen command id, or 0 when nothing was chosen.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, const RECT* ignored = nullptr);

private:
    bool m_owned = false;
};
