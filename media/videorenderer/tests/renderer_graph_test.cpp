// The renderer's graph under Wine: built for a window, fed with frames, resized,
// rebuilt and dismantled, with every filter released.
#include "evr_guids.h"
#include "evr_probe.h"
#include "renderer_filter.h"
#include "renderer_graph.h"
#include "test_window.h"
#include "videorenderer/QelVideoRenderer.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <uuids.h>
#include <vector>
#include <vfwmsgs.h>

namespace {

// {51B4ABF3-748F-4E3B-A276-C828330E926A}
const CLSID kVideoMixingRenderer9 = {0x51b4abf3, 0x748f, 0x4e3b, {0xa2, 0x76, 0xc8, 0x28, 0x33, 0x0e, 0x92, 0x6a}};

// Runs the graph tests with the EVR where it takes YUY2; Wine's EVR does not
// (its media foundation layer has no mapping for the YUY2 subtype), so there
// the Video Mixing Renderer 9 stands in for it, and the EVR test checks that
// the failed build leaves nothing behind.
class RendererChoice : public ::testing::Environment {
public:
    void SetUp() override {
        evrTakesYuy2 = EvrTakesYuy2(320, 240);
        if (!evrTakesYuy2) {
            printf("note: this platform's EVR takes no YUY2 input; the running graph is tested with the "
                   "Video Mixing Renderer 9 in its place (no display control: ResizeWindow answers S_FALSE)\n");
            g_rendererClass = kVideoMixingRenderer9;
        }
    }
    static bool evrTakesYuy2;
};
bool RendererChoice::evrTakesYuy2 = false;
const auto* const kChoice = ::testing::AddGlobalTestEnvironment(new RendererChoice);

std::vector<BYTE> Yuy2Frame(int width, int height, BYTE y, BYTE u, BYTE v) {
    std::vector<BYTE> f(static_cast<size_t>(width) * height * 2);
    for (size_t i = 0; i < f.size(); i += 4) {
        f[i] = y;
        f[i + 1] = u;
        f[i + 2] = y;
        f[i + 3] = v;
    }
    return f;
}

TEST(VideoRenderer, DoesNothingBeforeItIsBuilt) {
    CQelVideoRenderer r;
    auto frame = Yuy2Frame(64, 48, 128, 128, 128);
    EXPECT_EQ(r.deliver_sample(frame.data(), (long)frame.size()), S_OK);
    EXPECT_EQ(r.ResizeWindow(0, 0, 64, 48), E_FAIL);
    EXPECT_EQ(r.RepaintWindow(), E_FAIL);
    EXPECT_EQ(r.destroy_graph(), E_FAIL);
    EXPECT_EQ(r.init_graph(nullptr, 64, 48, 0, 0, 64, 48), E_FAIL);
    EXPECT_EQ(CQelRendererFilter::s_live, 0);
}

TEST(VideoRenderer, BuildsFeedsAndReleasesItsGraph) {
    TestWindow window(320, 240);
    CQelVideoRenderer r;
    ASSERT_EQ(r.init_graph(window.hwnd(), 320, 240, 0, 0, 320, 240), S_OK);
    EXPECT_EQ(CQelRendererFilter::s_live, 1);
    auto frame = Yuy2Frame(320, 240, 81, 90, 240);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r.deliver_sample(frame.data(), (long)frame.size()), S_OK) << i;
    if (RendererChoice::evrTakesYuy2) {
        EXPECT_EQ(r.ResizeWindow(10, 10, 200, 150), S_OK);
        EXPECT_TRUE(SUCCEEDED(r.RepaintWindow()));
    } else {
        EXPECT_EQ(r.ResizeWindow(10, 10, 200, 150), S_FALSE);
        EXPECT_EQ(r.RepaintWindow(), E_FAIL);
    }
    EXPECT_EQ(r.destroy_graph(), S_OK);
    EXPECT_EQ(CQelRendererFilter::s_live, 0);
    EXPECT_EQ(r.destroy_graph(), E_FAIL);
    // Frames after the graph is gone are refused.
    EXPECT_EQ(r.deliver_sample(frame.data(), (long)frame.size()), E_FAIL);
}

TEST(VideoRenderer, RebuildingReleasesTheEarlierGraph) {
    TestWindow window(320, 240);
    CQelVideoRenderer r;
    ASSERT_EQ(r.init_graph(window.hwnd(), 320, 240, 0, 0, 320, 240), S_OK);
    ASSERT_EQ(r.init_graph(window.hwnd(), 160, 120, 0, 0, 320, 240), S_OK);
    EXPECT_EQ(CQelRendererFilter::s_live, 1);
    auto frame = Yuy2Frame(160, 120, 200, 128, 128);
    EXPECT_EQ(r.deliver_sample(frame.data(), (long)frame.size()), S_OK);
    // A failed rebuild (no window) leaves nothing behind either.
    EXPECT_EQ(r.init_graph(nullptr, 160, 120, 0, 0, 320, 240), E_FAIL);
    EXPECT_EQ(CQelRendererFilter::s_live, 0);
}

TEST(VideoRenderer, CopiesShareOneGraph) {
    TestWindow window(320, 240);
    auto frame = Yuy2Frame(320, 240, 128, 128, 128);
    {
        CQelVideoRenderer a;
        ASSERT_EQ(a.init_graph(window.hwnd(), 320, 240, 0, 0, 320, 240), S_OK);
        {
            CQelVideoRenderer b(a);
            CQelVideoRenderer c;
            c = a;
            EXPECT_EQ(c.deliver_sample(frame.data(), (long)frame.size()), S_OK);
        }
        // The copies are gone; the graph stays with the original.
        EXPECT_EQ(CQelRendererFilter::s_live, 1);
        EXPECT_EQ(a.deliver_sample(frame.data(), (long)frame.size()), S_OK);
    }
    EXPECT_EQ(CQelRendererFilter::s_live, 0);
}

TEST(VideoRenderer, TheEnhancedVideoRendererTakesTheFramesOrNothingStays) {
    CLSID chosen = g_rendererClass;
    g_rendererClass = CLSID_QelEnhancedVideoRenderer;
    TestWindow window(320, 240);
    CQelVideoRenderer r;
    long hr = r.init_graph(window.hwnd(), 320, 240, 0, 0, 320, 240);
    if (RendererChoice::evrTakesYuy2) {
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(CQelRendererFilter::s_live, 1);
        EXPECT_EQ(r.ResizeWindow(0, 0, 160, 120), S_OK);
        EXPECT_EQ(r.destroy_graph(), S_OK);
    } else {
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_EQ(r.destroy_graph(), E_FAIL);
    }
    EXPECT_EQ(CQelRendererFilter::s_live, 0);
    g_rendererClass = chosen;
}

}  // namespace
