/*
 * Wraps an HMENU with an ownership flag: CreatePopupMenu and Attach set it, Detach clears it, and
 * DestroyMenu and the destructor destroy the menu only while it is set. FromHandle and
 * DeleteTempMap hand over to the temporary wrapper store in TempMaps.
 */
#include "classlayer/CMenu.h"

#include "classlayer/CWnd.h"
#include "classlayer/TempMaps.h"

#include <utility>

CMenu::~CMenu() {
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu) return nullptr;
    return classlayer::TempMenu(menu);
}

void CMenu::DeleteTempMap() {
    classlayer::DeleteTempMenus();
}

BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    bool owned = m_owned;
    HMENU menu = Detach();
    // Without ownership the handle is just dropped and TRUE returned.
    return owned ? ::DestroyMenu(menu) : TRUE;
}

BOOL CMenu::Attach(HMENU menu) {
    if (!menu) return FALSE;
    DestroyMenu();
    m_hMenu = menu;
    m_owned = true;
    return TRUE;
}

HMENU CMenu::Detach() {
    m_owned = false;
    return std::exchange(m_hMenu, nullptr);
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, const wchar_t* text) {
    return ::AppendMenuW(m_hMenu, flags, idOrPopup, text);
}

UINT CMenu::GetMenuItemCount() const {
    int count = ::GetMenuItemCount(m_hMenu);
    // GetMenuItemCount gives -1 on failure, which becomes 0.
    return count < 0 ? 0 : static_cast<UINT>(count);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, const RECT* ignored) {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, wnd ? wnd->m_hWnd : nullptr, ignored);
}
