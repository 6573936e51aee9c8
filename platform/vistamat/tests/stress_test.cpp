// Producers at full speed on every layer while grabvideo runs: no frame is ever
// shown torn (every layer shows one frame throughout), the newest frame always
// reaches the canvas once the producers stop, and nothing deadlocks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "engine_harness.h"

namespace vistamat_test {
namespace {

// Frames are uniform grey; consecutive frames use well separated levels.
constexpr int kLevels[] = {30, 80, 130, 180, 230};
constexpr int kLevelCount = 5;

int Level(long serial) { return kLevels[serial % kLevelCount]; }

struct Region {
    const char* layer;
    int x0, y0, x1, y1;
};

// Where each layer alone is visible in the layout set up below.
const Region kRegions[] = {
    {"background", 20, 1350, 300, 1600},
    {"second video", 640, 130, 1000, 320},
    {"first video", 480, 900, 600, 1020},
    {"picture", 60, 60, 140, 140},
    {"caption", 20, 1720, 1060, 1780},
};

// The grey level of a region if every probe agrees, -1 for a torn frame.
int UniformLevel(const PlanarFrame& f, const Region& r) {
    int first = -1;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const int x = r.x0 + (r.x1 - r.x0) * i / 3, y = r.y0 + (r.y1 - r.y0) * j / 3;
            const double grey = (f.Y(std::min(x, 1079), std::min(y, 1919)) - 16) * 255.0 / 219.0;
            int nearest = 0;
            for (int k = 1; k < kLevelCount; ++k)
                if (std::fabs(grey - kLevels[k]) < std::fabs(grey - kLevels[nearest])) nearest = k;
            if (std::fabs(grey - kLevels[nearest]) > 8) return -1;
            if (first < 0) first = nearest;
            if (nearest != first) return -1;
        }
    return kLevels[first];
}

TEST(ProducerStress, NoTornOrStaleFramesAndNoDeadlock) {
    LoadFinished();
    ResetEngine();
    setkeystate(0);
    setdispcap1(0);
    camresize(0.35f, 0.35f);
    setcap2dist(1);
    setcap2tran90(1);
    SetCZDisp(3, 0, 1700, 0, true);

    std::atomic<bool> stop{false};
    std::atomic<long> produced[5] = {};
    std::vector<std::thread> producers;
    auto producer = [&](int index, std::function<void(long)> deliver) {
        producers.emplace_back([&, index, deliver] {
            for (long serial = 0; !stop.load(); ++serial) {
                deliver(serial);
                produced[index].store(serial);
            }
        });
    };
    std::vector<std::vector<uint8_t>> background, second, first, picture, caption;
    for (int k = 0; k < kLevelCount; ++k) {
        const int v = kLevels[k];
        background.push_back(SolidYuyv(1080, 1920, v, v, v));
        second.push_back(SolidBgr(1280, 720, v, v, v, 3));
        first.push_back(SolidYuyv(1920, 1080, v, v, v));
        picture.push_back(SolidBgra(100, 100, v, v, v, 255));
        caption.push_back(SolidBgra(1080, 100, v, v, v, 255));
    }
    producer(0, [&](long s) { copympegbuf(1080, 1920, background[s % kLevelCount].data()); });
    producer(1, [&](long s) { copycap2buf(1280, 720, second[s % kLevelCount].data(), 0); });
    producer(2, [&](long s) { copypeompgbuf(1920, 1080, first[s % kLevelCount].data()); });
    producer(3, [&](long s) { copypic(1, 100, 100, 50, 50, picture[s % kLevelCount].data()); });
    producer(4, [&](long s) { SetCZCopy(3, 1080, 100, 1080, caption[s % kLevelCount].data()); });
    // Settings change beside them, as the user interface does.
    std::thread settings([&] {
        for (int i = 0; !stop.load(); ++i) {
            selectpicc(i % 3);
            SetKeyPara(i % 50, 0, 0, 3, 3, 3, 3);
            SetCZState(2, i % 2 == 0);
            double v[7];
            getresizepara(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
            std::this_thread::yield();
        }
    });

    // Start once every layer has its first frame.
    for (bool all = false; !all;) {
        all = true;
        for (const auto& p : produced) all = all && p.load() > 0;
        std::this_thread::yield();
    }
    // At least 4 s and 20 grabs; a loaded machine only stretches the run, a
    // deadlock still ends it at the limit with too few grabs.
    int grabs = 0, torn = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto busy = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (now - start > std::chrono::seconds(120)) return false;
        return now - start < std::chrono::seconds(4) || grabs < 20;
    };
    while (busy()) {
        const PlanarFrame f = GrabCanvas();
        ++grabs;
        for (const Region& r : kRegions)
            if (UniformLevel(f, r) < 0) {
                ++torn;
                ADD_FAILURE() << "torn " << r.layer << " in grab " << grabs;
            }
        if (torn > 5) break;
    }
    stop = true;
    for (auto& t : producers) t.join();
    settings.join();

    // Every producer made progress, and the last frames all show now.
    for (const auto& p : produced) EXPECT_GT(p.load(), 2);
    const PlanarFrame last = GrabCanvas();
    for (int i = 0; i < 5; ++i) {
        const int layer = i == 0 ? 0 : i == 1 ? 1 : i == 2 ? 2 : i == 3 ? 3 : 4;
        EXPECT_EQ(UniformLevel(last, kRegions[layer]), Level(produced[i].load())) << kRegions[layer].layer;
    }
    std::printf("%d grabs; frames produced: %ld %ld %ld %ld %ld\n", grabs, produced[0].load(), produced[1].load(),
                produced[2].load(), produced[3].load(), produced[4].load());
    EXPECT_GE(grabs, 20);
}

}  // namespace
}  // namespace vistamat_test
