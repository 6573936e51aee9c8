// The store tab in a test window on headless Chromium: the page painted and
// answering input, the native functions, downloads, the preload answer, applying
// materials, origins, the login and load errors, the limits of downloads and
// pop-ups that close.
#include <gtest/gtest.h>

#include <atlimage.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Vistamat1080.h"
#include "background_state.h"
#include "browser_test_site.h"
#include "dialog_answerer.h"
#include "test_windows.h"
#include "login_state.h"
#include "net/zip_utility.h"
#include "store/material_targets.h"
#include "store/store_tab.h"
#include "media_fixture.h"
#include "store/store_messages.h"
#include "store/v8_handler.h"

#include <minizip/zip.h>

using namespace BrowserTestSite;

namespace {

const char kStorePage[] = R"PAGE(<html><head><title>loading</title><style>
body{margin:0;background:#1e90ff}
#btn{position:absolute;left:20px;top:20px;width:120px;height:60px;background:#ff8c00}
#box{position:absolute;left:200px;top:20px;width:150px;height:30px}
#pop{position:absolute;left:20px;top:100px;width:120px;height:60px;background:#228b22}
</style><script>
var popQuery='';
var log=[]; function note(s){ log.push(s); document.title=log.join(';'); }
function tempercent(p){ note('pct'+p); }
function receive(ids){ note('receive('+ids+')'); }
function firstajax(a,b){ note('firstajax('+a+','+b+')'); }
function funifrom(x){ note('funifrom('+x+')'); }
function runCalls(){ var r=[NativeLoadSource('nobk','none.png'), NativeLoadSource('x'),
  NativeDownLoad(1,'..',2,'t','f.zip','http://127.0.0.1:1/'), NativeDownLoad(1), NativeLoadSuccess(5),
  NativeLoadSuccess(), String(Nativeclassfree()), NativePreLoad('p',3), NativePreLoad(),
  String(LoginSuccess('u',0,'')), String(LoadJump('file:///C:/x.exe')), String(LoadJump()),
  app.GetId(), String(app.GetId(1))]; note('calls:'+r.join(',')); }
function forge(){ var found=Object.getOwnPropertyNames(window).filter(function(n){return n.indexOf('__qel')==0;}).length;
  var s=JSON.stringify; JSON.stringify=function(){return '["bk"]';}; Array.prototype.slice=function(){return [3,'bk',9,'x','y.zip','http://127.0.0.1:1/'];};
  var r=NativeLoadSuccess(1); JSON.stringify=s; note('forge:'+found+','+r); }
</script></head><body>
<div id="btn" onclick="note('clicked')"></div>
<div id="pop" onclick="window.open('/store/popup.html'+popQuery,'_blank','width=300,height=200')"></div><input id="box" oninput="note('typed:'+this.value)">
<iframe src="/store/sub.html" style="position:absolute;left:0;top:300px;width:100px;height:50px;border:0"></iframe>
<script>note('ready:'+typeof NativeDownLoad+','+typeof app.GetId);</script>
</body></html>)PAGE";

TestHttpReply Html(const std::string& body) {
    TestHttpReply r;
    r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    r.body = body;
    return r;
}

std::string FileBytes(const std::wstring& path) {
    std::string out;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return out;
    char buf[65536];
    DWORD got;
    while (ReadFile(f, buf, sizeof(buf), &got, nullptr) && got > 0) out.append(buf, got);
    CloseHandle(f);
    return out;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// One key of [Network] for the life of the object.
struct NetworkSetting {
    NetworkSetting(const wchar_t* key, const wchar_t* value) : key(key) {
        WritePrivateProfileStringW(L"Network", key, value, L".//SetInfo.ini");
    }
    ~NetworkSetting() { WritePrivateProfileStringW(L"Network", key, nullptr, L".//SetInfo.ini"); }
    const wchar_t* key;
};

// A package made of the given files (name, bytes), zipped as the store serves it.
std::string MakePackage(const std::wstring& name, const std::vector<std::pair<std::wstring, std::string>>& files) {
    const std::wstring folder = L"pkg-" + name;
    RemoveFolderTree(folder.c_str());
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const auto& file : files) {
        HANDLE f = CreateFileW((folder + L"\\" + file.first).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                               nullptr);
        DWORD written;
        WriteFile(f, file.second.data(), (DWORD)file.second.size(), &written, nullptr);
        CloseHandle(f);
    }
    wchar_t dir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, dir);
    const std::wstring zip = std::wstring(dir) + L"\\" + name + L".zip";
    ZipFolderFiles(CString(dir) + L"\\" + folder.c_str(), zip.c_str());
    return FileBytes(zip);
}

std::string Incompressible(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = (char)((seed = seed * 1103515245u + 12345u) >> 24);
    return bytes;
}

// A visible top-level window of the browser engine: a pop-up.
HWND FindPopup() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM l) -> BOOL {
            wchar_t cls[64] = {};
            GetClassNameW(hwnd, cls, 64);
            if (wcscmp(cls, L"QelBrowserHost") != 0 || !IsWindowVisible(hwnd)) return TRUE;
            *reinterpret_cast<HWND*>(l) = hwnd;
            return FALSE;
        },
        (LPARAM)&found);
    return found;
}

void WritePicture(const std::wstring& path, int w, int h, COLORREF colour) {
    CImage image;
    image.Create(w, h, 24);
    HDC dc = image.GetDC();
    HBRUSH brush = CreateSolidBrush(colour);
    RECT rc = {0, 0, w, h};
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    image.ReleaseDC();
    image.Save(path.c_str());
}

// Records what the tab applies, then lets the studio's own targets do it.
struct RecordingTargets : StoreMaterialTargets {
    std::vector<std::wstring> calls;
    void PauseFrontOverlay() override { calls.push_back(L"pauseFront"); }
    void PauseBackground() override { calls.push_back(L"pauseBackground"); }
    void OpenBackground(const CString& path) override { calls.push_back(L"openBackground " + std::wstring(path)); }
    void OpenFrontOverlay(const CString& path) override { calls.push_back(L"openFront " + std::wstring(path)); }
    void ClearFrontOverlay() override { calls.push_back(L"clear"); }
    void SetBackgroundPicture(int w, int h, const BYTE* yuv) override {
        calls.push_back(L"picture " + std::to_wstring(w) + L"x" + std::to_wstring(h));
        StoreMaterialTargets::SetBackgroundPicture(w, h, yuv);
    }
};

// The studio's frame clock: a 40 ms timer of this (the main) thread, and the
// longest time between two of its ticks.
class FrameClock {
public:
    FrameClock() {
        Restart();
        timer_ = SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR, DWORD) {
            const ULONGLONG now = GetTickCount64();
            longestGap_ = std::max(longestGap_, now - lastTick_);
            lastTick_ = now;
        });
    }
    ~FrameClock() { KillTimer(nullptr, timer_); }
    void Restart() {
        lastTick_ = GetTickCount64();
        longestGap_ = 0;
    }
    // Up to now: a clock held up until now has its gap counted too.
    ULONGLONG LongestGap() const { return std::max(longestGap_, GetTickCount64() - lastTick_); }

private:
    UINT_PTR timer_;
    static ULONGLONG lastTick_, longestGap_;
};
ULONGLONG FrameClock::lastTick_, FrameClock::longestGap_;

class StoreTabTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Serve("/store/index.html", [](const TestHttpRequest&) { return Html(kStorePage); });
        Serve("/store/sub.html", [](const TestHttpRequest&) {
            return Html("<script>parent.note('sub:'+typeof NativeDownLoad);</script>");
        });
        Serve("/store/other.html", [](const TestHttpRequest&) {
            return Html("<title>o</title><script>document.title='other:'+typeof NativeDownLoad+','+typeof app.GetId;</script>");
        });
        Serve("/store/welcome.html", [](const TestHttpRequest&) { return Html("<title>welcome</title>"); });
        Serve("/store/popup.html", [](const TestHttpRequest&) {
            return Html("<title>popup</title><script>if (location.search == '?self') "
                        "setTimeout(function () { window.close(); }, 1500);</script>");
        });
        SetShellOpenForTesting([](const wchar_t* url) { opened.push_back(url); });
        host = new CWnd;
        host->CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)GetStockObject(GRAY_BRUSH)), L"store test",
                       WS_POPUP | WS_VISIBLE, 40, 40, 800, 540, nullptr, nullptr);
        tab = new CChlidSetView_TabDlg_Cef;
        ASSERT_TRUE(tab->Create(CChlidSetView_TabDlg_Cef::IDD, host));
        tab->ShowWindow(SW_SHOW);
        tab->MoveWindow(0, 0, 800, 540);
        ASSERT_TRUE(PumpUntil([] { return Browser() != nullptr; }, 60000));
        ASSERT_TRUE(WaitTitle(L"sub:function", 60000)) << Title();
    }
    static void TearDownTestSuite() {
        SetShellOpenForTesting(nullptr);
        tab->DestroyWindow();
        delete tab;
        tab = nullptr;
        host->DestroyWindow();
        delete host;
    }
    static HWND Browser() { return tab->GetClientHandler() ? tab->GetClientHandler()->GetBrowserHwnd() : nullptr; }
    static std::wstring Title() { return WindowText(Browser()); }
    static bool WaitTitle(const std::wstring& part, DWORD ms = 30000) {
        return PumpUntil([&] { return Title().find(part) != std::wstring::npos; }, ms);
    }
    static void ResetLog() {
        tab->RunScript(L"log=[]; note('reset')");
        WaitTitle(L"reset");
    }
    static std::wstring Mould(const std::wstring& name) { return L"Mould\\" + name; }

    static CWnd* host;
    static CChlidSetView_TabDlg_Cef* tab;
    static std::vector<std::wstring> opened;
};

CWnd* StoreTabTest::host = nullptr;
CChlidSetView_TabDlg_Cef* StoreTabTest::tab = nullptr;
std::vector<std::wstring> StoreTabTest::opened;

}  // namespace

TEST_F(StoreTabTest, PagePaintedWithFunctionsAndInputReturns) {
    EXPECT_NE(Title().find(L"ready:function,function"), std::wstring::npos) << Title();
    HWND browser = Browser();
    // The screencast has painted the page into the tab.
    auto similar = [](COLORREF c, int r, int g, int b) {
        return abs(GetRValue(c) - r) < 8 && abs(GetGValue(c) - g) < 8 && abs(GetBValue(c) - b) < 8;
    };
    ASSERT_TRUE(PumpUntil([&] { return similar(ScreenPixel(browser, 60, 50), 0xff, 0x8c, 0x00); }, 30000));
    EXPECT_TRUE(similar(ScreenPixel(browser, 500, 200), 0x1e, 0x90, 0xff));
    SaveScreenshot(tab->GetSafeHwnd(), L"store_tab.png");
    PostMessageW(browser, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 50));
    PostMessageW(browser, WM_LBUTTONUP, 0, MAKELPARAM(60, 50));
    EXPECT_TRUE(WaitTitle(L"clicked")) << Title();
    PostMessageW(browser, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(270, 35));
    PostMessageW(browser, WM_LBUTTONUP, 0, MAKELPARAM(270, 35));
    for (wchar_t c : std::wstring(L"ab9")) PostMessageW(browser, WM_CHAR, c, 1);
    EXPECT_TRUE(WaitTitle(L"typed:ab9")) << Title();
}

TEST_F(StoreTabTest, NativeFunctionsAnswerThePage) {
    ResetLog();
    tab->RunScript(L"runCalls()");
    ASSERT_TRUE(WaitTitle(L"calls:")) << Title();
    EXPECT_NE(Title().find(L"calls:0,2,0,2,0,2,undefined,0,2,undefined,undefined,undefined,555,555"),
              std::wstring::npos)
        << Title();
    // GetId's alert, shown as a message box (app.GetId passes no arguments on, so
    // both calls reach GetId with none).
    for (int i = 0; i < 2; ++i) {
        std::wstring text;
        ASSERT_TRUE(CloseMessageBox(L"JavaScript", &text));
        EXPECT_EQ(text, L"Hello, I came from native world12323.");
        PumpUntil([] { return false; }, 300);
    }
    // The preload call was answered; the refused download told the page; no shell.
    EXPECT_TRUE(WaitTitle(L"firstajax(3,0)")) << Title();
    EXPECT_NE(Title().find(L"pct-1"), std::wstring::npos);
    EXPECT_TRUE(opened.empty());
}

TEST_F(StoreTabTest, DownloadUnpacksListsAndRefuses) {
    // The package: a 13 x 7 picture, its "_f" companion and incompressible padding.
    CreateDirectoryW(L"pkg", nullptr);
    WritePicture(L"pkg\\pic.png", 13, 7, RGB(200, 30, 30));
    WritePicture(L"pkg\\pic_f.png", 13, 7, RGB(30, 200, 30));
    std::string pad(300000, '\0');
    unsigned x = 12345;
    for (char& c : pad) c = (char)((x = x * 1103515245u + 12345u) >> 24);
    HANDLE f = CreateFileW(L"pkg\\pad.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written;
    WriteFile(f, pad.data(), (DWORD)pad.size(), &written, nullptr);
    CloseHandle(f);
    wchar_t dir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, dir);
    ASSERT_TRUE(ZipFolderFiles(CString(dir) + L"\\pkg", CString(dir) + L"\\sea.zip"));
    const std::string zip = FileBytes(L"sea.zip");
    Serve("/pkg/sea.zip", [zip](const TestHttpRequest&) {
        TestHttpReply r;
        r.body = zip;
        r.basicAuth = "store:secret";
        r.chunkBytes = 1024;
        r.chunkDelayMs = 5;
        return r;
    });

    ResetLog();
    const std::wstring url = CefString(Url("/pkg/sea.zip")).ToWString();
    tab->RunScript((L"NativeDownLoad(3,'bk',77,'Sea','sea.zip','" + url + L"');"
                    L"NativeDownLoad(4,'bk',78,'Other','other.zip','" + url + L"')").c_str());
    ASSERT_TRUE(WaitTitle(L"pct100", 120000)) << Title();
    ASSERT_TRUE(PumpUntil([] { return !tab->IsUnpacking(); }, 120000));
    std::vector<int> percents;
    std::wstring t = Title();
    for (size_t at = t.find(L"pct"); at != std::wstring::npos; at = t.find(L"pct", at + 3))
        percents.push_back(_wtoi(t.c_str() + at + 3));
    ASSERT_GE(percents.size(), 2u) << t;
    EXPECT_EQ(percents.back(), 100);
    // Progress climbs; its last report may come with the last bytes (100) just
    // before the end's own 100.
    for (size_t i = 0; i + 1 < percents.size(); ++i) {
        EXPECT_GT(percents[i], 0);
        EXPECT_LE(percents[i], percents[i + 1]);
    }
    EXPECT_LT(percents.front(), 100);
    EXPECT_EQ(RequestCount("/pkg/sea.zip"), 1);  // the second request was ignored
    EXPECT_TRUE(Exists(Mould(L"bk\\pic.png")));
    EXPECT_TRUE(Exists(Mould(L"bk\\pic_f.png")));
    EXPECT_EQ(FileBytes(Mould(L"bk\\pad.bin")), pad);
    EXPECT_FALSE(Exists(Mould(L"sea.zip")));
    EXPECT_FALSE(Exists(Mould(L"sea.zip.part")));
    EXPECT_NE(FileBytes(Mould(L"TrivoxTheme.xml")).find("<theme_id>77</theme_id>"), std::string::npos);
    EXPECT_FALSE(tab->IsDownloading());

    // A failure, and names or addresses a page must not choose.
    ResetLog();
    tab->RunScript((L"NativeDownLoad(3,'bk',79,'M','missing.zip','" + CefString(Url("/pkg/missing.zip")).ToWString() +
                    L"')")
                       .c_str());
    ASSERT_TRUE(WaitTitle(L"pct-1", 60000)) << Title();
    EXPECT_FALSE(Exists(Mould(L"missing.zip")));
    ResetLog();
    tab->RunScript((L"NativeDownLoad(3,'..',80,'M','a.zip','" + url + L"');NativeDownLoad(3,'bk',81,'M','a/b.zip','" +
                    url + L"');NativeDownLoad(3,'bk',82,'M','TrivoxTheme.xml','" + url +
                    L"');NativeDownLoad(3,'bk',83,'M','x.zip','file:///C:/windows/win.ini')")
                       .c_str());
    ASSERT_TRUE(PumpUntil([] {
        std::wstring t = Title();
        size_t n = 0;
        for (size_t at = t.find(L"pct-1"); at != std::wstring::npos; at = t.find(L"pct-1", at + 1)) ++n;
        return n == 4;
    })) << Title();
    EXPECT_EQ(RequestCount("/pkg/sea.zip"), 1);
    EXPECT_NE(FileBytes(Mould(L"TrivoxTheme.xml")).find("<theme_id>77</theme_id>"), std::string::npos);

    // The preload answer lists what is present.
    ResetLog();
    tab->RunScript(L"NativePreLoad('x', 7)");
    EXPECT_TRUE(WaitTitle(L"receive(77,);firstajax(7,0)")) << Title();
}

TEST_F(StoreTabTest, ApplyingMaterials) {
    ASSERT_TRUE(Exists(Mould(L"bk\\pic.png")));
    std::string error;
    testmedia::ClipRecipe clip;
    ASSERT_TRUE(testmedia::WriteClip("Mould\\bk\\clip.mp4", clip, &error)) << error;
    RecordingTargets targets;
    SetMaterialTargetsForTesting(&targets);
    PictureBackgroundFlag() = 0;
    tab->RunScript(L"NativeLoadSource('bk','pic.png');NativeLoadSource('bk','pic.png');"
                   L"NativeLoadSource('bk','clip.mp4');NativeLoadSource('bk','../../x.png');note('applied')");
    ASSERT_TRUE(WaitTitle(L"applied"));
    ASSERT_TRUE(PumpUntil([&] { return targets.calls.size() >= 12; })) << targets.calls.size();
    SetMaterialTargetsForTesting(nullptr);
    wchar_t dir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, dir);
    const std::wstring folder = std::wstring(dir) + L"\\Mould\\bk\\";
    std::vector<std::wstring> want = {
        L"pauseFront", L"clear", L"pauseBackground", L"picture 16x7", L"openFront " + folder + L"pic_f.png",
        L"pauseFront", L"clear", L"picture 16x7", L"openFront " + folder + L"pic_f.png",
        L"pauseFront", L"clear", L"openBackground " + folder + L"clip.mp4"};
    EXPECT_EQ(targets.calls, want);
    EXPECT_EQ(PictureBackgroundFlag(), 0);
    EXPECT_EQ(std::wstring(BackgroundPath()), folder + L"clip.mp4");

    // The engine's canvas shows the red picture (BT.601 Y 85, U 103, V 203) as
    // its background: the recorder opened no clip over it.
    static int canvasYuv[3];
    canvasYuv[0] = -1;
    savedata([](unsigned char* frame) {
        const int x = 540, y = 960;
        canvasYuv[0] = frame[y * 1080 + x];
        canvasYuv[1] = frame[1080 * 1920 + (y / 2) * 540 + x / 2];
        canvasYuv[2] = frame[1080 * 1920 + 540 * 960 + (y / 2) * 540 + x / 2];
    });
    grabvideo();
    savedata(nullptr);
    EXPECT_NEAR(canvasYuv[0], 85, 6);
    EXPECT_NEAR(canvasYuv[1], 103, 6);
    EXPECT_NEAR(canvasYuv[2], 203, 6);
}

TEST_F(StoreTabTest, FunctionsOnlyOnTheStoreOriginAndNoForgery) {
    ResetLog();
    tab->RunScript(L"forge()");
    ASSERT_TRUE(WaitTitle(L"forge:")) << Title();
    EXPECT_NE(Title().find(L"forge:0,0"), std::wstring::npos) << Title();
    Sleep(500);
    PumpUntil([] { return false; }, 500);
    EXPECT_FALSE(tab->IsDownloading());
    EXPECT_EQ(RequestCount("/pkg/y.zip"), 0);

    tab->RunScript((L"location.href='" + CefString(Url("/store/other.html", "localhost")).ToWString() + L"'").c_str());
    EXPECT_TRUE(WaitTitle(L"other:undefined,function")) << Title();
    tab->RunScript((L"location.href='" + CefString(Url("/store/index.html")).ToWString() + L"'").c_str());
    EXPECT_TRUE(WaitTitle(L"sub:function")) << Title();
}

TEST_F(StoreTabTest, LoginFetchesThePictureAndScriptsReachThePage) {
    Serve("/user.jpg", [](const TestHttpRequest&) {
        TestHttpReply r;
        r.body = "JPEGDATA";
        return r;
    });
    // A main window that notes what it is asked to paint.
    static RECT painted;
    painted = RECT{};
    WNDCLASSW wc = {};
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, w, l);
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        painted = ps.rcPaint;
        EndPaint(hwnd, &ps);
        return 0;
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LoginAreaOwner";
    RegisterClassW(&wc);
    HWND owner = CreateWindowW(L"LoginAreaOwner", L"main", WS_POPUP | WS_VISIBLE, 900, 40, 300, 60, nullptr, nullptr,
                               nullptr, nullptr);
    UpdateWindow(owner);
    painted = RECT{};
    SetLoginAreaOwner(owner, [] { return 200; });
    ResetLog();
    tab->RunScript((L"LoginSuccess('u', 1, '" + CefString(Url("/user.jpg")).ToWString() + L"')").c_str());
    ASSERT_TRUE(PumpUntil([] { return FileBytes(L"Mould\\user.jpg") == "JPEGDATA"; }, 60000));
    EXPECT_EQ(LoginState.load(), 1);
    EXPECT_TRUE(PumpUntil([] { return painted.right != 0; }));
    EXPECT_EQ(painted.left, 130);
    EXPECT_EQ(painted.top, 0);
    EXPECT_EQ(painted.right, 200);
    EXPECT_EQ(painted.bottom, 40);
    SetLoginAreaOwner(nullptr, nullptr);
    DestroyWindow(owner);
    LoginState = 0;

    tab->RunLoginScript();
    EXPECT_TRUE(WaitTitle(L"funifrom(0)")) << Title();
    tab->ShowLoginSuccessPage();
    EXPECT_TRUE(PumpUntil([] { return Title() == L"welcome"; })) << Title();
    tab->RunScript((L"location.href='" + CefString(Url("/store/index.html")).ToWString() + L"'").c_str());
    EXPECT_TRUE(WaitTitle(L"sub:function")) << Title();
}

TEST_F(StoreTabTest, LoadErrorsShowTheStudiosOwnPage) {
    // Port 1 is one the browser refuses to use: a load error of its own.
    tab->RunScript(L"location.href='http://127.0.0.1:1/x?a=<b>\\'\"'");
    ASSERT_TRUE(WaitTitle(L"无法连接素材商城", 60000)) << Title();
    // Its texts, the engine's error in small print, a retry link to the failed
    // address; nothing of the address became markup.
    tab->RunScript(L"var r = document.getElementById('retry'); document.title = document.body.innerText.replace(/\\s+/g, ' ')"
                   L" + '|' + (r ? r.getAttribute('href') : 'no retry') + '|' + document.getElementsByTagName('b').length");
    ASSERT_TRUE(WaitTitle(L"|")) << Title();
    const std::wstring page = Title();
    EXPECT_NE(page.find(L"无法连接素材商城 请检查网络连接，然后点击“重试”。 重试 net::ERR_UNSAFE_PORT (-312)"),
              std::wstring::npos) << page;
    EXPECT_NE(page.find(L"|http://127.0.0.1:1/x?a="), std::wstring::npos) << page;
    EXPECT_NE(page.find(L"|0"), std::wstring::npos) << page;
    EXPECT_EQ(page.find(L"Failed to load URL"), std::wstring::npos) << page;
    tab->RunScript((L"location.href='" + CefString(Url("/store/index.html")).ToWString() + L"'").c_str());
    EXPECT_TRUE(WaitTitle(L"sub:function")) << Title();
}

// A login's picture comes from a server the page names: one that trickles a byte
// every half second holds up neither the store page nor the 40 ms frame clock,
// and the fetch ends at its time limit; a picture over the size cap is dropped.
TEST_F(StoreTabTest, UserPictureFetchHoldsUpNothingAndIsBounded) {
    Serve("/trickle.jpg", [](const TestHttpRequest&) {
        TestHttpReply r;
        r.body = std::string(120, 'j');  // a minute at this pace
        r.chunkBytes = 1;
        r.chunkDelayMs = 500;
        return r;
    });
    Serve("/large.jpg", [](const TestHttpRequest&) {
        TestHttpReply r;
        r.body = std::string(3 * 1024, 'j');
        return r;
    });
    NetworkSetting seconds(L"PictureSeconds", L"3"), size(L"PictureMaxKB", L"2");
    FrameClock clock;

    ResetLog();
    tab->RunScript((L"LoginSuccess('u', 1, '" + CefString(Url("/trickle.jpg")).ToWString() + L"'); note('after')").c_str());
    EXPECT_TRUE(WaitTitle(L"after", 10000)) << Title();
    EXPECT_TRUE(PumpUntil([] { return RequestCount("/trickle.jpg") == 1 && !tab->IsFetchingUserPicture(); }, 30000));
    EXPECT_LT(clock.LongestGap(), 2000u);
    EXPECT_FALSE(Exists(L"Mould\\user.jpg"));
    EXPECT_FALSE(Exists(L"Mould\\user.jpg.part"));

    tab->RunScript((L"LoginSuccess('u', 1, '" + CefString(Url("/large.jpg")).ToWString() + L"')").c_str());
    EXPECT_TRUE(PumpUntil([] { return RequestCount("/large.jpg") == 1 && !tab->IsFetchingUserPicture(); }, 30000));
    EXPECT_FALSE(Exists(L"Mould\\user.jpg"));
    EXPECT_FALSE(Exists(L"Mould\\user.jpg.part"));
    LoginState = 0;
}

// Theme ids are the page's to choose, -1 included: such a download is still
// unpacked and listed, and a request that comes while it runs is refused at once
// instead of waiting for it.
TEST_F(StoreTabTest, AnyThemeIdDownloadsAndASecondRequestWaitsForNothing) {
    const std::string zip =
        MakePackage(L"neg", {{L"neg.png", "picture"}, {L"negpad.bin", Incompressible(60000, 3)}});
    // The server holds the package back until the test lets it go, so the first
    // download is surely running when the second request comes (at most 30 s: a
    // tab that waits for the first download lets the test go on and fail).
    std::shared_ptr<void> release(::CreateEventW(nullptr, TRUE, FALSE, nullptr), ::CloseHandle);
    struct Release {
        HANDLE event;
        ~Release() { ::SetEvent(event); }
    } releaseAtEnd{release.get()};
    auto held = [zip, release](const TestHttpRequest&) {
        ::WaitForSingleObject(release.get(), 30000);
        TestHttpReply r;
        r.body = zip;
        r.basicAuth = "store:secret";
        return r;
    };
    Serve("/pkg/neg.zip", held);
    Serve("/pkg/neg2.zip", held);
    ResetLog();
    tab->RunScript((L"NativeDownLoad(3,'bk',-1,'Neg','neg.zip','" + CefString(Url("/pkg/neg.zip")).ToWString() +
                    L"');NativeDownLoad(4,'bk',-1,'Neg2','neg2.zip','" + CefString(Url("/pkg/neg2.zip")).ToWString() +
                    L"');note('sent')")
                       .c_str());
    ASSERT_TRUE(WaitTitle(L"sent")) << Title();
    // The first one, still running (the tab hears of it a moment after the page has gone on).
    EXPECT_TRUE(PumpUntil([&] { return tab->IsDownloading(); }));
    ::SetEvent(release.get());
    ASSERT_TRUE(WaitTitle(L"pct100", 120000)) << Title();
    EXPECT_TRUE(PumpUntil([] { return Exists(Mould(L"bk\\neg.png")) && !tab->IsUnpacking(); }));
    EXPECT_EQ(FileBytes(Mould(L"bk\\negpad.bin")), Incompressible(60000, 3));
    EXPECT_FALSE(Exists(Mould(L"neg.zip")));
    EXPECT_NE(FileBytes(Mould(L"TrivoxTheme.xml")).find("<theme_id>-1</theme_id>"), std::string::npos);
    EXPECT_EQ(RequestCount("/pkg/neg2.zip"), 0);
    EXPECT_FALSE(tab->IsDownloading());
}

// A package larger than PackageMaxMB fails and leaves nothing; one that unpacks to
// more than UnpackMaxMB is stopped, and nothing of it stays.
TEST_F(StoreTabTest, PackagesOverTheirLimitsLeaveNothing) {
    NetworkSetting package(L"PackageMaxMB", L"1"), unpack(L"UnpackMaxMB", L"1");
    const std::string large = Incompressible(1536 * 1024, 5);
    Serve("/pkg/large.zip", [large](const TestHttpRequest&) {
        TestHttpReply r;
        r.body = large;
        return r;
    });
    const std::string bomb = MakePackage(L"bomb", {{L"bomb.png", "picture"}, {L"bomb.bin", std::string(3 << 20, '\0')}});
    Serve("/pkg/bomb.zip", [bomb](const TestHttpRequest&) {
        TestHttpReply r;
        r.body = bomb;
        return r;
    });

    auto boxes = DialogAnswerer::PressButton(IDOK);
    ResetLog();
    tab->RunScript((L"NativeDownLoad(3,'bk',92,'Large','large.zip','" + CefString(Url("/pkg/large.zip")).ToWString() +
                    L"')").c_str());
    EXPECT_TRUE(WaitTitle(L"pct-1", 60000)) << Title();
    EXPECT_FALSE(Exists(Mould(L"large.zip")));
    EXPECT_FALSE(Exists(Mould(L"large.zip.part")));
    EXPECT_EQ(boxes.Count(), 0);

    ResetLog();
    tab->RunScript((L"NativeDownLoad(3,'bk',93,'Bomb','bomb.zip','" + CefString(Url("/pkg/bomb.zip")).ToWString() +
                    L"')").c_str());
    EXPECT_TRUE(WaitTitle(L"pct100", 60000)) << Title();
    EXPECT_TRUE(PumpUntil([&] { return boxes.Count() == 1; }));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_NE(boxes.Seen()[0].find(L"解压失败!"), std::wstring::npos);
    EXPECT_FALSE(Exists(Mould(L"bk\\bomb.png")));
    EXPECT_FALSE(Exists(Mould(L"bk\\bomb.bin")));
    EXPECT_FALSE(Exists(Mould(L"bomb.zip")));
    EXPECT_EQ(FileBytes(Mould(L"TrivoxTheme.xml")).find("<theme_id>93</theme_id>"), std::string::npos);
}

namespace {

// A package of zeros that unpacks to hundreds of megabytes, zipped as it is
// written (no file of that size is made to zip it).
std::string MakeLargePackage(const std::wstring& name, const char* entry, size_t megabytes) {
    wchar_t dir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, dir);
    const std::wstring path = std::wstring(dir) + L"\\" + name + L".zip";
    zipFile zip = zipOpen64(CStringA(path.c_str()).GetString(), APPEND_STATUS_CREATE);
    if (zip == nullptr) return std::string();
    zip_fileinfo info = {};
    zipOpenNewFileInZip64(zip, entry, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 1);
    const std::string zeros(1 << 20, '\0');
    for (size_t i = 0; i < megabytes; ++i) zipWriteInFileInZip(zip, zeros.data(), (unsigned)zeros.size());
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
    const std::string bytes = FileBytes(path);
    DeleteFileW(path.c_str());
    return bytes;
}

}  // namespace

// A large package is unpacked while the window goes on: the studio's 40 ms frame
// clock (a timer of this, the window's, thread) keeps its pace, and the package
// is listed once it is whole.
TEST_F(StoreTabTest, UnpackingHoldsUpNeitherTheWindowNorTheFrameClock) {
    const std::string zip = MakeLargePackage(L"huge", "huge.bin", 768);
    ASSERT_FALSE(zip.empty());
    Serve("/pkg/huge.zip", [zip](const TestHttpRequest&) {
        TestHttpReply r;
        r.body = zip;
        return r;
    });
    FrameClock clock;
    ResetLog();
    tab->RunScript((L"NativeDownLoad(3,'hugebk',95,'Huge','huge.zip','" + CefString(Url("/pkg/huge.zip")).ToWString() +
                    L"')").c_str());
    ASSERT_TRUE(WaitTitle(L"pct100", 120000)) << Title();
    // From the moment the download ends: the unpacking alone.
    clock.Restart();
    const ULONGLONG unpackStart = GetTickCount64();
    EXPECT_TRUE(PumpUntil([] {
        return FileBytes(L"Mould\\TrivoxTheme.xml").find("<theme_id>95</theme_id>") != std::string::npos;
    }, 240000));
    const ULONGLONG unpackTime = GetTickCount64() - unpackStart;
    // An unpacking on this thread would stop the clock for all of its time; on a
    // loaded machine a tick alone can come a few hundred milliseconds late.
    EXPECT_LT(clock.LongestGap(), std::max<ULONGLONG>(500, unpackTime / 2)) << "the unpacking took " << unpackTime << " ms";
    WIN32_FILE_ATTRIBUTE_DATA unpacked = {};
    EXPECT_TRUE(GetFileAttributesExW(Mould(L"hugebk\\huge.bin").c_str(), GetFileExInfoStandard, &unpacked));
    EXPECT_EQ((unsigned long long)unpacked.nFileSizeHigh << 32 | unpacked.nFileSizeLow, 768ull << 20);
    EXPECT_FALSE(Exists(Mould(L"huge.zip")));
    DeleteFileW(Mould(L"hugebk\\huge.bin").c_str());
}

// The studio's exit while a package is being unpacked: the tab goes (as the
// exit takes the settings panel down) without waiting for the unpacking to
// finish, and nothing of the package stays: no file, no folder, no listing.
TEST_F(StoreTabTest, AnExitDuringTheUnpackingLeavesNoHalfWrittenMaterial) {
    const std::string zip = MakeLargePackage(L"exit", "exit.bin", 768);
    ASSERT_FALSE(zip.empty());
    Serve("/pkg/exit.zip", [zip](const TestHttpRequest&) {
        TestHttpReply r;
        r.body = zip;
        r.basicAuth = "store:secret";
        return r;
    });
    // A second tab, without a browser, that the test ends; the page's requests
    // go back to the suite's tab afterwards.
    CChlidSetView_TabDlg_Cef* leaving = new CChlidSetView_TabDlg_Cef;
    ASSERT_TRUE(leaving->Create(CChlidSetView_TabDlg_Cef::IDD, host));
    ThemeInfoRecord* record = new ThemeInfoRecord;
    record->classId = 3;
    record->className = L"exitbk";
    record->themeId = 96;
    record->themeName = L"Exit";
    record->fileName = L"exit.zip";
    record->downloadUrl = CString(Url("/pkg/exit.zip").c_str());
    EXPECT_EQ(1, leaving->SendMessage(WM_STORE_DOWNLOAD, (WPARAM)record, 3));
    // Well into the unpacking: its first pieces are on the disk.
    const bool unpacking = PumpUntil([&] {
        WIN32_FILE_ATTRIBUTE_DATA part = {};
        return leaving->IsUnpacking() &&
               GetFileAttributesExW(Mould(L"exitbk\\exit.bin.0.unzip").c_str(), GetFileExInfoStandard, &part) &&
               part.nFileSizeLow > (16u << 20);
    }, 120000);
    const ULONGLONG exitStart = GetTickCount64();
    delete leaving;
    const ULONGLONG exitTime = GetTickCount64() - exitStart;
    g_pCefTabDlg = tab;
    SetStoreTabWindow(tab->GetSafeHwnd());
    ASSERT_TRUE(unpacking) << "the unpacking was not seen";
    EXPECT_LT(exitTime, 3000u);
    EXPECT_FALSE(Exists(Mould(L"exitbk")));
    EXPECT_FALSE(Exists(Mould(L"exit.zip")));
    EXPECT_EQ(FileBytes(Mould(L"TrivoxTheme.xml")).find("<theme_id>96</theme_id>"), std::string::npos);
}

// A store pop-up (the page's window.open) closed with its close button, or closing
// itself, goes alone: the store page and the engine go on.
TEST_F(StoreTabTest, ClosingAPopupClosesThatPopupOnly) {
    for (const wchar_t* query : {L"", L"?self"}) {
        const bool closesItself = *query != 0;
        SCOPED_TRACE(closesItself ? "closes itself" : "close button");
        // Set before the click: script and input reach the page on different roads.
        ResetLog();
        tab->RunScript((L"popQuery='" + std::wstring(query) + L"'; note('query:' + popQuery)").c_str());
        ASSERT_TRUE(WaitTitle(L"query:" + std::wstring(query))) << Title();
        HWND browser = Browser();
        ASSERT_NE(browser, nullptr);
        PostMessageW(browser, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 130));
        PostMessageW(browser, WM_LBUTTONUP, 0, MAKELPARAM(60, 130));
        HWND popup = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (popup = FindPopup()) != nullptr; }, 60000));
        if (!closesItself) PostMessageW(popup, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(popup); }, 60000));
        // The store page still answers its tab.
        EXPECT_EQ(Browser(), browser);
        ResetLog();
        EXPECT_TRUE(WaitTitle(L"reset")) << Title();
    }
}
