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

// The one permanent map of a handle type (for the whole process).
template <class H, class T>
PermanentMap<H, T>& HandleMap() {
    static PermanentMap<H, T>* map = new PermanentMap<H, T>();
    return *map;
}

// Binds obj to h in the permanent map (member is the object's handle field).
template <class H, class T>
bool AttachHandle(T* obj, H& member, H h) {
    if (h == nullptr || member != nullptr) return false;
    if (!HandleMap<H, T>().Add(h, obj)) return false;
    member = h;
    return true;
}

template <class H, class T>
H DetachHandle(T* obj, H& member) {
    H h = member;
    if (h != nullptr) HandleMap<H, T>().Remove(h, obj);
    member = nullptr;
    return h;
}

// The permanent object of h, or a temporary one (made by make(h)) kept in temps.
template <class H, class T, class Make>
T* PermanentOrTemporary(H h, std::unordered_map<H, T*>& temps, Make make) {
    if (h == nullptr) return nullptr;
    if (T* p = HandleMap<H, T>().Lookup(h)) return p;
    T*& temp = temps[h];
    if (temp == nullptr) temp = make(h);
    return temp;
}

// Deletes temporary objects; release(obj) first takes the handle from each, since
// a temporary object never owns its handle.
template <class H, class T, class Release>
void DeleteTemporaries(std::unordered_map<H, T*>& temps, Release release) {
    auto doomed = std::move(temps);
    temps.clear();
    for (auto& e : doomed) {
        release(e.second);
        delete e.second;
    }
}

// A text of unknown length: read(buffer, capacity) returns the characters it
// wrote; the buffer grows until the text fits.
template <class Read>
CString ReadGrowingText(Read read, int capacity = 256) {
    for (;;) {
        CString text;
        int n = read(text.GetBuffer(capacity), capacity);
        text.ReleaseBuffer(n < 0 ? 0 : (n > capacity ? capacity : n));
        if (n < capacity - 1) return text;
        capacity *= 2;
    }
}

struct ThreadState {
    MSG lastSentMsg = {};        // the message being handled, for CWnd::Default
    CWnd* pWndInit = nullptr;    // the object waiting for the window being created
    HHOOK hHookCbt = nullptr;
    CWinThread* pThread = nullptr;
    HMENU hTrackingMenu = nullptr;   // the popup CMenu::TrackPopupMenu shows
    HWND hTrackingWindow = nullptr;  // and the window that receives its messages
    // Message loops of the layer running on this thread (Run, modal loops). Only
    // the outermost one frees temporary objects when idle: a handler that opened
    // a nested modal loop may still hold some.
    int nLoopDepth = 0;
    std::unordered_map<HWND, CWnd*> tempWnds;
    std::unordered_map<HDC, CDC*> tempDCs;
    std::unordered_map<HGDIOBJ, CGdiObject*> tempGdi;
    std::unordered_map<HMENU, CMenu*> tempMenus;
};

ThreadState* GetThreadState();
void DeleteAllTempMaps();

// Counts one running message loop for the scope of the object.
class LoopScope {
public:
    LoopScope() : m_state(GetThreadState()) { ++m_state->nLoopDepth; }
    ~LoopScope() { --m_state->nLoopDepth; }
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;
    bool Outermost() const { return m_state->nLoopDepth == 1; }

private:
    ThreadState* m_state;
};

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
