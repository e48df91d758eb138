// The window layer from worker threads started without the C runtime's
// threads library (CreateThread) and the framework's way (AfxBeginThread),
// several at once, while the UI thread keeps using its own wrappers.
#include "TestWindows.h"

#include "classlayer/CMenu.h"
#include "classlayer/CWinThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

namespace {

constexpr int kChildId = 5;
constexpr int kRounds = 2000;
constexpr int kIdleEvery = 16;  // a worker's "idle time": its wrappers go

struct Start {
    HANDLE go;
    const std::function<void()>* body;
};

void RunBody(void* p) {
    auto* start = static_cast<Start*>(p);
    WaitForSingleObject(start->go, INFINITE);
    (*start->body)();
}

DWORD WINAPI PlainThread(void* p) {
    RunBody(p);
    return 0;
}

UINT FrameworkThread(void* p) {
    RunBody(p);
    return 0;
}

// Runs `body` in `count` CreateThread workers and `count` AfxBeginThread
// workers, all released together; on this thread `whileRunning` repeats
// until every worker has ended. Returns false when a thread could not start.
bool RunWorkers(int count, const std::function<void()>& body, const std::function<void()>& whileRunning) {
    Start start{CreateEventW(nullptr, TRUE, FALSE, nullptr), &body};
    std::vector<HANDLE> plain;
    std::vector<CWinThread*> framework;
    std::vector<HANDLE> all;
    bool started = true;
    for (int i = 0; i < count; ++i) {
        if (HANDLE thread = CreateThread(nullptr, 0, PlainThread, &start, 0, nullptr)) {
            plain.push_back(thread);
            all.push_back(thread);
        } else {
            started = false;
        }
        CWinThread* thread = AfxBeginThread(FrameworkThread, &start, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        if (!thread) {
            started = false;
            continue;
        }
        thread->m_bAutoDelete = FALSE;
        framework.push_back(thread);
        all.push_back(thread->m_hThread);
        thread->ResumeThread();
    }
    SetEvent(start.go);
    do whileRunning();
    while (WaitForMultipleObjects(static_cast<DWORD>(all.size()), all.data(), TRUE, 0) == WAIT_TIMEOUT);
    for (HANDLE thread : plain) CloseHandle(thread);
    for (CWinThread* thread : framework) delete thread;  // closes its handle
    CloseHandle(start.go);
    return started;
}

// A bound top-level window with a plain (unbound) child and a popup menu:
// the child and the menu only ever get temporary wrappers.
struct Scene {
    TopWindow top;
    HWND child = nullptr;
    HMENU menu = nullptr;
    bool Make() {
        if (!top.CreateTop(nullptr, WS_POPUP)) return false;
        child = CreateWindowExW(0, L"STATIC", L"c", WS_CHILD, 0, 0, 10, 10, top.m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kChildId)), nullptr, nullptr);
        menu = CreatePopupMenu();
        return child && menu;
    }
    ~Scene() {
        if (menu) DestroyMenu(menu);
    }
};

// One round of what a page's worker may call; counts every wrong answer.
void UseWrappers(const Scene& scene, std::atomic<int>& failures) {
    CWnd* child = CWnd::FromHandle(scene.child);
    if (!child || child->m_hWnd != scene.child || CWnd::FromHandle(scene.child) != child) ++failures;
    if (!child || child->GetParent() != &scene.top) ++failures;
    if (scene.top.GetDlgItem(kChildId) != child) ++failures;
    if (!child || child->GetTopLevelParent() != &scene.top) ++failures;
    CMenu* menu = CMenu::FromHandle(scene.menu);
    if (!menu || menu->m_hMenu != scene.menu || CMenu::FromHandle(scene.menu) != menu) ++failures;
    if (CWnd::GetCapture() != nullptr) ++failures;  // no thread here holds the capture
}

TEST(WorkerThreadTest, WorkersAndTheUiThreadEachKeepTheirOwnTemporaryWrappers) {
    Scene scene;
    ASSERT_TRUE(scene.Make());
    CWnd::DeleteTempMap();
    int before = CWnd::ThreadsWithTempMaps();

    std::atomic<int> workerFailures{0};
    auto worker = [&] {
        // The last rounds leave wrappers behind: the thread's end frees them.
        for (int round = 1; round <= kRounds; ++round) {
            UseWrappers(scene, workerFailures);
            if (round % kIdleEvery == 0 && round < kRounds - kIdleEvery) CWnd::DeleteTempMap();
        }
    };
    // The UI thread's wrapper stays the same object until its own idle time,
    // whatever the workers make and free meanwhile.
    int uiFailures = 0;
    int uiRounds = 0;
    auto ui = [&] {
        CWnd* mine = CWnd::FromHandle(scene.child);
        CMenu* myMenu = CMenu::FromHandle(scene.menu);
        for (int i = 0; i < 50; ++i) {
            std::atomic<int> failures{0};
            UseWrappers(scene, failures);
            uiFailures += failures.load();
            if (CWnd::FromHandle(scene.child) != mine || mine->m_hWnd != scene.child) ++uiFailures;
            if (CMenu::FromHandle(scene.menu) != myMenu || myMenu->m_hMenu != scene.menu) ++uiFailures;
        }
        ++uiRounds;
        CWnd::DeleteTempMap();
    };
    EXPECT_TRUE(RunWorkers(4, worker, ui));
    EXPECT_EQ(0, workerFailures.load());
    EXPECT_EQ(0, uiFailures);
    EXPECT_GT(uiRounds, 0);
    // Every worker's wrappers went with its thread, the UI thread's at idle.
    CWnd::DeleteTempMap();
    EXPECT_EQ(before, CWnd::ThreadsWithTempMaps());
}

TEST(WorkerThreadTest, TemporaryWrappersLiveUntilIdleTimeOrTheThreadsEnd) {
    Scene scene;
    ASSERT_TRUE(scene.Make());
    CWnd::DeleteTempMap();
    int before = CWnd::ThreadsWithTempMaps();
    CWnd::FromHandle(scene.child);
    EXPECT_EQ(before + 1, CWnd::ThreadsWithTempMaps());
    CWnd::DeleteTempMap();
    EXPECT_EQ(before, CWnd::ThreadsWithTempMaps());
    CMenu::FromHandle(scene.menu);
    EXPECT_EQ(before + 1, CWnd::ThreadsWithTempMaps());
    CMenu::DeleteTempMap();
    EXPECT_EQ(before, CWnd::ThreadsWithTempMaps());

    // A worker that ends holding wrappers, seen from here while it waits.
    HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE finish = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct Job {
        const Scene* scene;
        HANDLE made, finish;
    } job{&scene, made, finish};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* j = static_cast<Job*>(p);
            CWnd::FromHandle(j->scene->child);
            CMenu::FromHandle(j->scene->menu);
            SetEvent(j->made);
            WaitForSingleObject(j->finish, INFINITE);
            return 0;
        },
        &job, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(made, 10000));
    EXPECT_EQ(before + 1, CWnd::ThreadsWithTempMaps());
    SetEvent(finish);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 10000));
    EXPECT_EQ(before, CWnd::ThreadsWithTempMaps());
    CloseHandle(thread);
    CloseHandle(made);
    CloseHandle(finish);
}

// Creation binds the object through a per-thread slot: workers creating
// own-class windows at the same time must each get their own object bound.
TEST(WorkerThreadTest, WorkersCreateAndBindWindowsOfTheirOwn) {
    std::atomic<int> workerFailures{0};
    auto worker = [&] {
        for (int round = 0; round < 10; ++round) {
            TopWindow owner;
            TopWindow owned;
            if (!owner.CreateTop(nullptr, WS_POPUP) || !owned.CreateTop(owner.m_hWnd, WS_POPUP)) {
                ++workerFailures;
                continue;
            }
            if (CWnd::FromHandlePermanent(owned.m_hWnd) != &owned || owned.GetOwner() != &owner) ++workerFailures;
            if (std::find(owned.seen.begin(), owned.seen.end(), static_cast<UINT>(WM_CREATE)) == owned.seen.end())
                ++workerFailures;
            owned.SetFocus();  // what had the focus before: a wrapper of this thread, or null
            owned.DestroyWindow();
            owner.DestroyWindow();
        }
        CWnd::DeleteTempMap();
    };
    int uiFailures = 0;
    auto ui = [&] {
        TopWindow mine;
        if (!mine.CreateTop(nullptr, WS_POPUP) || CWnd::FromHandlePermanent(mine.m_hWnd) != &mine) ++uiFailures;
        mine.DestroyWindow();
        PumpPending();
    };
    EXPECT_TRUE(RunWorkers(3, worker, ui));
    EXPECT_EQ(0, workerFailures.load());
    EXPECT_EQ(0, uiFailures);
}

}  // namespace
