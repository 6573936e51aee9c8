// The store tab of the running studio with the local store behind it (the
// runner starts the servers and a headless Chromium): the store's page, a login
// from the main window's login area, a material downloaded, unpacked and applied
// to the canvas, and after a restart the page knowing what is present; and,
// with the store out of reach, the studio's own page with a retry that loads it;
// with no browser to be had, the tab's own notice.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "loopback_http_server.h"
#include "program_folder.h"
#include "running_studio.h"
#include "screen_pixels.h"
#include "screen_text.h"
#include "test_windows.h"

namespace {

using apptest::CentreInClient;
using apptest::Click;
using apptest::ColourAreas;
using apptest::RunningStudio;
using apptest::WaitFor;
using apptest::WindowText;

bool Near(int r, int g, int b, int wr, int wg, int wb, int tolerance = 30) {
    return std::abs(r - wr) <= tolerance && std::abs(g - wg) <= tolerance && std::abs(b - wb) <= tolerance;
}

// The page's buttons and the retry link are in the store's blue.
bool StoreBlue(int r, int g, int b) { return Near(r, g, b, 0x00, 0xBF, 0xFF); }
// The "已下载" badge of a material that is present.
bool BadgeGreen(int r, int g, int b) { return Near(r, g, b, 0x3C, 0xB3, 0x71, 20); }
// The login form's fields.
bool FieldBack(int r, int g, int b) { return Near(r, g, b, 0x1D, 0x1D, 0x1D, 4); }

// Rectangles of a colour in the browser of at least w x h, top to bottom.
std::vector<RECT> Areas(HWND browser, bool (*colour)(int, int, int), int w, int h) {
    return ColourAreas(browser, colour, w, h);
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Buttons in the store's blue of a size between the two (frames of that colour are larger).
std::vector<RECT> Buttons(HWND browser, int minWidth, int minHeight, int maxWidth, int maxHeight) {
    std::vector<RECT> buttons;
    for (const RECT& r : Areas(browser, StoreBlue, minWidth, minHeight))
        if (Width(r) <= maxWidth && Height(r) <= maxHeight) buttons.push_back(r);
    return buttons;
}

// The material buttons of the store page (120 x 28), left to right.
std::vector<RECT> MaterialButtons(HWND browser) { return Buttons(browser, 100, 20, 130, 34); }

// Pixels of a colour in a part of the main window's client area.
int MainWindowPixels(HWND main, RECT part, bool (*colour)(int, int, int)) {
    const RECT client = videotest::ClientOnScreen(main);
    OffsetRect(&part, client.left, client.top);
    return videotest::ScreenArea::Capture(part).Count(colour);
}
bool AvatarBack(int r, int g, int b) { return Near(r, g, b, 0x20, 0xA0, 0xA0); }
bool AvatarFace(int r, int g, int b) { return Near(r, g, b, 0xF0, 0x80, 0x20); }

// The output window's canvas: the starry background's top and its golden frame.
int OutputPixels(HWND output, RECT part, bool (*colour)(int, int, int)) {
    const RECT canvas = videotest::ClientOnScreen(output);
    OffsetRect(&part, canvas.left, canvas.top);
    return videotest::ScreenArea::Capture(part).Count(colour);
}
bool StarryNavy(int r, int g, int b) { return Near(r, g, b, 0x0B, 0x14, 0x46, 24); }
bool FrameGold(int r, int g, int b) { return Near(r, g, b, 0xF0, 0xC0, 0x30); }

class StoreWithServers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InstallProgramPictures());
        ::DeleteFileW(L"SetInfo.ini");
        RemoveFolderTree(L"Mould");
        apptest::SetSetting(L"SetInfo", L"Blue", L"0");
        ASSERT_TRUE(apptest::UseLocalServers()) << "no local servers: run with STUDIO_WITH_SERVERS=1";
        const char* endpoint = getenv("STUDIO_BROWSER_ENDPOINT");
        ASSERT_TRUE(endpoint != nullptr && *endpoint != 0) << "no browser: run with STUDIO_WITH_BROWSER=1";
        apptest::SetSetting(L"Browser", L"Endpoint", std::wstring(endpoint, endpoint + strlen(endpoint)));
        ::SetCursorPos(3200, 1900);
    }

    // Starts the studio with its window in full view; the store is its first page.
    void Start() {
        ASSERT_TRUE(studio.Start());
        ::SetWindowPos(studio.Main(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(WaitFor([&] { return studio.Browser() != nullptr; }, 120)) << "no browser";
    }

    bool WaitTitle(const std::wstring& title, double seconds = 60) {
        return WaitFor([&] { return WindowText(studio.Browser()) == title; }, seconds);
    }

    // The store page with its four materials painted.
    bool WaitStorePage() {
        return WaitTitle(L"素材商城") && WaitFor([&] { return MaterialButtons(studio.Browser()).size() == 4; }, 60);
    }

    RunningStudio studio;
};

TEST_F(StoreWithServers, ShowsTheStoreLogsInDownloadsAndAppliesAMaterial) {
    Start();
    ASSERT_TRUE(WaitStorePage()) << WindowText(studio.Browser());
    const HWND browser = studio.Browser(), main = studio.Main();
    EXPECT_EQ(0u, Areas(browser, BadgeGreen, 30, 12).size());
    videotest::SaveScreenshot("store_local_page.png");

    // The main window's login area opens the store's login form.
    Click(main, POINT{1028, 20});
    std::vector<RECT> fields;
    ASSERT_TRUE(WaitFor([&] {
        fields = Areas(browser, FieldBack, 150, 20);
        return fields.size() == 2;
    }, 30)) << fields.size() << " fields";
    const std::vector<RECT> submit = Buttons(browser, 100, 28, 200, 40);
    ASSERT_EQ(1u, submit.size()) << "the form's buttons";
    Click(browser, CentreInClient(browser, fields[0]));
    apptest::TypeText(browser, L"tester");
    Click(browser, CentreInClient(browser, fields[1]));
    apptest::TypeText(browser, L"000000");
    Click(browser, CentreInClient(browser, submit[0]));
    EXPECT_TRUE(WaitFor([] { return apptest::CountRequests({"/api/login", "login refused"}) == 1; }, 30));
    Click(browser, CentreInClient(browser, fields[1]));
    for (int i = 0; i < 6; ++i) apptest::PressKeyIn(browser, VK_BACK);
    apptest::TypeText(browser, L"123456");
    Click(browser, CentreInClient(browser, submit[0]));
    ASSERT_TRUE(WaitFor([] { return apptest::CountRequests({"/api/login", "login ok"}) == 1; }, 30));

    // The studio fetched the user's picture and shows it in the login area.
    const RECT loginArea = {990, 0, 1068, 40};
    EXPECT_TRUE(WaitFor([&] {
        return MainWindowPixels(main, loginArea, AvatarBack) > 60 && MainWindowPixels(main, loginArea, AvatarFace) > 60;
    }, 30)) << MainWindowPixels(main, loginArea, AvatarBack) << " " << MainWindowPixels(main, loginArea, AvatarFace);
    EXPECT_EQ(apptest::ServerFile(L"store\\users\\avatar.jpg"), apptest::ReadFileBytes(L"Mould\\user.jpg"));

    // The first material: downloaded with the credentials, unpacked, listed.
    std::vector<RECT> buttons;
    const bool found = WaitFor([&] { return (buttons = MaterialButtons(browser)).size() == 4; }, 60);
    videotest::SaveScreenshot("store_logged_in.png");
    ASSERT_TRUE(found) << buttons.size() << " material buttons";
    Click(browser, CentreInClient(browser, buttons[0]));
    // The theme list is written last, after the package is unpacked and removed.
    ASSERT_TRUE(WaitFor([] {
        return apptest::ReadFileBytes(L"Mould\\TrivoxTheme.xml").find("<theme_id>101</theme_id>") != std::string::npos;
    }, 120)) << "not listed";
    EXPECT_EQ(1, apptest::CountRequests({"GET /materials/starry.zip 200 with credentials"}));
    EXPECT_TRUE(apptest::FileExists(L"Mould\\bk\\starry_f.png"));
    EXPECT_TRUE(apptest::FileExists(L"Mould\\bk\\starry.png"));
    EXPECT_FALSE(apptest::FileExists(L"Mould\\starry.zip"));
    ASSERT_TRUE(WaitFor([&] { return Areas(browser, BadgeGreen, 30, 12).size() == 1; }, 30)) << "not marked present";

    // Used: the canvas shows the starry background inside the golden frame.
    const HWND output = studio.Output();
    ASSERT_NE(nullptr, output);
    ASSERT_TRUE(WaitFor([&] { return (buttons = MaterialButtons(browser)).size() == 4; }, 30));
    Click(browser, CentreInClient(browser, buttons[0]));
    const RECT sky = {60, 60, 1020, 160}, frame = {0, 0, 1080, 60};
    EXPECT_TRUE(WaitFor([&] {
        return OutputPixels(output, sky, StarryNavy) > 30000 && OutputPixels(output, frame, FrameGold) > 20000;
    }, 60)) << OutputPixels(output, sky, StarryNavy) << " " << OutputPixels(output, frame, FrameGold);
    videotest::SaveScreenshot("store_material_applied.png");
    ASSERT_TRUE(studio.Close());

    // Started again, the page is told what is present: no second download.
    Start();
    ASSERT_TRUE(WaitStorePage());
    EXPECT_TRUE(WaitFor([&] { return Areas(studio.Browser(), BadgeGreen, 30, 12).size() == 1; }, 30));
    EXPECT_EQ(1, apptest::CountRequests({"/materials/starry.zip"}));
    EXPECT_TRUE(studio.Close());
}

TEST_F(StoreWithServers, AnUnreachableStoreShowsTheStudiosPageWithARetry) {
    // A port that refuses connections until the store comes up on it.
    WSADATA wsa;
    ::WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET held = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, ::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address));
    int length = sizeof address;
    ::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    const std::wstring storeUrl = L"http://127.0.0.1:" + std::to_wstring(port) + L"/advertising/liveBroad/index.html";
    apptest::SetSetting(L"Browser", L"StoreUrl", storeUrl);

    Start();
    ASSERT_TRUE(WaitTitle(L"无法连接素材商城")) << WindowText(studio.Browser());
    const HWND browser = studio.Browser();
    std::vector<RECT> retry;
    ASSERT_TRUE(WaitFor([&] { return (retry = Buttons(browser, 100, 30, 200, 50)).size() == 1; }, 30));
    EXPECT_EQ(140, Width(retry[0]));
    // The studio's dark page, not the browser's light one.
    const RECT client = videotest::ClientOnScreen(browser);
    const videotest::ScreenArea page = videotest::ScreenArea::Capture(client);
    const int all = Width(client) * Height(client);
    EXPECT_GT(page.CountNear(0x1D, 0x1D, 0x1D, 6), all * 8 / 10);
    EXPECT_LT(page.Count([](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }), all / 100);
    videotest::SaveScreenshot("store_unreachable.png");

    // The store comes up; the retry loads it.
    ::closesocket(held);
    LoopbackHttpServer store(
        [](const TestHttpRequest&) {
            TestHttpReply reply;
            reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
            reply.body = "<html><head><title>store back</title></head><body style=\"background:#2a6041\"></body></html>";
            return reply;
        },
        port);
    ASSERT_EQ(port, store.Port());
    Click(browser, CentreInClient(browser, retry[0]));
    EXPECT_TRUE(WaitTitle(L"store back"));
    EXPECT_TRUE(studio.Close());
}

TEST_F(StoreWithServers, WithoutABrowserTheTabSaysSo) {
    apptest::SetSetting(L"Browser", L"Endpoint", L"");
    apptest::SetSetting(L"Browser", L"Program", L"C:\\no\\such\\browser.exe");
    ASSERT_TRUE(studio.Start());
    ::SetWindowPos(studio.Main(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND tab = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (tab = studio.StoreTab()) != nullptr && ::IsWindowVisible(tab); }, 60));
    RECT client;
    ::GetClientRect(tab, &client);
    const apptest::DrawnText title{L"无法打开素材商城", L"微软雅黑", 160, RGB(0xFF, 0xFF, 0xFF), RGB(0x1D, 0x1D, 0x1D),
                                   DT_CENTER | DT_SINGLELINE | DT_NOPREFIX};
    const apptest::DrawnText hint{L"浏览器组件未能启动。\r\n请确认已安装 Chrome、Edge 或 Chromium，然后重新启动工作室。", L"微软雅黑", 110,
                                  RGB(0xA5, 0xA5, 0xA5), RGB(0x1D, 0x1D, 0x1D), DT_CENTER | DT_WORDBREAK | DT_NOPREFIX};
    const RECT titleAt = {20, 120, client.right - 20, 150}, hintAt = {40, 165, client.right - 40, 225};
    EXPECT_TRUE(WaitFor([&] {
        return apptest::TextMatch(tab, titleAt, title) > 0.9 && apptest::TextMatch(tab, hintAt, hint) > 0.9;
    }, 30)) << apptest::TextMatch(tab, titleAt, title) << " " << apptest::TextMatch(tab, hintAt, hint);
    EXPECT_EQ(nullptr, studio.Browser());
    videotest::SaveScreenshot("store_no_browser.png");
    EXPECT_TRUE(studio.Close());
}

}  // namespace
