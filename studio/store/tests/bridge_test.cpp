// The native-function bridge without a browser: what each call gives the page,
// whether it counts as handled, and which message reaches the store tab.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "login_state.h"
#include "net/theme_info_record.h"
#include "store/store_messages.h"
#include "store/store_tab.h"
#include "store/v8_handler.h"

namespace {

// Allocations this thread makes while counting and has not freed: what a call
// leaves behind.
thread_local bool t_counting = false;
thread_local long t_live = 0;

}  // namespace

// The process heap directly: every allocation of the program comes through here.
void* operator new(size_t size) {
    void* p = ::HeapAlloc(::GetProcessHeap(), 0, size ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    if (t_counting) ++t_live;
    return p;
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    if (t_counting) --t_live;
    ::HeapFree(::GetProcessHeap(), 0, p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

struct Seen {
    UINT message = 0;
    std::wstring a, b;
    int number = 0;
};
std::vector<Seen> g_seen;
std::vector<std::wstring> g_opened;

LRESULT CALLBACK Recorder(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    Seen s;
    s.message = msg;
    switch (msg) {
    case WM_STORE_DOWNLOAD: {
        ThemeInfoRecord* r = reinterpret_cast<ThemeInfoRecord*>(w);
        s.a = (r->className + L"|" + r->themeName + L"|" + r->fileName + L"|" + r->downloadUrl).GetString();
        s.number = r->classId * 1000 + r->themeId;
        EXPECT_EQ(l, r->classId);
        delete r;
        g_seen.push_back(s);
        return 1;  // the record was taken, as the store tab answers
    }
    case WM_STORE_LOAD_SOURCE:
        s.a = reinterpret_cast<const wchar_t*>(w);
        s.b = reinterpret_cast<const wchar_t*>(l);
        break;
    case WM_STORE_PRELOAD:
        s.a = reinterpret_cast<const wchar_t*>(w);
        s.number = (int)l;
        break;
    case WM_STORE_LOGIN:
        s.a = reinterpret_cast<const wchar_t*>(w);
        s.number = LoginState.load();
        break;
    default:
        return DefWindowProcW(hwnd, msg, w, l);
    }
    g_seen.push_back(s);
    return 0;
}

CefRefPtr<CefV8Value> I(int v) { return CefV8Value::CreateInt(v); }
CefRefPtr<CefV8Value> S(const wchar_t* v) { return CefV8Value::CreateString(v); }

// The recorder stands in for the store tab's window.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Recorder;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BridgeRecorder";
        RegisterClassW(&wc);
        recorder = CreateWindowW(L"BridgeRecorder", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SetStoreTabWindow(recorder);
        g_seen.clear();
        g_opened.clear();
        SetShellOpenForTesting([](const wchar_t* url) { g_opened.push_back(url); });
    }
    void TearDown() override {
        SetStoreTabWindow(nullptr);
        DestroyWindow(recorder);
        SetShellOpenForTesting(nullptr);
    }
    HWND recorder = nullptr;
};

}  // namespace

TEST_F(BridgeTest, CallsTable) {
    struct Case {
        const wchar_t* name;
        CefV8ValueList args;
        bool handled;
        const char* result;  // "none", "0", "2", "555"
        UINT message;        // 0: none
    } cases[] = {
        {L"NativeLoadSource", {S(L"bk"), S(L"sea.mp4")}, true, "0", WM_STORE_LOAD_SOURCE},
        {L"NativeLoadSource", {S(L"bk")}, true, "2", 0},
        {L"NativeDownLoad", {I(3), S(L"bk"), I(77), S(L"Sea"), S(L"sea.zip"), S(L"http://h/sea.zip")}, true, "0",
         WM_STORE_DOWNLOAD},
        {L"NativeDownLoad", {I(3), S(L"bk"), I(77), S(L"Sea"), S(L"sea.zip")}, true, "2", 0},
        {L"NativeDownLoad", {I(3), S(L"bk"), I(77), S(L"Sea"), S(L"sea.zip"), S(L"u"), S(L"x")}, true, "2", 0},
        {L"NativeLoadSuccess", {I(1)}, true, "0", 0},
        {L"NativeLoadSuccess", {}, true, "2", 0},
        {L"NativePreLoad", {S(L"x"), I(9)}, true, "0", WM_STORE_PRELOAD},
        {L"NativePreLoad", {S(L"x")}, true, "2", 0},
        {L"Nativeclassfree", {}, false, "none", 0},
        {L"Nativeclassfree", {I(1), I(2)}, false, "none", 0},
        {L"GetId", {I(1)}, false, "none", 0},
        {L"LoginSuccess", {S(L"u"), I(2), S(L"")}, false, "none", WM_STORE_LOGIN},
        {L"LoginSuccess", {S(L"u"), I(2)}, false, "none", 0},
        {L"LoadJump", {}, false, "none", 0},
        {L"Unknown", {}, false, "none", 0},
    };
    CefRefPtr<V8handler> bridge = new V8handler;
    for (const Case& c : cases) {
        g_seen.clear();
        CefRefPtr<CefV8Value> retval;
        CefString exception;
        const bool handled = bridge->Execute(c.name, nullptr, c.args, retval, exception);
        SCOPED_TRACE(::testing::Message() << CefString(c.name).ToString() << " with " << c.args.size());
        EXPECT_EQ(handled, c.handled);
        std::string result = !retval ? "none" : retval->IsString() ? retval->GetStringValue().ToString()
                                                                   : std::to_string(retval->GetIntValue());
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(g_seen.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(g_seen[0].message, c.message);
        }
        // What the page gets at once is what Execute gives.
        size_t expected = 0;
        CefRefPtr<CefV8Value> onExpected, onOther;
        if (bridge->GetFixedResult(c.name, expected, onExpected, onOther)) {
            CefRefPtr<CefV8Value> fixed = c.args.size() == expected ? onExpected : onOther;
            std::string stated = !fixed ? "none" : fixed->IsString() ? fixed->GetStringValue().ToString()
                                                                     : std::to_string(fixed->GetIntValue());
            EXPECT_EQ(stated, c.result);
        } else {
            EXPECT_STREQ(c.result, "none");
        }
    }
}

TEST_F(BridgeTest, MessagesCarryThePagesValues) {
    CefRefPtr<V8handler> bridge = new V8handler;
    CefRefPtr<CefV8Value> retval;
    CefString exception;
    bridge->Execute(L"NativeDownLoad", nullptr,
                    {I(3), S(L"背景"), I(77), S(L"Sea"), S(L"sea.zip"), S(L"http://h/sea.zip")}, retval, exception);
    bridge->Execute(L"NativeLoadSource", nullptr, {S(L"背景"), S(L"sea.mp4")}, retval, exception);
    bridge->Execute(L"NativePreLoad", nullptr, {S(L"first"), I(9)}, retval, exception);
    // Wrong-typed arguments read as 0 and empty text.
    bridge->Execute(L"NativePreLoad", nullptr, {I(5), S(L"9")}, retval, exception);
    LoginState = 0;
    bridge->Execute(L"LoginSuccess", nullptr, {S(L"x"), I(2), S(L"")}, retval, exception);
    ASSERT_EQ(g_seen.size(), 5u);
    EXPECT_EQ(g_seen[0].a, L"背景|Sea|sea.zip|http://h/sea.zip");
    EXPECT_EQ(g_seen[0].number, 3077);
    EXPECT_EQ(g_seen[1].a, L"背景");
    EXPECT_EQ(g_seen[1].b, L"sea.mp4");
    EXPECT_EQ(g_seen[2].a, L"first");
    EXPECT_EQ(g_seen[2].number, 9);
    EXPECT_EQ(g_seen[3].a, L"");
    EXPECT_EQ(g_seen[3].number, 0);
    // The state is set before the tab hears of the login, even with no picture.
    EXPECT_EQ(g_seen[4].a, L"");
    EXPECT_EQ(g_seen[4].number, 2);
    EXPECT_EQ(LoginState.load(), 2);
    LoginState = 0;
}

TEST_F(BridgeTest, LoadJumpOpensOnlyWebAddresses) {
    CefRefPtr<V8handler> bridge = new V8handler;
    for (const wchar_t* url : {L"http://example.com/a", L"HTTPS://example.com/", L"file:///C:/x.exe", L"C:\\x.exe",
                               L"calc", L"http://", L"javascript:alert(1)", L"http://a b/"}) {
        CefRefPtr<CefV8Value> retval;
        CefString exception;
        EXPECT_FALSE(bridge->Execute(L"LoadJump", nullptr, {S(url)}, retval, exception));
    }
    EXPECT_EQ(g_opened, (std::vector<std::wstring>{L"http://example.com/a", L"HTTPS://example.com/"}));
}

// The bridge runs on the browser's renderer thread while the main thread may be
// deleting the tab: it reaches the tab only through the window the tab publishes
// while its window exists, never through the tab object.
TEST_F(BridgeTest, TheTabIsReachedOnlyWhileItsWindowExists) {
    CefRefPtr<V8handler> bridge = new V8handler;
    auto preload = [&] {
        CefRefPtr<CefV8Value> retval;
        CefString exception;
        bridge->Execute(L"NativePreLoad", nullptr, {S(L"x"), I(4)}, retval, exception);
    };
    // A real tab: its window gets the request once initialised, and from its
    // destruction on nothing does.
    SetStoreTabWindow(nullptr);
    static std::vector<UINT> toTab;
    toTab.clear();
    HWND host = CreateWindowW(L"STATIC", L"host", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    CChlidSetView_TabDlg_Cef* tab = new CChlidSetView_TabDlg_Cef;
    ASSERT_TRUE(tab->Create(CChlidSetView_TabDlg_Cef::IDD, CWnd::FromHandle(host)));
    ASSERT_EQ(StoreTabWindow(), tab->GetSafeHwnd());
    static WNDPROC tabProc;
    tabProc = (WNDPROC)SetWindowLongPtrW(tab->GetSafeHwnd(), GWLP_WNDPROC, (LONG_PTR) + [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_STORE_PRELOAD) toTab.push_back(m);
        return CallWindowProcW(tabProc, h, m, w, l);
    });
    preload();
    EXPECT_EQ(toTab.size(), 1u);
    tab->DestroyWindow();
    EXPECT_EQ(StoreTabWindow(), nullptr);
    preload();
    EXPECT_EQ(toTab.size(), 1u);

    // The tab object the main window holds, caught while it goes away (its window
    // handle still in place): the bridge does not follow it.
    CChlidSetView_TabDlg_Cef* leaving = tab;
    leaving->m_hWnd = recorder;
    g_pCefTabDlg = leaving;
    preload();
    EXPECT_TRUE(g_seen.empty());
    g_pCefTabDlg = nullptr;
    leaving->m_hWnd = nullptr;
    delete tab;
    DestroyWindow(host);
}

// The page's download request when the tab is gone, or its window goes between
// the bridge's look-up and its send: nobody took the record, so the bridge
// frees it. A window that took it is left to free it.
TEST_F(BridgeTest, ADownloadRecordNobodyTookIsFreed) {
    CefRefPtr<V8handler> bridge = new V8handler;
    const CefV8ValueList args = {I(3), S(L"bk"), I(77), S(L"Sea"), S(L"sea.zip"), S(L"http://h/sea.zip")};
    HWND gone = CreateWindowW(L"BridgeRecorder", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    const struct {
        const char* name;
        HWND store;
        size_t seen;
    } cases[] = {{"a tab that takes it", recorder, 1}, {"a window gone before the send", gone, 0}, {"no tab", nullptr, 0}};
    {
        // Once before counting: whatever a first call sets up for good is no leak.
        CefRefPtr<CefV8Value> retval;
        CefString exception;
        bridge->Execute(L"NativeDownLoad", nullptr, args, retval, exception);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetStoreTabWindow(c.store);
        g_seen.clear();
        long left = 0;
        size_t seen = 0;
        {
            CefRefPtr<CefV8Value> retval;
            CefString exception;
            t_live = 0;
            t_counting = true;
            bridge->Execute(L"NativeDownLoad", nullptr, args, retval, exception);
            retval = nullptr;
            // What the recorder noted is the test's, not the call's.
            seen = g_seen.size();
            g_seen.clear();
            t_counting = false;
            left = t_live;
        }
        EXPECT_EQ(c.seen, seen);
        EXPECT_EQ(0, left) << "allocations the call left behind";
    }
}
