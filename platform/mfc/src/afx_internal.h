// Internal state of the layer: per-thread state and the process-wide handle maps.
#pragma once

#include "afxwin.h"
#include <unordered_map>

namespace qelmfc {

// A lock held for the scope of one object.
class ScopedLock {
public:
    explicit ScopedLock(CRITICAL_SECTION* cs) : m_cs(cs) { ::EnterCriticalSection(cs); }
    ~ScopedLock() { ::LeaveCriticalSection(m_cs); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CRITICAL_SECTION* m_cs;
};

// Process-wide map from a handle to the object attached to it.
template <class H, class T>
class PermanentMap {
public:
    PermanentMap() { ::InitializeCriticalSection(&m_cs); }
    T* Lookup(H h) {
        ScopedLock lock(&m_cs);
        auto it = m_map.find(h);
        return it == m_map.end() ? nullptr : it->second;
    }
    // FALSE when another object is already attached to the handle.
    bool Add(H h, T* p) {
        ScopedLock lock(&m_cs);
        auto r = m_map.emplace(h, p);
        return r.second || r.first->second == p;
    }
    void Remove(H h, T* p) {
        ScopedLock lock(&m_cs);
        auto it = m_map.find(h);
        if (it != m_map.end() && it->second == p) m_map.erase(it);
    }
    template <class F> void ForEach(F f) {
        ScopedLock lock(&m_cs);
        for (auto& e : m_map) f(e.first, e.second);
    }

private:
    CRITICAL_SECTION m_cs;
    std::unordered_map<H, T*> m_map;
};

PermanentMap<HWND, CWnd>& WndMap();
PermanentMap<HMENU, CMenu>& MenuMap();
PermanentMap<HDC, CDC>& DCMap();
PermanentMap<HGDIOBJ, CGdiObject>& GdiMap();

struct ThreadState {
    MSG lastSentMsg = {};        // the message being handled, for CWnd::Default
    CWnd* pWndInit = nullptr;    // the object waiting for the window being created
    HHOOK hHookCbt = nullptr;
    CWinThread* pThread = nullptr;
    HMENU hTrackingMenu = nullptr;
    std::unordered_map<HWND, CWnd*> tempWnds;
    std::unordered_map<HDC, CDC*> tempDCs;
    std::unordered_map<HGDIOBJ, CGdiObject*> tempGdi;
    std::unordered_map<HMENU, CMenu*> tempMenus;
};

ThreadState* GetThreadState();
void DeleteAllTempMaps();

// Window creation: the next window created on this thread is attached to pWnd
// and subclassed before it gets its first message.
void HookWindowCreate(CWnd* pWnd);
bool UnhookWindowCreate();  // false when no window was attached

LRESULT CallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the common-control window classes (once per process).
void InitCommonControlsOnce();

// Module and resource state.
HINSTANCE AppInstance();
void SetAppInstance(HINSTANCE h);
CWinApp*& AppObject();

}  // namespace qelmfc
