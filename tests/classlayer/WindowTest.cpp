/*
 * Exercises the window class layer against real Win32 windows. CWnd subclasses override WindowProc
 * and chain to their base, and the tests check that results travel back to SendMessage and that
 * Default hands the current message to the previous procedure. They also check how handles are
 * bound to objects: CreateEx and SubclassWindow make a permanent binding that FromHandlePermanent
 * finds, while FromHandle can hand out a temporary wrapper that DeleteTempMap discards without
 * touching the window. The lifetime tests destroy objects and windows in several orders and expect
 * m_hWnd to read null once the window is gone, with no window destroyed twice.
 */
#include "TestWindows.h"

#include "classlayer/CStatic.h"
#include "classlayer/CWinApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A message number in the WM_APP range, kept clear of system messages; its wParam decides which
// handler answers it.
constexpr UINT kAsk = WM_APP + 1;

// Answers kAsk with 100 plus wParam and logs "base"; every other message goes to CWnd's own
// procedure. Example: wParam 2 gives 102.
class BaseHandler : public CWnd {
public:
    // DerivedHandler writes into the same vector, so one log shows which levels ran and in what
    // order.
    EventLog log;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kAsk) {
            log.push_back("base");
            return 100 + static_cast<LRESULT>(wParam);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Answers kAsk 1 itself and leaves the others to its base.
class DerivedHandler : public BaseHandler {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kAsk) {
            log.push_back("derived");
            // Returning here ends the chain, so for wParam 1 only "derived" is logged; any other
            // wParam is logged here and then falls through to BaseHandler.
            if (wParam == 1) return 7;
        }
        // WM_SETTEXT skips BaseHandler and goes through Default(). The subclassing test depends on
        // this: the static control stores the text only if Default forwards this very message to
        // the previous procedure.
        if (message == WM_SETTEXT) {
            log.push_back("settext");
            return Default();
        }
        return BaseHandler::WindowProc(message, wParam, lParam);
    }
};

// A window made outside the class layer with the system STATIC class and no object bound to it, so
// that tests can subclass it or wrap it by handle.
HWND CreatePlainTop() {
    return CreateWindowExW(0, L"STATIC", L"plain", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
}

TEST(WindowProcTest, DerivedHandlesBeforeBaseAndResultsReachTheSender) {
    DerivedHandler wnd;
    // RegisterWndClass(0) supplies the layer's own class, so the object is bound from creation and
    // its WindowProc sees kAsk.
    ASSERT_TRUE(wnd.CreateEx(0, CWnd::RegisterWndClass(0), L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    EXPECT_EQ(wnd.SendMessage(kAsk, 1), 7);
    EXPECT_EQ(wnd.log, (EventLog{"derived"}));
    wnd.log.clear();
    // With wParam 2 the derived handler logs and falls through, and the base answers 100 + 2 =
    // 102.
    EXPECT_EQ(wnd.SendMessage(kAsk, 2), 102);
    EXPECT_EQ(wnd.log, (EventLog{"derived", "base"}));
}

// Default() must pass the message being handled to the previous procedure:
// on a subclassed static the text only arrives if it did.
TEST(WindowProcTest, DefaultRunsThePreviousProcedureWithTheCurrentMessage) {
    HWND plain = CreatePlainTop();
    ASSERT_NE(plain, nullptr);
    // Kept to show that the procedure changes while the window is subclassed and is restored
    // afterwards.
    auto original = GetWindowLongPtrW(plain, GWLP_WNDPROC);
    {
        DerivedHandler wnd;
        ASSERT_TRUE(wnd.SubclassWindow(plain));
        EXPECT_NE(GetWindowLongPtrW(plain, GWLP_WNDPROC), original);
        wnd.SetWindowText(L"through Default");
        wchar_t text[64];
        EXPECT_EQ(wnd.GetWindowText(text, 64), 15);
        EXPECT_STREQ(text, L"through Default");
        EXPECT_EQ(wnd.log, (EventLog{"settext"}));
        // UnsubclassWindow returns the handle and clears m_hWnd; the test then expects the window
        // to survive the object's destruction at the end of the block.
        EXPECT_EQ(wnd.UnsubclassWindow(), plain);
        EXPECT_EQ(wnd.m_hWnd, nullptr);
    }
    // Unsubclassed: the original procedure is back and the window outlives the object.
    EXPECT_EQ(GetWindowLongPtrW(plain, GWLP_WNDPROC), original);
    EXPECT_TRUE(IsWindow(plain));
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    DestroyWindow(plain);
}

TEST(WindowProcTest, AWindowIsBoundToOneObjectOnly) {
    HWND plain = CreatePlainTop();
    CWnd first, second;
    ASSERT_TRUE(first.SubclassWindow(plain));
    // A handle already bound to one object is refused to a second object, and lookups keep
    // returning the first. FromHandle returns the permanent object here rather than making a
    // temporary one.
    EXPECT_FALSE(second.SubclassWindow(plain));
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), &first);
    EXPECT_EQ(CWnd::FromHandle(plain), &first);
}

TEST(WindowProcTest, TemporaryWrappersNeverOwnTheWindow) {
    HWND plain = CreatePlainTop();
    CWnd* temp = CWnd::FromHandle(plain);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    // Discarding the temporary wrappers must leave the window alive, because a temporary wrapper
    // does not own its handle.
    CWnd::DeleteTempMap();
    EXPECT_TRUE(IsWindow(plain));
    // A null handle gives null rather than a wrapper.
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    DestroyWindow(plain);
}

TEST(WindowProcTest, OwnClassesAreRegisteredOncePerStyle) {
    const wchar_t* a = CWnd::RegisterWndClass(CS_HREDRAW | CS_VREDRAW);
    const wchar_t* b = CWnd::RegisterWndClass(CS_HREDRAW | CS_VREDRAW);
    const wchar_t* c = CWnd::RegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    ASSERT_NE(a, nullptr);
    // The same style returns the same pointer, so each style's class is registered once and then
    // reused; a different style gets a different class name.
    EXPECT_EQ(a, b);
    EXPECT_STRNE(a, c);
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, c, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The window class carries exactly the style that was passed to RegisterWndClass.
    EXPECT_EQ(GetClassLongPtrW(wnd.m_hWnd, GCL_STYLE), CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

// The orders in which objects and windows go: none may leave a binding to a
// dead window or destroy a window twice.
TEST(LifetimeTest, ChildObjectDestroyedBeforeItsWindow) {
    TopWindow parent;
    ASSERT_TRUE(parent.CreateTop());
    auto child = std::make_unique<CStatic>();
    ASSERT_TRUE(child->Create(L"x", WS_VISIBLE, RECT{0, 0, 20, 20}, &parent, 5));
    HWND childWindow = child->m_hWnd;
    // Destroying the object takes its window with it, while the parent stays alive.
    child.reset();
    EXPECT_FALSE(IsWindow(childWindow));
    EXPECT_TRUE(parent.IsWindow());
}

TEST(LifetimeTest, ParentWindowDestroyedWithLiveChildObjects) {
    CStatic child;
    HWND childWindow = nullptr;
    {
        TopWindow parent;
        ASSERT_TRUE(parent.CreateTop());
        ASSERT_TRUE(child.Create(L"x", WS_VISIBLE, RECT{0, 0, 20, 20}, &parent, 5));
        childWindow = child.m_hWnd;
        // Destroying the parent also destroys the child window. The child object must notice this
        // and drop its handle and binding, so that its own DestroyWindow afterwards returns false
        // instead of acting on a dead handle.
        EXPECT_TRUE(parent.DestroyWindow());
        EXPECT_EQ(parent.m_hWnd, nullptr);
    }
    EXPECT_FALSE(IsWindow(childWindow));
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(childWindow), nullptr);
    EXPECT_FALSE(child.DestroyWindow());
}

TEST(LifetimeTest, WindowDestroyedBehindTheObjectsBack) {
    TopWindow wnd;
    ASSERT_TRUE(wnd.CreateTop());
    HWND hWnd = wnd.m_hWnd;
    ::DestroyWindow(hWnd);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    ASSERT_FALSE(wnd.seen.empty());
    EXPECT_EQ(wnd.seen.back(), static_cast<UINT>(WM_NCDESTROY));
}

TEST(LifetimeTest, DestroyWindowTwiceDestroysOnce) {
    TopWindow wnd;
    ASSERT_TRUE(wnd.CreateTop());
    EXPECT_TRUE(wnd.DestroyWindow());
    size_t messages = wnd.seen.size();
    // The second call fails and no further messages reach the object, because m_hWnd was already
    // cleared by the first.
    EXPECT_FALSE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.seen.size(), messages);
}

TEST(LifetimeTest, MainWindowObjectDestroyedLeavesNoDanglingMainWindow) {
    CWinApp app;
    {
        TopWindow main;
        ASSERT_TRUE(main.CreateTop());
        app.m_pMainWnd = &main;
        EXPECT_EQ(AfxGetMainWnd(), &main);
    }
    // Once the object set as m_pMainWnd is gone, AfxGetMainWnd must return null rather than the
    // freed object.
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST(WindowWrapperTest, StylesChangeOnlyWhereAsked) {
    TopWindow wnd;
    ASSERT_TRUE(wnd.CreateTop(nullptr, WS_POPUP | WS_CAPTION));
    // Drops WS_CAPTION and adds WS_THICKFRAME. It returns true because the style actually changed.
    EXPECT_TRUE(wnd.ModifyStyle(WS_CAPTION, WS_THICKFRAME));
    EXPECT_EQ(wnd.GetStyle() & (WS_CAPTION | WS_THICKFRAME), static_cast<DWORD>(WS_THICKFRAME));
    EXPECT_FALSE(wnd.ModifyStyle(0, WS_THICKFRAME));  // nothing changed
    EXPECT_TRUE(wnd.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
    EXPECT_TRUE(wnd.GetExStyle() & WS_EX_TOOLWINDOW);
}

TEST(WindowWrapperTest, ParentDialogItemAndTopLevel) {
    TopWindow owner;
    ASSERT_TRUE(owner.CreateTop());
    TopWindow popup;
    // The popup is created with owner's handle, and the test expects GetTopLevelParent to follow
    // that link from child, past popup, up to owner.
    ASSERT_TRUE(popup.CreateTop(owner.m_hWnd));
    EventLog log;
    ChildWindow child(&log, "child");
    ASSERT_TRUE(child.CreateChild(&popup, 77));
    EXPECT_EQ(child.GetParent(), &popup);
    EXPECT_EQ(popup.GetDlgItem(77), &child);
    // An id that no child uses gives null.
    EXPECT_EQ(popup.GetDlgItem(78), nullptr);
    EXPECT_EQ(child.GetTopLevelParent(), &owner);
    EXPECT_EQ(CWnd::FindWindowHandle(nullptr, L"no such window title"), nullptr);
}

}  // namespace
