/*
 * Checks that the loaded library exports its functions under undecorated names and that SetMyRect
 * returns the rectangle's top.
 */
#include "curve_fixture.h"

TEST(PenCurveExports, NineFunctionsUnderPlainNames) {
    // Only looks up a module already in the process; it does not load one.
    HMODULE library = GetModuleHandleW(L"PenCurve.dll");
    ASSERT_NE(library, nullptr);
    for (const char* name : {"SetMyRect", "SetPoint", "B3Line", "IsOnLine", "ButtonDown", "MouseMove",
                             "ButtonUp", "DeletePoint", "EditMousePoint"})
        EXPECT_NE(GetProcAddress(library, name), nullptr) << name;
}

TEST(PenCurveExports, SetMyRectReturnsTheTop) {
    EXPECT_EQ(SetMyRect(&kWindowArea), 50);
    EXPECT_EQ(SetMyRect(nullptr), 0);
}
