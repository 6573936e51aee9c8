// The controls' tests start GDI+ as the program's start-up does.
#include <gtest/gtest.h>

#include <objidl.h>
#include <gdiplus.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 1;
    const int rc = RUN_ALL_TESTS();
    Gdiplus::GdiplusShutdown(token);
    return rc;
}
