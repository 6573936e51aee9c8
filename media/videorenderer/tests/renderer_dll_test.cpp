// The exported class as a program sees it through QelVideoRenderer_x64.dll,
// with the Enhanced Video Renderer itself. Where the platform's EVR takes no
// YUY2 (Wine), the build must fail cleanly and the renderer stay usable.
#include "evr_probe.h"
#include "test_window.h"
#include "videorenderer/QelVideoRenderer.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <vector>

namespace {

TEST(VideoRendererDll, ShowsFramesInAWindowWhereTheEvrTakesThem) {
    TestWindow window(256, 144);
    CQelVideoRenderer r;
    std::vector<BYTE> frame(256 * 144 * 2, 128);
    EXPECT_EQ(r.deliver_sample(frame.data(), (long)frame.size()), S_OK);
    long hr = r.init_graph(window.hwnd(), 256, 144, 0, 0, 256, 144);
    if (!EvrTakesYuy2(256, 144)) {
        printf("note: this platform's EVR takes no YUY2 input; only the failed build is checked here\n");
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_EQ(r.deliver_sample(frame.data(), (long)frame.size()), E_FAIL);
        EXPECT_EQ(r.destroy_graph(), E_FAIL);
        return;
    }
    ASSERT_EQ(hr, S_OK);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.deliver_sample(frame.data(), (long)frame.size()), S_OK);
    EXPECT_EQ(r.ResizeWindow(0, 0, 128, 72), S_OK);
    EXPECT_EQ(r.destroy_graph(), S_OK);
}

}  // namespace
