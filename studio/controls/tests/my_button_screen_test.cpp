// The image button on the screen: the frame of its state stretched over it, and
// its background alone without a picture.
#include <gtest/gtest.h>

#include "controls/MyButton.h"
#include "recording_parent.h"
#include "res_pictures.h"
#include "ui_wait.h"

namespace {

TEST(MyButtonScreenTest, DrawsTheStatesFrameOrOnlyItsBackground) {
    ASSERT_TRUE(WriteResPicture(L"my_button_frames.png",
                                Strip(16, 48, {{0x40, 0, 0, 255}, {0, 0x40, 0, 255}, {0, 0, 0x40, 255}, {9, 9, 9, 255}},
                                      false)));
    RecordingParent parent;
    ASSERT_TRUE(parent.Open(200, 100, 30, 30));
    CMyButton pictured, bare;
    ASSERT_TRUE(pictured.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 42, 34), &parent, 1));
    ASSERT_TRUE(bare.Create(L"", WS_CHILD | WS_VISIBLE, CRect(60, 10, 92, 34), &parent, 2));
    ASSERT_TRUE(pictured.LoadButtonImage(L"res\\my_button_frames.png"));
    pictured.SetPosition(10, 10, 32, 24);
    parent.UpdateWindow();
    EXPECT_TRUE(PumpUntil([&] { return ClientPixel(&pictured, 16, 12) == RGB(0x40, 0, 0); }));
    EXPECT_TRUE(PumpUntil([&] { return ClientPixel(&bare, 16, 12) == RGB(29, 29, 29); }));

    // The pressed frame shows at the next repaint (Wine's button draws its press
    // without WM_PAINT).
    Mouse(&pictured, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    pictured.Invalidate();
    pictured.UpdateWindow();
    EXPECT_TRUE(PumpUntil([&] { return ClientPixel(&pictured, 16, 12) == RGB(0, 0, 0x40); }));
    Mouse(&pictured, WM_LBUTTONUP, 5, 5);
}

}  // namespace
