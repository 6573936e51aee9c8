// Per-thread state, the process-wide handle maps, and module/resource state.
#include "afx_internal.h"
#include <set>
#include <string>
#include <vector>

namespace qelmfc {

namespace {

void FreeThreadState(ThreadState* s) {
    if (s == nullptr) return;
    // Each temporary wrapper loses its handle before deletion, so its destructor cannot destroy a
    // window, DC, GDI object or menu that it only borrowed. The maps live inside the state and
    // must be emptied before it is deleted.
    DeleteTemporaries(s->tempWnds, [](CWnd* p) { p->m_hWnd = nullptr; });
    // A CDC carries two handle fields, and both have to be cleared.
    DeleteTemporaries(s->tempDCs, [](CDC* p) { p->m_hDC = p->m_hAttribDC = nullptr; });
    DeleteTemporaries(s->tempGdi, [](CGdiObject* p) { p->m_hObject = nullptr; });
    DeleteTemporaries(s->tempMenus, [](CMenu* p) { p->m_hMenu = nullptr; });
    if (s->hHookCbt) ::UnhookWindowsHookEx(s->hHookCbt);
    delete s;
}

// Fiber-local storage with a destructor: the state of a thread is freed when the
// thread ends, in the shared and in the static build alike.
void WINAPI ThreadStateDestructor(PVOID p) {
    FreeThreadState(static_cast<ThreadState*>(p));
}

DWORD StateSlot() {
    // One slot serves the whole process and is allocated on first use; the static's initialisation
    // makes simultaneous first calls agree on it.
    static DWORD slot = ::FlsAlloc(&ThreadStateDestructor);
    return slot;
}

}  // namespace

ThreadState* GetThreadState() {
    DWORD slot = StateSlot();
    ThreadState* s = static_cast<ThreadState*>(::FlsGetValue(slot));
    // The state is created on a thread's first request. Storing it in the slot also arms
    // ThreadStateDestructor, which runs for non-null values.
    if (s == nullptr) {
        s = new ThreadState();
        ::FlsSetValue(slot, s);
    }
    return s;
}

void DeleteAllTempMaps() {
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CMenu::DeleteTempMap();
}

// --- module and resource state -----------------------------------------------

namespace {

struct ModuleState {
    CRITICAL_SECTION cs;
    HINSTANCE hInstance = nullptr;
    HINSTANCE hResource = nullptr;
    CWinApp* pApp = nullptr;
    std::vector<CDynLinkLibrary*> libraries;
    std::set<std::wstring> classNames;  // names AfxRegisterWndClass handed out
    BOOL controlContainer = FALSE;
    ModuleState() { ::InitializeCriticalSection(&cs); }
};

ModuleState& Module() {
    // Allocated once and not destroyed, so code running during process exit, such as a
    // CDynLinkLibrary destructor, still finds a working lock and list.
    static ModuleState* state = new ModuleState();
    return *state;
}

// The layer's own module (the DLL, or the program in the static build).
HMODULE OwnModule() {
    // The address of this static identifies the containing module, and the unchanged reference
    // count means no FreeLibrary is owed.
    static const int marker = 0;  // any address inside the module
    HMODULE h = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&marker), &h);
    return h;
}

}  // namespace

HINSTANCE AppInstance() {
    ModuleState& m = Module();
    // Until SetAppInstance stores a handle, the program's executable stands in.
    return m.hInstance ? m.hInstance : ::GetModuleHandle(nullptr);
}

void SetAppInstance(HINSTANCE h) {
    Module().hInstance = h;
}

// Returns a reference, so callers can set the application object as well as read it.
CWinApp*& AppObject() {
    return Module().pApp;
}

void InitCommonControlsOnce() {
    // The lambda runs once for the process, on the first call; a failed initialisation is not
    // tried again.
    static bool done = [] {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS |
                                                     ICC_USEREX_CLASSES | ICC_DATE_CLASSES};
        return ::InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)done;
}

}  // namespace qelmfc

using namespace qelmfc;

HINSTANCE AFXAPI AfxGetInstanceHandle() {
    return AppInstance();
}

HINSTANCE AFXAPI AfxGetResourceHandle() {
    ModuleState& m = Module();
    // An explicit resource module takes precedence; setting it back to null restores the
    // application instance.
    return m.hResource ? m.hResource : AppInstance();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) {
    Module().hResource = hInstResource;
}

HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
    // The search goes from the current resource module to the extension DLLs in order of
    // registration, then to the layer's own module. The first match wins when several modules use
    // the same name.
    HINSTANCE first = AfxGetResourceHandle();
    if (::FindResource(first, lpszName, lpszType) != nullptr) return first;
    ModuleState& m = Module();
    {
        ScopedLock lock(&m.cs);
        for (CDynLinkLibrary* lib : m.libraries) {
            // A library without a separate resource module is searched through its code module.
            HINSTANCE h = lib->m_hResource ? lib->m_hResource : lib->m_hModule;
            if (h && ::FindResource(h, lpszName, lpszType) != nullptr) return h;
        }
    }
    HMODULE own = OwnModule();
    if (own && ::FindResource(own, lpszName, lpszType) != nullptr) return own;
    // Nothing was found, yet the result is the default module rather than null; the caller's own
    // load then reports the failure.
    return first;
}

LPCTSTR AFXAPI AfxGetAppName() {
    CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? app->m_pszAppName : _T("");
}

CWinApp* AFXAPI AfxGetApp() {
    return AppObject();
}

// --- extension DLLs -------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
    // A repeated call leaves the stored handles alone, even if hModule differs.
    if (state.bInitialized) return TRUE;
    state.hModule = hModule;
    state.hResource = hModule;
    state.pFirstSharedClass = nullptr;
    state.pFirstSharedFactory = nullptr;
    state.bInitialized = TRUE;
    return TRUE;
}

void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
    if (!state.bInitialized) return;
    ModuleState& m = Module();
    // The libraries are gathered first and deleted afterwards, because each destructor erases its
    // entry from m.libraries and would invalidate the loop's iterator. With bAll set, the
    // libraries of other modules go too.
    std::vector<CDynLinkLibrary*> doomed;
    {
        ScopedLock lock(&m.cs);
        for (CDynLinkLibrary* lib : m.libraries)
            if (bAll || lib->m_hModule == state.hModule) doomed.push_back(lib);
    }
    for (CDynLinkLibrary* lib : doomed) delete lib;
    // Without bAll the state still counts as initialised, so a later AfxInitExtensionModule
    // changes nothing.
    if (bAll) state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem) {
    ModuleState& m = Module();
    ScopedLock lock(&m.cs);
    // The list holds bare pointers, and the place in it decides the search order in
    // AfxFindResourceHandle. The destructor has to remove the entry before the object goes.
    m.libraries.push_back(this);
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE) {
    ModuleState& m = Module();
    ScopedLock lock(&m.cs);
    m.libraries.push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
    ModuleState& m = Module();
    ScopedLock lock(&m.cs);
    for (auto it = m.libraries.begin(); it != m.libraries.end(); ++it) {
        if (*it == this) {
            m.libraries.erase(it);
            break;
        }
    }
}

// --- window classes and libraries --------------------------------------------------

BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass) {
    WNDCLASS existing;
    // An existing class of that name and instance counts as success, and its other settings are
    // not compared.
    if (::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
    if (::RegisterClass(lpWndClass)) return TRUE;
    // Another thread may have registered it meanwhile.
    return ::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing);
}

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    HINSTANCE hInst = AfxGetInstanceHandle();
    wchar_t name[128];
    // The name encodes all the arguments, so equal requests share one class. Style 11 without
    // handles gives "Afx:", the instance, then ":b", as the style is written in hexadecimal.
    if (hCursor == nullptr && hbrBackground == nullptr && hIcon == nullptr)
        _snwprintf(name, _countof(name), L"Afx:%p:%x", (void*)hInst, nClassStyle);
    else
        _snwprintf(name, _countof(name), L"Afx:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor,
                   (void*)hbrBackground, (void*)hIcon);
    // _snwprintf leaves the buffer unterminated when the text fills it.
    name[_countof(name) - 1] = 0;

    ModuleState& m = Module();
    // Held across lookup, registration and insertion, so two threads asking for the same class
    // cannot interleave.
    ScopedLock lock(&m.cs);
    auto it = m.classNames.find(name);
    if (it != m.classNames.end()) return it->c_str();

    WNDCLASS wc = {};
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = hInst;
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = name;
    // A failed name is not recorded, so the next call with the same arguments tries again.
    if (!AfxRegisterClass(&wc)) return nullptr;
    // The returned pointer refers to the string inside the set. Later insertions do not move it,
    // so it remains valid as long as the entry stays.
    return m.classNames.insert(name).first->c_str();
}

HINSTANCE AFXAPI AfxLoadLibrary(LPCTSTR lpszModuleName) {
    // Serialised with the layer's own module bookkeeping, so that an extension DLL
    // registers itself completely before another thread searches its resources.
    ModuleState& m = Module();
    // The DLL's entry point runs inside LoadLibrary and may construct a CDynLinkLibrary, which
    // takes this lock again. That works because a critical section can be re-entered by its own
    // thread.
    ScopedLock lock(&m.cs);
    return ::LoadLibrary(lpszModuleName);
}

BOOL AFXAPI AfxFreeLibrary(HINSTANCE hInstLib) {
    ModuleState& m = Module();
    // Unloading may likewise remove CDynLinkLibrary entries under the same lock, on this thread.
    ScopedLock lock(&m.cs);
    return ::FreeLibrary(hInstLib);
}

void AFXAPI AfxEnableControlContainer() {
    Module().controlContainer = TRUE;
}

BOOL AFXAPI AfxIsControlContainerEnabled() {
    return Module().controlContainer;
}
