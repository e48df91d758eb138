/*
 * Binds HWNDs to CWnd objects and routes their messages. A window property holds the object
 * pointer. Own-class windows are bound by CreationWindowProc during creation, and other windows by
 * subclassing onto StaticWindowProc. Both procedures call Dispatch, which offers parent
 * notifications to the child object they concern and otherwise calls the virtual WindowProc.
 * Dispatch saves the current message so Default can pass it to the previous procedure. Unbind, on
 * WM_NCDESTROY or in the destructor, removes the property and puts the previous procedure back.
 */
#include "classlayer/CWnd.h"

#include "classlayer/CDC.h"
#include "classlayer/CMenu.h"
#include "classlayer/CWinApp.h"
#include "classlayer/TempMaps.h"

#include <commctrl.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace {

// Property name holding the bound object: Bind sets it, Unbind removes it, and FromHandlePermanent
// reads it.
const wchar_t kBindingProperty[] = L"Corvane.CWnd";

// GetWindowThreadProcessId returns 0 for a dead handle, so dead windows count as foreign, and
// properties of other processes' windows are never read.
bool IsOwnProcessWindow(HWND hWnd) {
    DWORD pid = 0;
    return ::GetWindowThreadProcessId(hWnd, &pid) != 0 && pid == ::GetCurrentProcessId();
}

bool IsOwnThreadWindow(HWND hWnd) {
    return ::GetWindowThreadProcessId(hWnd, nullptr) == ::GetCurrentThreadId();
}

// Finds the child a parent notification concerns: lParam for WM_COMMAND, scrolls and WM_CTLCOLOR*,
// hwndFrom for WM_NOTIFY, and hwndItem for non-menu WM_DRAWITEM. A menu WM_COMMAND has lParam 0,
// so it gives null and nothing is reflected.
HWND ReflectionTarget(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
        return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
        return lParam ? reinterpret_cast<NMHDR*>(lParam)->hwndFrom : nullptr;
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        return (item && item->CtlType != ODT_MENU) ? item->hwndItem : nullptr;
    }
    default:
        // The range test relies on the WM_CTLCOLOR* messages being numbered contiguously from
        // MSGBOX to STATIC.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            return reinterpret_cast<HWND>(lParam);
        return nullptr;
    }
}

}  // namespace

// Clears the application's main-window pointer when it names this object. A bound object then
// destroys its window if the window belongs to this thread and releases the binding; a temporary
// wrapper only forgets its handle.
CWnd::~CWnd() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    if (!m_hWnd) return;
    if (FromHandlePermanent(m_hWnd) != this) {  // a temporary wrapper owns nothing
        m_hWnd = nullptr;
        return;
    }
    // Destroyed while still bound: the messages of its end reach this level.
    if (IsOwnThreadWindow(m_hWnd)) DestroyWindow();
    // After a successful destroy, WM_NCDESTROY has already unbound the object and this returns at
    // once. For another thread's window it removes the property, so later messages no longer reach
    // this object.
    Unbind();
}

namespace {
// Counts windows that DestroyFromDestructor found still alive after a more-derived part of their
// object was gone.
std::atomic<int> g_lateDestroys{0};
}  // namespace

int CWnd::LateDestroyCount() { return g_lateDestroys.load(); }

void CWnd::DestroyFromDestructor(const std::type_info& level) {
    if (!m_hWnd || !::IsWindow(m_hWnd) || FromHandlePermanent(m_hWnd) != this) return;
    // m_boundType is the dynamic class at bind time. If class D was bound and this runs from base
    // B's destructor, D's handlers no longer run for the messages below.
    if (m_boundType && *m_boundType != level) {
        ++g_lateDestroys;
        ::OutputDebugStringW(L"Window destroyed after its object's derived part: its WM_DESTROY work was skipped\n");
    }
    DestroyWindow();
    if (m_hWnd) Unbind();  // not destroyed (another thread's window): let go of it
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    if (!hWnd || !IsOwnProcessWindow(hWnd)) return nullptr;
    return static_cast<CWnd*>(::GetPropW(hWnd, kBindingProperty));
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    if (CWnd* bound = FromHandlePermanent(hWnd)) return bound;
    // Unbound handles, including other processes' windows, get a temporary wrapper.
    return classlayer::TempWindow(hWnd);
}

void CWnd::DeleteTempMap() {
    // Both window and menu wrappers are freed, so every FromHandle pointer this thread obtained is
    // invalid afterwards.
    classlayer::DeleteTempWindows();
    CMenu::DeleteTempMap();
}

int CWnd::ThreadsWithTempMaps() { return classlayer::ThreadsWithTempMaps(); }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
    // ::GetParent also yields the owner of a popup, so the walk can pass into owners. `stop` is
    // checked after its own PreTranslateMessage, so it still gets its turn, and a null `stop`
    // walks to the top.
    for (HWND hWnd = msg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* wnd = FromHandlePermanent(hWnd);
        if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
        if (hWnd == stop) break;
    }
    return FALSE;
}

HWND CWnd::FindWindowHandle(const wchar_t* className, const wchar_t* title) {
    return ::FindWindowW(className, title);
}

const wchar_t* CWnd::RegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    static std::mutex lock;
    static std::set<std::wstring> names;
    HINSTANCE instance = AfxGetInstanceHandle();
    wchar_t name[96];
    // Encodes the instance and all four arguments, so each combination gets one class. 96
    // characters fit the prefix, four 64-bit pointers, one hex value and the colons.
    swprintf(name, 96, L"Corvane:%p:%x:%p:%p:%p", static_cast<void*>(instance), classStyle,
             static_cast<void*>(cursor), static_cast<void*>(background), static_cast<void*>(icon));
    // Lookup and insertion happen under one lock, so two threads asking for the same class
    // register it once. The set owns the returned string, and set nodes never move.
    std::lock_guard<std::mutex> guard(lock);
    auto it = names.find(name);
    if (it != names.end()) return it->c_str();
    WNDCLASSW wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = CreationWindowProc;
    wc.hInstance = instance;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    // A class that already exists counts as registered, and its name is then remembered like a new
    // one.
    if (!::RegisterClassW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    return names.insert(name).first->c_str();
}

BOOL CWnd::Create(const wchar_t* className, const wchar_t* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void* createParam) {
    // WS_CHILD is always added, so this makes only child windows; top-level windows go through
    // CreateEx.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, createParam);
}

BOOL CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, void* createParam) {
    // A child's id travels in the HMENU argument; other windows get no menu.
    HMENU idOrMenu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
    // Right and bottom become a size; for example, {10,20,110,70} gives 100 by 50 at (10,20).
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, idOrMenu, createParam);
}

BOOL CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU idOrMenu, void* createParam) {
    if (m_hWnd) return FALSE;
    // The outer creation slot is saved so that this create, when nested inside another window's
    // creation, restores it afterwards.
    CWnd* outer = classlayer::CreatingWindow();
    // CreationWindowProc takes this object from the slot on the window's first message and clears
    // the slot. If the slot still holds this object afterwards, the class procedure never ran.
    classlayer::SetCreatingWindow(this);
    HWND hWnd = ::CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent,
                                  idOrMenu, AfxGetInstanceHandle(), createParam);
    bool boundByClass = classlayer::CreatingWindow() != this;
    classlayer::SetCreatingWindow(outer);
    if (!hWnd) return FALSE;
    // System classes never ran our class procedure: subclass them now.
    if (!boundByClass) return SubclassWindow(hWnd);
    // Own-class windows were bound inside CreateWindowExW; success requires this object to still
    // hold the new window.
    return m_hWnd == hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Refused when this object is already bound, the handle is dead or belongs to another thread,
    // or another object holds it. A window thus has at most one object, and an object at most one
    // window.
    if (m_hWnd || !hWnd || !::IsWindow(hWnd) || !IsOwnThreadWindow(hWnd) || FromHandlePermanent(hWnd))
        return FALSE;
    auto current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC));
    // An own-class window already runs our procedure; chaining to it would loop.
    bool ownClass = current == CreationWindowProc;
    // Binding comes before PreSubclassWindow, so the override already sees m_hWnd. Own-class
    // windows fall back to DefWindowProcW.
    Bind(hWnd, ownClass ? ::DefWindowProcW : current);
    PreSubclassWindow();
    // From here on every message goes through StaticWindowProc to Dispatch, and Default reaches
    // the old procedure through m_pfnSuper.
    if (!ownClass) ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StaticWindowProc));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent || !parent->m_hWnd) return FALSE;
    // An unknown id gives a null handle, which SubclassWindow rejects.
    return SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

HWND CWnd::UnsubclassWindow() {
    HWND hWnd = m_hWnd;
    Unbind();
    return hWnd;
}

void CWnd::Bind(HWND hWnd, WNDPROC super) {
    m_hWnd = hWnd;
    m_pfnSuper = super;
    m_boundType = &typeid(*this);  // bound by a member function: the object is whole
    ::SetPropW(hWnd, kBindingProperty, this);
}

void CWnd::Unbind() {
    if (!m_hWnd) return;
    // Cleanup happens only while the property still names this object.
    if (::GetPropW(m_hWnd, kBindingProperty) == this) {
        ::RemovePropW(m_hWnd, kBindingProperty);
        auto current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC));
        // Only a procedure this object installed is put back. Own-class windows run
        // CreationWindowProc, so they keep their class procedure.
        if (current == StaticWindowProc && m_pfnSuper)
            ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
}

LRESULT CALLBACK CWnd::StaticWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hWnd);
    // Messages that arrive with no bound object go straight to DefWindowProcW.
    if (!wnd) return ::DefWindowProcW(hWnd, message, wParam, lParam);
    return wnd->Dispatch(message, wParam, lParam);
}

LRESULT CALLBACK CWnd::CreationWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hWnd);
    // An own-class window's first message arrives inside CreateWindowExW and binds the object
    // waiting in the slot. Clearing the slot lets CreateEx see that binding happened.
    if (!wnd && (wnd = classlayer::CreatingWindow())) {
        classlayer::SetCreatingWindow(nullptr);
        wnd->Bind(hWnd, ::DefWindowProcW);
        wnd->PreSubclassWindow();
    }
    if (!wnd) return ::DefWindowProcW(hWnd, message, wParam, lParam);
    return wnd->Dispatch(message, wParam, lParam);
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages sent while this one is handled run Dispatch re-entrantly. Restoring the outer
    // message afterwards keeps Default working on the right message.
    MSG outer = m_currentMsg;
    // time and pt are left zero, so only hwnd, message, wParam and lParam mean anything in
    // GetCurrentMessage.
    m_currentMsg = MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}};
    LRESULT result = 0;
    // When the child handles a reflected notification, this window's WindowProc never sees it, and
    // the child's result is the reply.
    if (!ReflectToChild(message, wParam, lParam, &result)) result = WindowProc(message, wParam, lParam);
    m_currentMsg = outer;
    // Nothing reaches the window after this: no binding may outlive it.
    if (message == WM_NCDESTROY) Unbind();
    return result;
}

BOOL CWnd::ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    HWND target = ReflectionTarget(message, wParam, lParam);
    // A window's own messages are not reflected to itself, for example WM_CTLCOLOR* whose lParam
    // is m_hWnd.
    if (!target || target == m_hWnd) return FALSE;
    CWnd* child = FromHandlePermanent(target);
    // Unbound children leave the notification to this window.
    return child ? child->OnChildNotify(message, wParam, lParam, result) : FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // A handled WM_COMMAND replies 0. Unhandled WM_COMMAND and WM_NOTIFY fall through to
        // Default.
        if (OnCommand(wParam, lParam)) return 0;
        break;
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (OnNotify(wParam, lParam, &result)) return result;
        break;
    }
    default:
        break;
    }
    return Default();
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    // The index given to CtlColor is the offset from WM_CTLCOLORMSGBOX; for example,
    // WM_CTLCOLORSTATIC gives 6.
    if (message < WM_CTLCOLORMSGBOX || message > WM_CTLCOLORSTATIC) return FALSE;
    CDC dc;
    // The CDC wraps wParam's DC only while CtlColor runs and is detached before any return.
    dc.Attach(reinterpret_cast<HDC>(wParam));
    HBRUSH brush = CtlColor(&dc, message - WM_CTLCOLORMSGBOX);
    dc.Detach();
    // A null brush leaves the message to the parent's own WindowProc.
    if (!brush) return FALSE;
    *result = reinterpret_cast<LRESULT>(brush);
    return TRUE;
}

HBRUSH CWnd::CtlColor(CDC*, UINT) {
    return nullptr;
}

BOOL CWnd::OnCommand(WPARAM, LPARAM) {
    return FALSE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}

LRESULT CWnd::Default() {
    // Outside any Dispatch this passes the zeroed MSG, which is message 0.
    return DefWindowProc(m_currentMsg.message, m_currentMsg.wParam, m_currentMsg.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // An unbound object answers 0 and calls nothing.
    if (!m_hWnd) return 0;
    // Temporary wrappers have a handle but no previous procedure, so they use DefWindowProcW.
    if (!m_pfnSuper) return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    HWND hWnd = m_hWnd;
    BOOL destroyed = ::DestroyWindow(hWnd);
    // A bound window detached itself on WM_NCDESTROY; a temporary one did not.
    if (destroyed && m_hWnd == hWnd) m_hWnd = nullptr;
    return destroyed;
}

BOOL CWnd::ShowWindow(int cmdShow) { return ::ShowWindow(m_hWnd, cmdShow); }

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

BOOL CWnd::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
}

BOOL CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    return ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }

// A RECT is two POINTs, so both corners are mapped in one call.
void CWnd::ClientToScreen(LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::ScreenToClient(LPRECT rect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::SetWindowText(const wchar_t* text) { ::SetWindowTextW(m_hWnd, text); }

int CWnd::GetWindowText(wchar_t* buffer, int maxCount) const {
    // The buffer is cleared first, so a failed call leaves an empty string rather than old text.
    if (buffer && maxCount > 0) buffer[0] = L'\0';
    return ::GetWindowTextW(m_hWnd, buffer, maxCount);
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }

void CWnd::SetFont(HFONT font, BOOL redraw) {
    ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

HFONT CWnd::GetFont() const {
    return reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    return ::SetTimer(m_hWnd, id, elapseMs, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

BOOL CWnd::RedrawWindow(const RECT* rect, HRGN region, UINT flags) {
    return ::RedrawWindow(m_hWnd, rect, region, flags);
}

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
// A null handle is rejected before ::IsWindow is asked.
BOOL CWnd::IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }

// Unbound windows come back as temporary wrappers, valid until the next idle DeleteTempMap.
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }

HWND CWnd::TopLevelHandle(HWND hWnd) {
    HWND top = hWnd;
    // Child windows climb by parent and others by owner; for example, control, then its dialog,
    // then the dialog's owner. The first window with neither link is returned, and a null start
    // returns null.
    while (top) {
        HWND up = (::GetWindowLongPtrW(top, GWL_STYLE) & WS_CHILD) ? ::GetParent(top)
                                                                  : ::GetWindow(top, GW_OWNER);
        if (!up) break;
        top = up;
    }
    return top;
}

CWnd* CWnd::GetTopLevelParent() const { return FromHandle(TopLevelHandle(m_hWnd)); }

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
// `hWnd` must point to writable storage; it receives null for an unknown id.
void CWnd::GetDlgItem(int id, HWND* hWnd) const { *hWnd = ::GetDlgItem(m_hWnd, id); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
BOOL CWnd::ReleaseCapture() { return ::ReleaseCapture(); }

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }

namespace {

// Returns FALSE without writing when the value would not change, for example when removing a bit
// that is not set. Nonzero flags make SetWindowPos apply the change without moving, sizing,
// reordering or activating.
BOOL ModifyLong(HWND hWnd, int index, DWORD remove, DWORD add, UINT flags) {
    DWORD before = static_cast<DWORD>(::GetWindowLongPtrW(hWnd, index));
    DWORD after = (before & ~remove) | add;
    if (before == after) return FALSE;
    ::SetWindowLongPtrW(hWnd, index, static_cast<LONG_PTR>(after));
    if (flags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

int CWnd::SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }
HDC CWnd::GetDC() { return ::GetDC(m_hWnd); }
int CWnd::ReleaseDC(HDC dc) { return ::ReleaseDC(m_hWnd, dc); }

CMenu* CWnd::GetSystemMenu(BOOL revert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
}
