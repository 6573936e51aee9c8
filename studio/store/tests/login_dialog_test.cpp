// The login dialog on headless Chromium: the login page painted in its view,
// sizes that arrive before the view exists, and the page's window.external
// reaching the view's dispatch map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser_test_site.h"
#include "qelbrowser/cef_base.h"
#include "store/login_dialog.h"

using namespace BrowserTestSite;

namespace {

// The panel covers x 40 to 239 and y 30 to 129, so a test can tell gold from green by position.
// The script runs as the page is parsed, so window.external must already answer by then.
const char kLoginPage[] = R"PAGE(<html><head><title>login</title><style>
body{margin:0;background:#2e8b57}
#panel{position:absolute;left:40px;top:30px;width:200px;height:100px;background:#ffd700}
</style></head><body><div id="panel"></div>
<script>window.external.init(); window.external.function01(3, 4);</script>
</body></html>)PAGE";

// Each channel may be off by at most 7: for 0xd7 (215), 208 to 222 pass.
bool Similar(COLORREF c, int r, int g, int b) {
    return abs(GetRValue(c) - r) < 8 && abs(GetGValue(c) - g) < 8 && abs(GetBValue(c) - b) < 8;
}

// One call the page made through window.external, as the dispatch map answered it.
struct ExternalInvoke {
    std::wstring name;
    std::vector<VARIANT> arguments;  // first argument first
    VARIANT result;
    HRESULT hr;
};
// A global, because the recorder is created inside the view and the test holds no pointer to it.
// The VARIANTs in it own their contents until the test clears them.
std::vector<ExternalInvoke> g_invokes;

// Passes the view's own dispatch interface through and notes every call.
class RecordingDispatch final : public IDispatch {
public:
    // Takes over the caller's reference to inner without an AddRef; the destructor gives it back.
    explicit RecordingDispatch(IDispatch* inner) : m_inner(inner) {}
    virtual ~RecordingDispatch() { m_inner->Release(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        // Answers with the wrapper itself and refuses other interfaces, so a caller cannot get to
        // the inner object through here and make calls that go unrecorded.
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied first because m_refs is gone after delete this.
        ULONG n = --m_refs;
        if (n == 0) delete this;
        return n;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return m_inner->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override {
        return m_inner->GetTypeInfo(i, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override {
        // Invoke gets only a DISPID, so the name is kept from the lookup before it. names[0] is
        // the member; further entries would be argument names.
        if (count > 0) m_name = names[0];
        return m_inner->GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excep, UINT* argErr) override {
        ExternalInvoke call;
        call.name = m_name;
        // DISPPARAMS holds arguments last first: function01(3, 4) arrives as rgvarg[0] = 4 and
        // rgvarg[1] = 3. Counting i from 2 down to 1 stores 3, then 4.
        for (UINT i = params ? params->cArgs : 0; i > 0; --i) {
            VARIANT copy;
            VariantInit(&copy);
            // A deep copy, since the caller may free its arguments once the call returns.
            VariantCopy(&copy, &params->rgvarg[i - 1]);
            call.arguments.push_back(copy);
        }
        call.hr = m_inner->Invoke(id, riid, lcid, flags, params, result, excep, argErr);
        // Stays VT_EMPTY when the caller asked for no result.
        VariantInit(&call.result);
        if (result) VariantCopy(&call.result, result);
        // The vector's element takes over what the copies own, so call must not be cleared here.
        g_invokes.push_back(call);
        return call.hr;
    }

private:
    IDispatch* m_inner;
    // Starts at one: the reference that OnGetExternal hands to its caller.
    ULONG m_refs = 1;
    std::wstring m_name;
};

// The login page's view, with its external object watched.
class WatchedHtml : public CWndHtml {
public:
    HRESULT OnGetExternal(LPDISPATCH* lppDispatch) override {
        LPDISPATCH own = nullptr;
        HRESULT hr = CWndHtml::OnGetExternal(&own);
        if (hr != S_OK || own == nullptr) return hr;
        *lppDispatch = new RecordingDispatch(own);
        return S_OK;
    }
};

// The dialog, with a size sent to it before its own initialisation runs.
class EarlySizedLoginDlg : public CChlidLoginDlg {
public:
    // Values that a real client area cannot have. With viewAtEarlySize starting as true, the test
    // fails if OnInitDialog never ran.
    RECT clientAtEarlySize = {-1, -1, -1, -1};
    bool viewAtEarlySize = true;

    BOOL OnInitDialog() override {
        ::SendMessageW(m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(321, 123));
        // SendMessageW returns only after the size was handled, so these members show its effect.
        // The base class initialises after that; reading later would show its view instead.
        clientAtEarlySize = m_rcClient;
        viewAtEarlySize = m_pHtmlView != nullptr || m_bViewReady;
        return CChlidLoginDlg::OnInitDialog();
    }
    const RECT& StoredClient() const { return m_rcClient; }
};

class LoginDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Serve("/login.html", [](const TestHttpRequest&) {
            TestHttpReply r;
            r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
            r.body = kLoginPage;
            return r;
        });
    }
};

}  // namespace

// Follows one dialog through three states: a size before the view exists, the view created but
// still empty, and a size once it is ready. Only then does it look at the painted page.
TEST_F(LoginDialogTest, ShowsTheLoginPageAndMovesTheViewOnlyOnceReady) {
    EarlySizedLoginDlg dialog;
    // Create runs OnInitDialog before it returns, so the early values are already recorded here.
    ASSERT_TRUE(dialog.Create(CChlidLoginDlg::IDD, nullptr));
    // The size that came before the initialisation was stored; nothing existed to move.
    RECT client;
    dialog.GetClientRect(&client);
    // The message said 321 by 123 but did not resize the window; what must be stored is the real
    // client area.
    EXPECT_EQ(dialog.clientAtEarlySize.right, client.right);
    EXPECT_EQ(dialog.clientAtEarlySize.bottom, client.bottom);
    EXPECT_FALSE(dialog.viewAtEarlySize);
    CWndHtml* view = dialog.GetHtmlView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDlgCtrlID(), 6060);
    RECT viewRect;
    view->GetClientRect(&viewRect);
    EXPECT_EQ(viewRect.right, 0);
    EXPECT_EQ(viewRect.bottom, 0);

    // A size once the view is ready: the view fills the client area.
    dialog.SetWindowPos(nullptr, 30, 30, 600, 420, SWP_NOZORDER | SWP_SHOWWINDOW);
    // Read again, because 600 by 420 is the size of the whole window, frame included.
    dialog.GetClientRect(&client);
    view->GetClientRect(&viewRect);
    EXPECT_EQ(viewRect.right, client.right);
    EXPECT_EQ(viewRect.bottom, client.bottom);
    EXPECT_EQ(dialog.StoredClient().right, client.right);

    // The login page from the settings renders in the view.
    ASSERT_TRUE(PumpUntil([&] { return view->GetPageWindow() != nullptr; }, 60000));
    HWND page = view->GetPageWindow();
    // Polled, as painting can come later than the page window. The point (100, 60) lies inside the
    // panel.
    ASSERT_TRUE(PumpUntil([&] { return Similar(ScreenPixel(page, 100, 60), 0xff, 0xd7, 0x00); }, 60000))
        << std::hex << ScreenPixel(page, 100, 60);
    // One point beyond the panel's lower right corner and one before its upper left: together they
    // show that the panel is neither stretched over the view nor moved to its corner.
    EXPECT_TRUE(Similar(ScreenPixel(page, 400, 300), 0x2e, 0x8b, 0x57));
    EXPECT_TRUE(Similar(ScreenPixel(page, 20, 20), 0x2e, 0x8b, 0x57));
    EXPECT_EQ(std::wstring(view->GetLocationURL()), CefString(Url("/login.html")).ToWString());
    SaveScreenshot(dialog.GetSafeHwnd(), L"login_dialog.png");
    dialog.DestroyWindow();
}

// Uses a bare host window instead of the dialog, so that the view can be a WatchedHtml and its
// external object is wrapped before the page loads.
TEST_F(LoginDialogTest, PageCallsReachTheDispatchMap) {
    g_invokes.clear();
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), L"login view", WS_POPUP | WS_VISIBLE, 60, 60, 400, 300, nullptr,
                  nullptr);
    WatchedHtml* view = new WatchedHtml;  // deletes itself with its window
    ASSERT_TRUE(view->Create(AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host, 6060));
    view->Navigate2(CString(CefString(Url("/login.html")).c_str()));
    // The wait ends with the second call; the exact count is then asserted before the entries are
    // indexed.
    ASSERT_TRUE(PumpUntil([] { return g_invokes.size() >= 2; }, 60000)) << g_invokes.size();
    ASSERT_EQ(g_invokes.size(), 2u);

    EXPECT_EQ(g_invokes[0].name, L"init");
    EXPECT_EQ(g_invokes[0].hr, S_OK);
    EXPECT_TRUE(g_invokes[0].arguments.empty());
    EXPECT_EQ(g_invokes[0].result.vt, VT_EMPTY);

    const ExternalInvoke& f = g_invokes[1];
    EXPECT_EQ(f.name, L"function01");
    EXPECT_EQ(f.hr, S_OK);
    ASSERT_EQ(f.arguments.size(), 2u);
    EXPECT_EQ(f.arguments[0].vt, VT_I4);
    EXPECT_EQ(f.arguments[0].lVal, 3);
    EXPECT_EQ(f.arguments[1].lVal, 4);
    EXPECT_EQ(f.result.vt, VT_BOOL);
    // VARIANT_TRUE is -1, so a result of 1 would fail here.
    EXPECT_EQ(f.result.boolVal, VARIANT_TRUE);
    // Frees what the recorded copies own. The entries themselves stay until the next clear().
    for (ExternalInvoke& call : g_invokes) {
        for (VARIANT& v : call.arguments) VariantClear(&v);
        VariantClear(&call.result);
    }
    // Destroys the child view too, which then deletes itself.
    host.DestroyWindow();
}
