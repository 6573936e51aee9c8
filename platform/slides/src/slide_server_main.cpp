// Entry point: /RegServer, /UnregServer, or serving the automation class when
// COM starts the program (/Embedding).
#include "slide_server.h"

#include <shellapi.h>

#include <string>

#include "registration.h"

namespace slides {

const CLSID CLSID_SlideAutomation = {0xe22eeab9, 0xee6c, 0x4ecc, {0x84, 0x1c, 0x89, 0xe1, 0x84, 0x47, 0xd4, 0x70}};
const wchar_t kProgId[] = L"PowerPoint.Application";

namespace {

// The thread that runs the message loop. It must be set before the class is registered, since
// EndIfIdle posts WM_QUIT to it.
DWORD g_mainThread = 0;
// Live automation objects plus the locks taken through LockServer.
LONG g_objects = 0;
// Tells "nothing created yet" from "everything released"; both have a count of zero. Once set, it
// stays set.
bool g_anyObject = false;
bool g_quit = false;

void EndIfIdle() {
    if (g_objects == 0 && (g_anyObject || g_quit)) PostThreadMessageW(g_mainThread, WM_QUIT, 0, 0);
}

class ClassFactory : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The factory lives as long as the program: COM holds it while registered.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // The application starts with one reference, QueryInterface adds the client's and Release
    // drops the first: 1, 2, 1. If the interface is refused, that Release destroys the object.
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        IDispatch* application = NewApplication();
        HRESULT hr = application->QueryInterface(riid, out);
        application->Release();
        return hr;
    }
    // A lock counts like an object: it keeps the server alive, and dropping the last one can end
    // it.
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock) {
            ServerObjectCreated();
        } else {
            ServerObjectReleased();
        }
        return S_OK;
    }
};

// Accepts a slash or a dash and ignores case, so "-embedding" matches "Embedding". The search
// starts at 1 to skip the program's own name.
bool HasSwitch(const wchar_t* commandLine, const wchar_t* name) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(commandLine, &argc);
    bool found = false;
    for (int i = 1; argv != nullptr && i < argc && !found; ++i) {
        const wchar_t* a = argv[i];
        if (*a == L'/' || *a == L'-') found = _wcsicmp(a + 1, name) == 0;
    }
    LocalFree(argv);
    return found;
}

}  // namespace

void ServerObjectCreated() {
    InterlockedIncrement(&g_objects);
    g_anyObject = true;
}

void ServerObjectReleased() {
    if (InterlockedDecrement(&g_objects) == 0) EndIfIdle();
}

void ServerQuitRequested() {
    g_quit = true;
    EndIfIdle();
}

}  // namespace slides

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    using namespace slides;
    const wchar_t* commandLine = GetCommandLineW();
    if (HasSwitch(commandLine, L"RegServer")) return RegisterServer() ? 0 : 1;
    if (HasSwitch(commandLine, L"UnregServer")) return UnregisterServer() ? 0 : 1;
    if (!HasSwitch(commandLine, L"Embedding") && !HasSwitch(commandLine, L"Automation")) return 2;

    g_mainThread = GetCurrentThreadId();
    MSG msg;
    // Peeking makes Windows create the message queue; without one, PostThreadMessageW would fail
    // and the quit message would be lost.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for WM_QUIT
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    static ClassFactory factory;
    DWORD cookie = 0;
    HRESULT hr = CoRegisterClassObject(CLSID_SlideAutomation, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                       &cookie);
    if (SUCCEEDED(hr)) {
        // A client that never comes (or never creates an object) must not keep
        // the server alive for ever.
        SetTimer(nullptr, 0, 60000, nullptr);
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == WM_TIMER && !g_anyObject) break;
            // In a single-threaded apartment, incoming COM calls arrive as window messages, so
            // this dispatch is what lets clients' calls run.
            DispatchMessageW(&msg);
        }
        // Revoked before COM is shut down, so no new client can reach the factory.
        CoRevokeClassObject(cookie);
    }
    CoUninitialize();
    return SUCCEEDED(hr) ? 0 : 1;
}
