// The animated picture on the screen: a single frame drawn once, frames in turn
// with their disposal, a damaged file keeping its first frames, a bitmap sized
// by its extent, and every way of ending the animation thread.
#include <gtest/gtest.h>

#include <memory>

#include "controls/PictureEx.h"
#include "gif_writer.h"
#include "recording_parent.h"
#include "ui_wait.h"

namespace {

// Green is missing from the palette below, so a green pixel can come from the control's background
// colour but not from a frame.
const COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0), kYellow = RGB(255, 255, 0), kWhite = RGB(255, 255, 255),
               kGreen = RGB(0, 160, 0);
const std::vector<COLORREF> kPalette = {kBlue, kRed, kYellow, kWhite};

// Blue all over, then red in a corner (disposal 2), yellow in the middle
// (disposal 3), white in the far corner; half a second each.
std::vector<GifTestFrame> FourFrames() {
    // Each row gives left, top, width, height, delay in hundredths of a second, disposal and
    // palette index. The second row is thus a 10 x 10 red square at the corner, shown for 50
    // hundredths and then cleared to the background.
    return {{0, 0, 30, 30, 50, 0, 0}, {0, 0, 10, 10, 50, 2, 1}, {10, 10, 10, 10, 50, 3, 2}, {20, 20, 10, 10, 50, 0, 3}};
}

class ThreadProbe : public CPictureEx {
public:
    // The copy stays valid after the picture closes its own handle or is destroyed, so a test can
    // still wait on the thread. It carries only the right to wait, is null when there is no
    // thread, and must be closed by the caller.
    HANDLE DuplicateThread() const {
        HANDLE copy = nullptr;
        if (m_hThread != nullptr)
            ::DuplicateHandle(::GetCurrentProcess(), m_hThread, ::GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0);
        return copy;
    }
};

class PictureExTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(parent.Open(120, 60, 40, 40)); }
    bool Make(CPictureEx& picture, int x) {
        // SS_NOTIFY is needed for a static control to receive mouse clicks. The 30 x 30 size
        // matches the test GIFs, so client coordinates are also picture coordinates.
        return picture.Create(L"dd", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(x, 10, x + 30, 40), &parent, 7) != FALSE;
    }
    RecordingParent parent;
};

TEST_F(PictureExTest, OneFrameIsDrawnOnceWithoutAThread) {
    ASSERT_TRUE(SaveBytes(L"one.gif", WriteGif(30, 30, kPalette, {{0, 0, 30, 30, 50, 0, 1}})));
    CPictureEx picture;
    ASSERT_TRUE(Make(picture, 10));
    ASSERT_TRUE(picture.LoadFile(L"one.gif"));
    EXPECT_TRUE(picture.IsGif());
    // A single frame is reported as a count of 0, not 1. Play still succeeds, but it starts no
    // animation, so IsRunning stays false.
    EXPECT_EQ(0, picture.GetFrameCount());
    EXPECT_EQ(CSize(30, 30), picture.GetSize());
    EXPECT_TRUE(picture.Play());
    EXPECT_FALSE(picture.IsRunning());
    EXPECT_TRUE(PumpUntil([&] { return ClientPixel(&picture, 15, 15) == kRed; }));
}

TEST_F(PictureExTest, FramesFollowEachOtherWithTheirDisposal) {
    ASSERT_TRUE(SaveBytes(L"four.gif", WriteGif(30, 30, kPalette, FourFrames())));
    CPictureEx picture;
    ASSERT_TRUE(Make(picture, 10));
    ASSERT_TRUE(picture.LoadFile(L"four.gif"));
    EXPECT_EQ(4, picture.GetFrameCount());
    // Set before Play, because disposal 2 fills the red corner with this colour once the second
    // frame's time is over.
    picture.SetBkColor(kGreen);
    EXPECT_TRUE(picture.Play());
    EXPECT_TRUE(PumpUntil([&] { return ClientPixel(&picture, 5, 5) == kRed && ClientPixel(&picture, 15, 15) == kBlue; }));
    // Disposal 2 left the corner in the background under the yellow frame.
    EXPECT_TRUE(PumpUntil([&] { return ClientPixel(&picture, 15, 15) == kYellow && ClientPixel(&picture, 5, 5) == kGreen; }));
    // Disposal 3 gave the middle back as it was before the yellow frame.
    EXPECT_TRUE(PumpUntil([&] {
        return ClientPixel(&picture, 25, 25) == kWhite && ClientPixel(&picture, 15, 15) == kBlue &&
               ClientPixel(&picture, 5, 5) == kGreen;
    }));
    EXPECT_TRUE(picture.IsRunning());
    picture.StopAnimation();
    EXPECT_FALSE(picture.IsRunning());
}

TEST_F(PictureExTest, ADamagedFileKeepsTheFramesBeforeTheDamage) {
    std::vector<GifTestFrame> frames = FourFrames();
    // Header, palette and first two frames are the same in both files, so this length is also the
    // offset at which the third frame begins in the full one.
    const size_t firstTwo = WriteGif(30, 30, kPalette, {frames[0], frames[1]}).size() - 1;  // without the trailer
    std::vector<BYTE> bytes = WriteGif(30, 30, kPalette, frames);
    // A graphic control extension takes 8 bytes and an image descriptor 10, so 24 bytes reach past
    // both.
    bytes.resize(firstTwo + 24);  // inside the third frame's image data
    ASSERT_TRUE(SaveBytes(L"cut.gif", bytes));
    CPictureEx picture;
    ASSERT_TRUE(Make(picture, 10));
    ASSERT_TRUE(picture.LoadFile(L"cut.gif"));
    EXPECT_EQ(2, picture.GetFrameCount());

    bytes.resize(13 + 48 + 5);  // not even one frame
    ASSERT_TRUE(SaveBytes(L"header.gif", bytes));
    EXPECT_FALSE(picture.LoadFile(L"header.gif"));
    EXPECT_FALSE(picture.LoadFile(L"missing.gif"));
    // The failed loads do not leave the earlier two frames playable, so Play has nothing to show
    // and returns FALSE.
    EXPECT_FALSE(picture.Play());
}

TEST_F(PictureExTest, ABitmapIsSizedByItsExtentAndDrawn) {
    // A row of 20 pixels at 3 bytes each is 60 bytes, already a multiple of 4 as BMP rows must be,
    // so it needs no padding. With 54 bytes of headers the file comes to 654.
    const int w = 20, h = 10, stride = 60;
    std::vector<BYTE> bmp(54 + stride * h);
    BITMAPFILEHEADER file = {0x4D42, (DWORD)bmp.size(), 0, 0, 54};
    BITMAPINFOHEADER info = {sizeof(info), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    memcpy(bmp.data(), &file, 14);
    memcpy(bmp.data() + 14, &info, 40);
    for (int i = 0; i < w * h; ++i) {
        // Pixel 25, for example, is row 1, column 5, and starts at 54 + 60 + 15 = 129.
        BYTE* p = bmp.data() + 54 + (i / w) * stride + (i % w) * 3;
        p[0] = 0x30, p[1] = 0x60, p[2] = 0x90;  // blue, green, red
    }
    ASSERT_TRUE(SaveBytes(L"still.bmp", bmp));
    CPictureEx picture;
    ASSERT_TRUE(Make(picture, 10));
    ASSERT_TRUE(picture.LoadFile(L"still.bmp"));
    EXPECT_FALSE(picture.IsGif());
    EXPECT_EQ(CSize(w, h), picture.GetSize());
    EXPECT_TRUE(picture.Play());
    EXPECT_TRUE(PumpUntil([&] { return ClientPixel(&picture, 10, 5) == RGB(0x90, 0x60, 0x30); }));
}

TEST_F(PictureExTest, StopClearAndDestructionEndTheThread) {
    ASSERT_TRUE(SaveBytes(L"anim.gif", WriteGif(30, 30, kPalette, FourFrames())));
    auto picture = std::make_unique<ThreadProbe>();
    ASSERT_TRUE(Make(*picture, 10));
    ASSERT_TRUE(picture->LoadFile(L"anim.gif"));
    // Destruction comes last because no picture is left after it. The earlier ways leave the
    // control usable, so the file is loaded again for the next round.
    for (int way = 0; way < 3; ++way) {
        if (way > 0) {
            ASSERT_TRUE(picture->LoadFile(L"anim.gif"));
        }
        ASSERT_TRUE(picture->Play());  // TRUE: the thread started
        // Copied while the thread is running, since the picture's own handle cannot be relied on
        // after the stop.
        HANDLE thread = picture->DuplicateThread();
        ASSERT_NE(nullptr, thread);
        // 200 ms is less than the first frame's half second, so the stop comes while that frame is
        // still due to be shown.
        Pump(200);
        if (way == 0) picture->StopAnimation();
        if (way == 1) picture->Clear();
        if (way == 2) picture.reset();
        // The zero timeout does not wait: the thread must have ended by the time the stopping call
        // returned.
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread, 0)) << "way " << way;
        ::CloseHandle(thread);
        // The pointer is null after the last way, so there is no control to ask.
        if (picture) {
            EXPECT_FALSE(picture->IsRunning());
        }
    }
}

TEST_F(PictureExTest, AClickTellsTheParent) {
    parent.Watch(WM_PICTUREEX_CLICKED);
    CPictureEx picture;
    ASSERT_TRUE(Make(picture, 10));
    Click(&picture, 5, 5);
    ASSERT_EQ(1u, parent.Of(WM_PICTUREEX_CLICKED).size());
    EXPECT_EQ(0u, parent.Of(WM_PICTUREEX_CLICKED)[0].wParam);
    // The control's id, 7 from Make, arrives in lParam, and wParam is zero.
    EXPECT_EQ(7, parent.Of(WM_PICTUREEX_CLICKED)[0].lParam);
}

}  // namespace
