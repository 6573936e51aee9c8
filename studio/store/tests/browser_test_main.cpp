// The browser tests' process: GDI+, the loopback site and the engine on the
// runner's headless Chromium, for every test of the program.
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include "browser_test_site.h"
#include "store/cef_browser_app.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    OleInitialize(nullptr);
    if (!BrowserTestSite::Start()) return 1;
    int rc = RUN_ALL_TESTS();
    cef_shutdown();
    BrowserTestSite::Stop();
    return rc;
}
