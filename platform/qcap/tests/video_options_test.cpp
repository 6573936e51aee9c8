/*
 * Checks how a capture option is picked from a camera's list and how its frame interval is set.
 * Each table row gives ChooseVideoOption a list and a wish and names the expected index; a
 * separate test checks that FrameIntervalFor keeps the interval within what the option offers.
 */
#include "dshow/video_options.h"

#include <gtest/gtest.h>

namespace qcap {
namespace {

// Frame intervals in DirectShow's 100 ns units, named by frame rate: 10,000,000 / 25 = 400,000.
constexpr long long k30 = 333333, k25 = 400000, k5 = 2000000;

// The expected result is an index into the options, or -1 when none can be used.
struct ChoiceCase {
    const char* what;
    std::vector<VideoOption> options;
    LIBQCAP_VIDEO_FORMAT wanted;
    int chosen;
};

class VideoChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(VideoChoice, PicksTheClosestOption) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(ChooseVideoOption(c.options, c.wanted), c.chosen) << c.what;
}

// Its 25 frames a second fit an option running from k30 to k5, but not one fixed at k5.
const LIBQCAP_VIDEO_FORMAT kSlot7{1920, 1080, 25, LIBQCAP_FORMAT_MJPG};

// Rows with a usable option expect index 1, so simply taking the first entry would fail them.
INSTANTIATE_TEST_SUITE_P(
    Cameras, VideoChoice,
    ::testing::Values(
        ChoiceCase{"requested format at the requested size",
                   {{LIBQCAP_FORMAT_YUY2, 1920, 1080, k30, k5}, {LIBQCAP_FORMAT_MJPG, 1920, 1080, k30, k5}},
                   kSlot7, 1},
        ChoiceCase{"size before format",
                   {{LIBQCAP_FORMAT_MJPG, 1280, 720, k30, k5}, {LIBQCAP_FORMAT_YUY2, 1920, 1080, k30, k5}},
                   kSlot7, 1},
        ChoiceCase{"frame rate before format",
                   {{LIBQCAP_FORMAT_MJPG, 1920, 1080, k5, k5}, {LIBQCAP_FORMAT_YUY2, 1920, 1080, k30, k5}},
                   kSlot7, 1},
        ChoiceCase{"smallest larger size when the size is missing",
                   {{LIBQCAP_FORMAT_MJPG, 3840, 2160, k30, k5}, {LIBQCAP_FORMAT_MJPG, 2560, 1440, k30, k5},
                    {LIBQCAP_FORMAT_MJPG, 1280, 720, k30, k5}},
                   kSlot7, 1},
        ChoiceCase{"largest smaller size when none is larger",
                   {{LIBQCAP_FORMAT_MJPG, 640, 480, k30, k5}, {LIBQCAP_FORMAT_MJPG, 1280, 720, k30, k5}},
                   kSlot7, 1},
        ChoiceCase{"formats the layer cannot read are skipped",
                   {{LIBQCAP_FORMAT_ANY, 1920, 1080, k30, k5}, {LIBQCAP_FORMAT_RGB24, 640, 480, k30, k5}},
                   kSlot7, 1},
        ChoiceCase{"no preference: MJPG, then YUY2, then RGB24",
                   {{LIBQCAP_FORMAT_RGB24, 640, 480, k30, k5}, {LIBQCAP_FORMAT_YUY2, 640, 480, k30, k5}},
                   LIBQCAP_VIDEO_FORMAT{640, 480, 25, LIBQCAP_FORMAT_ANY}, 1},
        ChoiceCase{"nothing usable", {{LIBQCAP_FORMAT_ANY, 640, 480, 0, 0}}, kSlot7, -1},
        ChoiceCase{"no options", {}, kSlot7, -1}));

TEST(VideoChoice, FrameIntervalStaysInTheOptionsRange) {
    EXPECT_EQ(FrameIntervalFor({LIBQCAP_FORMAT_MJPG, 1920, 1080, k30, k5}, 25), k25);
    // 60 frames a second would need 166,666, shorter than the option allows, so its shortest
    // interval is used; one a second is held to the longest in the same way.
    EXPECT_EQ(FrameIntervalFor({LIBQCAP_FORMAT_MJPG, 1920, 1080, k30, k5}, 60), k30);
    EXPECT_EQ(FrameIntervalFor({LIBQCAP_FORMAT_MJPG, 1920, 1080, k25, k5}, 1), k5);
    // A range of zeros sets no limits, so the requested rate stands.
    EXPECT_EQ(FrameIntervalFor({LIBQCAP_FORMAT_MJPG, 1920, 1080, 0, 0}, 25), k25);
}

}  // namespace
}  // namespace qcap
