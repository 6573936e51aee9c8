// The library-wide fonts and hand cursor, and snapshots of a parent window.
#include <gtest/gtest.h>

#include "canvas.h"
#include "skin/DrawHelpers.h"
#include "skin/ZDST_Helper.h"

namespace {

TEST(SkinHelperTest, FontsAreMadeOnceWithTheirFaces) {
    CFont& font = ZDST_Helper::GetDefaultFont();
    EXPECT_EQ(&font, &ZDST_Helper::GetDefaultFont());
    // The address check above shows one CFont object; the handle check shows that a later call
    // does not create the GDI font inside it again.
    const HGDIOBJ handle = font.GetSafeHandle();
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(handle, ZDST_Helper::GetDefaultFont().GetSafeHandle());
    LOGFONTW lf = {};
    font.GetLogFont(&lf);
    // A positive height is the whole character cell, a negative one the character height without
    // internal leading, so 12 here and -12 for the caption font ask for different sizes.
    EXPECT_EQ(12, lf.lfHeight);
    EXPECT_EQ(ANTIALIASED_QUALITY, lf.lfQuality);
    EXPECT_STREQ(L"宋体", lf.lfFaceName);

    ZDST_Helper::GetCaptionFont().GetLogFont(&lf);
    EXPECT_EQ(-12, lf.lfHeight);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    EXPECT_STREQ(L"宋体", lf.lfFaceName);

    // With a null module this returns the shared system cursor, the same handle on each call, so
    // comparing handles is enough.
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_HAND), ZDST_Helper::GetSysHandCursor());
}

TEST(SkinHelperTest, SnapshotOfTheParentUnderAWindow) {
    CWnd parent, child;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_CHILD, 20, 10, 60, 30, parent.m_hWnd, nullptr));
    CBitmap snapshot;
    EXPECT_FALSE(DrawHelpers()->TakeSnapShot(&parent, snapshot));  // no parent window
    ASSERT_TRUE(DrawHelpers()->TakeSnapShot(&child, snapshot));
    BITMAP bm = {};
    snapshot.GetBitmap(&bm);
    // The size is the child's 60 by 30, not the parent's 200 by 100.
    EXPECT_EQ(60, bm.bmWidth);
    EXPECT_EQ(30, bm.bmHeight);
    // Only a WS_EX_TRANSPARENT window takes it as its background.
    Canvas canvas(60, 30);
    EXPECT_FALSE(DrawHelpers()->DrawTransparentBack(&canvas.dc(), &child, snapshot));
    child.ModifyStyleEx(0, WS_EX_TRANSPARENT);
    EXPECT_TRUE(DrawHelpers()->DrawTransparentBack(&canvas.dc(), &child, snapshot));
    // Destroying the parent destroys the child window with it.
    parent.DestroyWindow();
}

}  // namespace
