#include "classlayer/TempMaps.h"

#include "classlayer/CMenu.h"
#include "classlayer/CWnd.h"

#include <atomic>
#include <memory>
#include <unordered_map>
#include <utility>

namespace classlayer {

namespace {

struct TempMaps {
    std::unordered_map<HWND, std::unique_ptr<CWnd>> windows;
    std::unordered_map<HMENU, std::unique_ptr<CMenu>> menus;
};

std::atomic<int> g_liveMaps{0};

// Runs on the ending thread for every thread that still holds its maps.
void WINAPI FreeTempMaps(void* maps) {
    if (!maps) return;
    delete static_cast<TempMaps*>(maps);
    --g_liveMaps;
}

INIT_ONCE g_slotsOnce = INIT_ONCE_STATIC_INIT;
DWORD g_mapsSlot = FLS_OUT_OF_INDEXES;
DWORD g_creatingSlot = TLS_OUT_OF_INDEXES;

BOOL CALLBACK AllocateSlots(INIT_ONCE*, void*, void**) {
    g_mapsSlot = ::FlsAlloc(FreeTempMaps);
    g_creatingSlot = ::TlsAlloc();
    return TRUE;
}

void EnsureSlots() { ::InitOnceExecuteOnce(&g_slotsOnce, AllocateSlots, nullptr, nullptr); }

TempMaps* ThreadMaps(bool create) {
    EnsureSlots();
    if (g_mapsSlot == FLS_OUT_OF_INDEXES) return nullptr;
    auto* maps = static_cast<TempMaps*>(::FlsGetValue(g_mapsSlot));
    if (maps || !create) return maps;
    maps = new TempMaps();
    if (!::FlsSetValue(g_mapsSlot, maps)) {
        delete maps;
        return nullptr;
    }
    ++g_liveMaps;
    return maps;
}

// Drops the thread's record once both maps are empty, so an idle thread
// holds nothing.
void ReleaseIfEmpty(TempMaps* maps) {
    if (!maps->windows.empty() || !maps->menus.empty()) return;
    ::FlsSetValue(g_mapsSlot, nullptr);
    FreeTempMaps(maps);
}

// The wrapper of `handle` in `map`, made on first use.
template <class Object, class Handle>
Object* WrapperIn(std::unordered_map<Handle, std::unique_ptr<Object>>& map, Handle handle, Handle Object::*member) {
    auto& wrapper = map[handle];
    if (!wrapper) {
        wrapper = std::make_unique<Object>();
        (*wrapper).*member = handle;
    }
    return wrapper.get();
}

// Empties one of the thread's maps; its wrappers are destroyed once they
// have left it.
template <class Map>
void DeleteWrappers(Map TempMaps::*which) {
    TempMaps* maps = ThreadMaps(false);
    if (!maps) return;
    Map gone = std::move(maps->*which);
    (maps->*which).clear();
    ReleaseIfEmpty(maps);
}

}  // namespace

CWnd* TempWindow(HWND hWnd) {
    TempMaps* maps = ThreadMaps(true);
    return maps ? WrapperIn(maps->windows, hWnd, &CWnd::m_hWnd) : nullptr;
}

CMenu* TempMenu(HMENU menu) {
    // Borrowed: a wrapper never destroys the menu.
    TempMaps* maps = ThreadMaps(true);
    return maps ? WrapperIn(maps->menus, menu, &CMenu::m_hMenu) : nullptr;
}

void DeleteTempWindows() { DeleteWrappers(&TempMaps::windows); }
void DeleteTempMenus() { DeleteWrappers(&TempMaps::menus); }

int ThreadsWithTempMaps() { return g_liveMaps.load(); }

CWnd* CreatingWindow() {
    EnsureSlots();
    if (g_creatingSlot == TLS_OUT_OF_INDEXES) return nullptr;
    return static_cast<CWnd*>(::TlsGetValue(g_creatingSlot));
}

void SetCreatingWindow(CWnd* wnd) {
    EnsureSlots();
    if (g_creatingSlot != TLS_OUT_OF_INDEXES) ::TlsSetValue(g_creatingSlot, wnd);
}

}  // namespace classlayer
