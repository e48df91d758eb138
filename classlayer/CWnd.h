// Window object: an HWND with a C++ object bound to it. Messages reach the
// object's virtual WindowProc; a derived class handles its messages first and
// chains to its base, and whatever nobody handles goes to Default().
#pragma once

#include <windows.h>

#include <typeinfo>

class CDC;
class CMenu;

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    // Call it on a live object; check pointers from AfxGetMainWnd() first.
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    // The object bound to hWnd, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);
    // The bound object, else a temporary wrapper of this thread that lives
    // until the thread's next idle time (DeleteTempMap) or its end; null for
    // a null handle. Safe in every thread, however it was started.
    static CWnd* FromHandle(HWND hWnd);
    static void DeleteTempMap();
    // Threads that hold temporary wrappers (windows or menus) now.
    static int ThreadsWithTempMaps();
    static HWND FindWindowHandle(const wchar_t* className, const wchar_t* title);
    // From msg->hwnd up through ::GetParent, each bound object's
    // PreTranslateMessage until one returns TRUE; ends after `stop`.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);
    // The top of the parent (child windows) and owner (others) chain.
    static HWND TopLevelHandle(HWND hWnd);

    // Window classes of our own, like the framework's registered classes:
    // no cursor, brush or icon unless given. The name stays valid.
    static const wchar_t* RegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr,
                                           HBRUSH background = nullptr, HICON icon = nullptr);

    // Creates a window of a registered class (own or system) bound to this object.
    virtual BOOL Create(const wchar_t* className, const wchar_t* windowName, DWORD style,
                        const RECT& rect, CWnd* parent, UINT id, void* createParam = nullptr);
    BOOL CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName,
                  DWORD style, const RECT& rect, CWnd* parent, UINT id, void* createParam = nullptr);
    BOOL CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName,
                  DWORD style, int x, int y, int width, int height, HWND parent, HMENU idOrMenu,
                  void* createParam = nullptr);

    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Reflected notifications of this control (from its parent); TRUE = handled,
    // *result is then the parent's reply.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Reflected WM_CTLCOLOR*: a brush to use, or null to leave it to the parent.
    virtual HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    // WM_COMMAND / WM_NOTIFY of this window; TRUE = handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called once the window is bound, before its procedure is replaced.
    virtual void PreSubclassWindow() {}

    // The previous window procedure with the message being handled.
    LRESULT Default();
    // The previous window procedure with any message.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    const MSG* GetCurrentMessage() const { return &m_currentMsg; }

    BOOL DestroyWindow();
    BOOL ShowWindow(int cmdShow);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void SetWindowText(const wchar_t* text);
    int GetWindowText(wchar_t* buffer, int maxCount) const;
    int GetWindowTextLength() const;
    void SetFont(HFONT font, BOOL redraw = TRUE);
    HFONT GetFont() const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsWindow() const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    void GetDlgItem(int id, HWND* hWnd) const;
    int GetDlgCtrlID() const;
    BOOL SetForegroundWindow();
    CWnd* SetActiveWindow();
    CWnd* SetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static BOOL ReleaseCapture();
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // Style changes; flags other than 0 go to SetWindowPos with the frame change.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    int SetWindowRgn(HRGN region, BOOL redraw);
    // Pair with ReleaseDC, or use CClientDC.
    HDC GetDC();
    int ReleaseDC(HDC dc);
    CMenu* GetSystemMenu(BOOL revert) const;

    // Dialogs whose window outlived a more-derived part of their object: that
    // part's WM_DESTROY work never ran. A class that handles WM_DESTROY destroys its
    // window in its own destructor (DestroyFromDestructor), so that its
    // handlers still run whichever of window and object goes first.
    static int LateDestroyCount();

protected:
    // From the destructor of class `level`: destroys a window that is still
    // alive while that level's handlers run, and counts it as late when the
    // object was bound as a more-derived class.
    void DestroyFromDestructor(const std::type_info& level);

    // The procedure every bound window runs; it finds the object and dispatches.
    static LRESULT CALLBACK StaticWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Class procedure of our own classes: binds the object being created.
    static LRESULT CALLBACK CreationWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    // Offers a parent's notification to the child object it concerns.
    BOOL ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void Bind(HWND hWnd, WNDPROC super);
    void Unbind();

    WNDPROC m_pfnSuper = nullptr;
    MSG m_currentMsg{};
    const std::type_info* m_boundType = nullptr;  // the whole object's class when bound
};
