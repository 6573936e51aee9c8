// The engine's parts checked directly: kernels of every instruction set, the
// resampler, the keyer's arithmetic, the screen map, TGA reading and the hand-over
// of frames between threads.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "frame_slot.h"
#include "kernels.h"
#include "keyer.h"
#include "resampler.h"
#include "screen_map.h"
#include "tga_reader.h"
#include "tone_curves.h"
#include "worker_pool.h"

namespace vistamat {
namespace {

std::vector<uint32_t> RandomPixels(size_t n, unsigned seed, bool premultiplied) {
    std::mt19937 random(seed);
    std::vector<uint32_t> out(n);
    for (auto& p : out) {
        p = random();
        if (premultiplied) {
            const int a = p >> 24;
            p = PackBgra(std::min(ChannelB(p), a), std::min(ChannelG(p), a), std::min(ChannelR(p), a), a);
        }
    }
    return out;
}

// Every kernel gives the same bytes in every instruction set (odd lengths catch
// the tails of the vector loops).
TEST(Kernels, InstructionSetsAgree) {
    const KernelSet* avx2 = Avx2Kernels();
    if (!avx2) GTEST_SKIP() << "no AVX2 on this processor";
    const KernelSet& base = BaselineKernels();
    const int n = 1021;
    const auto a = RandomPixels(n + 8, 1, false), b = RandomPixels(n + 8, 2, true);
    const auto* bytes = reinterpret_cast<const uint8_t*>(a.data());
    std::vector<uint32_t> x(n), y(n);
    auto same = [&](const char* what) { EXPECT_EQ(x, y) << what; };

    base.yuyvToBgra(bytes, x.data(), n);
    avx2->yuyvToBgra(bytes, y.data(), n);
    same("yuyv");
    base.bgrToBgra(bytes, x.data(), n);
    avx2->bgrToBgra(bytes, y.data(), n);
    same("bgr");
    base.premultiply(bytes, x.data(), n);
    avx2->premultiply(bytes, y.data(), n);
    same("premultiply");
    x.assign(a.begin(), a.begin() + n);
    y = x;
    base.coverageFromBlack(x.data(), n);
    avx2->coverageFromBlack(y.data(), n);
    same("coverage");
    x.assign(a.begin(), a.begin() + n);
    y = x;
    base.overRow(x.data(), b.data(), n);
    avx2->overRow(y.data(), b.data(), n);
    same("over");

    std::vector<PlateCell> plate((n + kKeyGroup - 1) / kKeyGroup + 1);
    std::mt19937 random(3);
    for (auto& c : plate) c = PlateCell{int32_t(random() % 120), int32_t(random() % 256), int32_t(random() % 120), int32_t(random() % 60000)};
    KeyRowParams params;
    params.slope = 255 * 4096 / 3000;
    params.spillMix = 300;
    for (int blue = 0; blue < 2; ++blue)
        for (int remove = 0; remove < 2; ++remove) {
            std::vector<int32_t> sums1(kSubjectSums * plate.size(), 0), sums2(kSubjectSums * plate.size(), 0);
            base.keyRow[blue][remove](a.data(), x.data(), n, plate.data(), params, sums1.data());
            avx2->keyRow[blue][remove](a.data(), y.data(), n, plate.data(), params, sums2.data());
            same("key");
            EXPECT_EQ(sums1, sums2) << "subject sums";
        }

    std::vector<SubjectCandidates> subject(plate.size());
    for (auto& list : subject) {
        list.count = int32_t(random() % (kMaxSubjects + 1));
        for (int c = 0; c < list.count; ++c) {
            SubjectCell& cell = list.cell[c];
            cell.b = int32_t(random() % 256), cell.g = int32_t(random() % 256), cell.r = int32_t(random() % 256);
            cell.screenLuma = int32_t(random() % 256);
            cell.lumaWeight = kLumaWeight * (int32_t(random() % 256) - cell.screenLuma);
            cell.denominator = int32_t(random() % 60000) + 1600;
            cell.invDistance = 255 * 16384 / cell.denominator;
            cell.limit = cell.denominator + cell.denominator / 4;
            cell.opaqueQ12 = int32_t(random() % 4096) - 2048;
            cell.slope = 255 * 4096 / std::max(64, params.transparentQ12 - cell.opaqueQ12);
            cell.excess = int32_t(random() % 100);
        }
    }
    std::vector<const SubjectCandidates*> lists;
    for (const auto& list : subject) lists.push_back(list.count > 0 ? &list : nullptr);
    for (int blue = 0; blue < 2; ++blue)
        for (int remove = 0; remove < 2; ++remove) {
            x.assign(b.begin(), b.begin() + n);
            y = x;
            base.refineRow[blue][remove](a.data(), x.data(), n, plate.data(), lists.data(), params);
            avx2->refineRow[blue][remove](a.data(), y.data(), n, plate.data(), lists.data(), params);
            same("refine");
        }

    const uint32_t* rows[3] = {a.data(), b.data(), a.data() + 3};
    const uint16_t vw[3] = {100, 56, 100};
    base.verticalTaps(rows, vw, 3, x.data(), n);
    avx2->verticalTaps(rows, vw, 3, y.data(), n);
    same("vertical 3");
    base.verticalTaps(rows, vw + 1, 2, x.data(), n);
    avx2->verticalTaps(rows, vw + 1, 2, y.data(), n);
    same("vertical 2");

    // Scattered reads (gathers) and neighbouring reads (one load, permuted), 2 and 3 taps.
    for (int taps : {2, 3})
        for (bool scattered : {true, false}) {
            std::vector<int32_t> index(n);
            std::vector<uint16_t> weights(static_cast<size_t>(taps) * n);
            for (int i = 0; i < n; ++i) {
                index[i] = scattered ? static_cast<int32_t>(random() % (n + 4)) : i * 5 / 9;
                weights[i] = static_cast<uint16_t>(random() % 129);
                weights[n + i] = static_cast<uint16_t>(random() % 128);
                if (taps == 3) weights[2 * n + i] = static_cast<uint16_t>(256 - weights[i] - weights[n + i]);
                else weights[n + i] = static_cast<uint16_t>(256 - weights[i]);
            }
            base.horizontalTaps(a.data(), n + 8, index.data(), weights.data(), n, taps, x.data(), n);
            avx2->horizontalTaps(a.data(), n + 8, index.data(), weights.data(), n, taps, y.data(), n);
            same(scattered ? "horizontal, scattered" : "horizontal, neighbouring");
        }

    std::vector<uint8_t> p(4 * n), q(4 * n);
    base.toI420Rows(a.data(), b.data(), p.data(), p.data() + n, p.data() + 2 * n, p.data() + 3 * n, n);
    avx2->toI420Rows(a.data(), b.data(), q.data(), q.data() + n, q.data() + 2 * n, q.data() + 3 * n, n);
    EXPECT_EQ(p, q) << "i420";
}

TEST(Kernels, YuvRoundTripKeepsColours) {
    // Studio-range YUV of a few colours (as the image library produces them)
    // comes back within a level or two.
    const KernelSet& k = Kernels();
    struct Case {
        int r, g, b, y, u, v;
    } cases[] = {{255, 0, 0, 82, 90, 240}, {0, 255, 0, 145, 54, 34}, {0, 0, 255, 41, 240, 110},
                 {128, 128, 128, 126, 128, 128}, {255, 255, 255, 235, 128, 128}, {0, 0, 0, 16, 128, 128}};
    for (const Case& c : cases) {
        const uint8_t yuyv[4] = {uint8_t(c.y), uint8_t(c.u), uint8_t(c.y), uint8_t(c.v)};
        uint32_t out[2];
        k.yuyvToBgra(yuyv, out, 2);
        EXPECT_NEAR(ChannelR(out[0]), c.r, 2);
        EXPECT_NEAR(ChannelG(out[0]), c.g, 2);
        EXPECT_NEAR(ChannelB(out[0]), c.b, 2);
        EXPECT_EQ(ChannelA(out[0]), 255);
        uint8_t y[4], u, v;
        const uint32_t two[2] = {PackBgra(c.b, c.g, c.r, 255), PackBgra(c.b, c.g, c.r, 255)};
        k.toI420Rows(two, two, y, y + 2, &u, &v, 2);
        EXPECT_NEAR(y[0], c.y, 1);
        EXPECT_NEAR(u, c.u, 1);
        EXPECT_NEAR(v, c.v, 1);
    }
}

TEST(Resampler, CopiesEnlargesAndReduces) {
    const KernelSet& k = Kernels();
    Image src(4, 2);
    const uint32_t a = PackBgra(0, 0, 0, 255), b = PackBgra(200, 100, 40, 255);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) src.Row(y)[x] = (x % 2) ? b : a;

    // Scale 1 at an integer offset is a plain copy, clipped at the target's edge.
    const AxisFilter copy = BuildAxisFilter(4, 1.0, -1.0, 10);
    EXPECT_TRUE(copy.identity);
    EXPECT_EQ(copy.outBegin, 0);
    EXPECT_EQ(copy.outEnd, 3);
    EXPECT_EQ(copy.srcBegin, 1);

    // Twice the size: target centres fall a quarter and three quarters of the
    // way between source centres; the edges repeat the border pixel.
    Image big(8, 4);
    big.Fill(0);
    ResampleInto(src, big, Placement{2, 2, 0, 0}, k);
    EXPECT_EQ(big.Row(0)[0], a);
    EXPECT_NEAR(ChannelB(big.Row(1)[1]), 50, 1);
    EXPECT_NEAR(ChannelB(big.Row(1)[2]), 150, 1);
    EXPECT_EQ(big.Row(3)[7], b);

    // Half the size: area averaging.
    Image small(2, 1);
    ResampleInto(src, small, Placement{0.5, 0.5, 0, 0}, k);
    EXPECT_NEAR(ChannelB(small.Row(0)[0]), 100, 1);
    EXPECT_NEAR(ChannelG(small.Row(0)[1]), 50, 1);

    // Nothing to draw for a zero, negative or non-finite scale.
    EXPECT_TRUE(BuildAxisFilter(4, 0.0, 0, 10).Empty());
    EXPECT_TRUE(BuildAxisFilter(4, -1.0, 0, 10).Empty());
    EXPECT_TRUE(BuildAxisFilter(4, std::nan(""), 0, 10).Empty());
    EXPECT_TRUE(BuildAxisFilter(4, 1.0, 50, 10).Empty());
}

// One key group of pixels against a plate of a known screen.
struct KeyCase {
    uint32_t pixel;
    int alpha;  // expected, within 2
};

TEST(Keyer, AlphaAndColourOfScreenSubjectAndEdges) {
    const KernelSet& k = Kernels();
    const int sb = 60, sg = 180, sr = 40;  // green screen, level 120
    PlateCell cell{sb, sg, sr, 4096 * 256 / 120};
    KeySettings settings;
    settings.blue = false;
    settings.maxValue = 100;  // transparent at n >= 1.0
    settings.minValue = 0;
    KeyRowParams params = settings.RowParams();
    const uint32_t screen = PackBgra(sb, sg, sr, 255);
    const uint32_t grey = PackBgra(120, 120, 120, 255);
    const uint32_t half = PackBgra((sb + 120) / 2, (sg + 120) / 2, (sr + 120) / 2, 255);
    const KeyCase cases[] = {{screen, 0}, {grey, 255}, {half, 128}, {PackBgra(0, 0, 200, 255), 255}};
    int32_t sums[kSubjectSums] = {};
    for (const KeyCase& c : cases) {
        uint32_t in[kKeyGroup], out[kKeyGroup];
        std::fill_n(in, kKeyGroup, c.pixel);
        k.keyRow[0][1](in, out, kKeyGroup, &cell, params, sums);
        EXPECT_NEAR(ChannelA(out[0]), c.alpha, 2) << std::hex << c.pixel;
        EXPECT_LE(ChannelG(out[0]), ChannelA(out[0]));
    }
    // The edge pixel keeps the subject's own (grey) colour, premultiplied.
    uint32_t in[kKeyGroup], out[kKeyGroup];
    std::fill_n(in, kKeyGroup, half);
    k.keyRow[0][0](in, out, kKeyGroup, &cell, params, sums);
    EXPECT_NEAR(ChannelR(out[0]), 60, 3);
    EXPECT_NEAR(ChannelG(out[0]), 60, 3);
    EXPECT_NEAR(ChannelB(out[0]), 60, 3);

    // Colour removal: the screen channel is limited to the mean of the other two,
    // at full strength down to the lower one.
    const uint32_t spilled = PackBgra(80, 140, 120, 255);
    std::fill_n(in, kKeyGroup, spilled);
    settings.minValue = 20;  // keep it opaque
    params = settings.RowParams();
    k.keyRow[0][1](in, out, kKeyGroup, &cell, params, sums);
    EXPECT_EQ(ChannelA(out[0]), 255);
    EXPECT_EQ(ChannelG(out[0]), 100);
    settings.bridgeValue = 300;
    params = settings.RowParams();
    k.keyRow[0][1](in, out, kKeyGroup, &cell, params, sums);
    EXPECT_EQ(ChannelG(out[0]), 80);
}

// A dark subject's edge: the clip alone sees the half-covered pixels as opaque
// (the subject's key level is far below zero); the refinement against the
// subject's colour finds their true alpha.
TEST(Keyer, EdgesAreFittedAgainstTheSubjectColour) {
    const KernelSet& k = Kernels();
    const int w = 256, h = 128;
    const uint32_t screen = PackBgra(78, 182, 45, 255), subject = PackBgra(55, 35, 150, 255);
    auto mix = [](uint32_t a, uint32_t b, double t) {
        return PackBgra(int(std::lround(ChannelB(a) * t + ChannelB(b) * (1 - t))),
                        int(std::lround(ChannelG(a) * t + ChannelG(b) * (1 - t))),
                        int(std::lround(ChannelR(a) * t + ChannelR(b) * (1 - t))), 255);
    };
    Image picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.Row(y)[x] = x < 120 ? subject : x == 120 ? mix(subject, screen, 0.75) : x == 121 ? mix(subject, screen, 0.5)
                                : x == 122 ? mix(subject, screen, 0.25) : screen;
    KeySettings settings;
    settings.blue = false;
    settings.cutLeft = settings.cutRight = settings.cutTop = settings.cutBottom = 0;
    Keyer keyer;
    Image out(w, h);
    KeyScratch scratch;
    keyer.Screen().Update(picture, Rect{0, 0, w, h}, false, true);
    keyer.Begin(picture, Rect{0, 0, w, h}, settings.KeptArea(w, h), settings, out, scratch, k);
    keyer.KeyRows(0, keyer.RowCount(), scratch, k);
    const int clipped = ChannelA(out.Row(64)[121]);
    keyer.FinishSubject();
    keyer.RefineRows(0, keyer.RowCount(), k);
    EXPECT_GT(clipped, 200) << "the clip alone over-keys the edge";
    EXPECT_NEAR(ChannelA(out.Row(64)[120]), 191, 12);
    EXPECT_NEAR(ChannelA(out.Row(64)[121]), 128, 12);
    EXPECT_NEAR(ChannelA(out.Row(64)[122]), 64, 12);
    EXPECT_EQ(ChannelA(out.Row(64)[60]), 255);
    EXPECT_EQ(ChannelA(out.Row(64)[200]), 0);
    // The edge keeps the subject's colour (premultiplied), without the screen's green.
    EXPECT_NEAR(ChannelR(out.Row(64)[121]), 75, 8);
    EXPECT_NEAR(ChannelG(out.Row(64)[121]), 18, 8);
}

// Subjects of the screen's hue that stand apart from it: an olive patch (less
// saturated and darker than the green screen) with a badge of a darker green
// on it. Both stay opaque, both keep their own green, and their edge against
// the screen is fitted pixel by pixel, not block by block.
TEST(Keyer, SubjectsOfTheScreensHueStayOpaqueWithTheirOwnColour) {
    const KernelSet& k = Kernels();
    const int w = 512, h = 384;
    const uint32_t screen = PackBgra(78, 182, 45, 255), olive = PackBgra(38, 142, 107, 255),
                   badge = PackBgra(52, 118, 40, 255);
    Image picture(w, h);
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 2.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The patch's left edge runs slanted, so that it cuts across the blocks.
            const double cover = std::clamp(x - (150.0 + 0.3 * y), 0.0, 1.0);
            const bool inBadge = x >= 300 && x < 360 && y >= 150 && y < 200;
            const uint32_t subject = inBadge ? badge : olive;
            const bool inPatch = y >= 60 && y < 330 && x < 440;
            const double a = inPatch ? cover : 0.0;
            auto channel = [&](int (*of)(uint32_t)) {
                return std::clamp(int(std::lround(a * of(subject) + (1 - a) * of(screen) + noise(random))), 0, 255);
            };
            picture.Row(y)[x] = PackBgra(channel(ChannelB), channel(ChannelG), channel(ChannelR), 255);
        }
    KeySettings settings;
    settings.blue = false;
    settings.maxValue = 0;  // transparent from 0.9 of the screen's level
    settings.cutLeft = settings.cutRight = settings.cutTop = settings.cutBottom = 0;
    Keyer keyer;
    Image out(w, h);
    KeyScratch scratch;
    keyer.Screen().Update(picture, Rect{0, 0, w, h}, false, true);
    for (int frame = 0; frame < 2; ++frame) {
        keyer.Begin(picture, Rect{0, 0, w, h}, settings.KeptArea(w, h), settings, out, scratch, k);
        keyer.KeyRows(0, keyer.RowCount(), scratch, k);
        keyer.FinishSubject();
        keyer.RefineRows(0, keyer.RowCount(), k);
    }
    int holes = 0, inside = 0;
    double alpha = 0;
    for (int y = 70; y < 320; ++y)
        for (int x = 0; x < 430; ++x) {
            if (x - (150.0 + 0.3 * y) < 4) continue;
            ++inside;
            const uint32_t p = out.Row(y)[x];
            alpha += ChannelA(p) / 255.0;
            if (ChannelA(p) < 128) ++holes;
            // Its own green stays: the screen channel above the mean of the other two.
            if (ChannelA(p) == 255) {
                EXPECT_GT(ChannelG(p), (ChannelR(p) + ChannelB(p)) / 2 + 30) << x << "," << y;
            }
        }
    EXPECT_EQ(holes, 0) << holes << " of " << inside << " subject pixels keyed out";
    EXPECT_GT(alpha / inside, 0.995);
    // The slanted edge: each row's half-covered pixel is keyed about half, wherever
    // it falls in a block.
    for (int y = 100; y < 300; y += 7) {
        const double edge = 150.0 + 0.3 * y;
        const int x = int(std::floor(edge)) + 1;
        const double truth = std::clamp(x - edge, 0.0, 1.0);
        EXPECT_NEAR(ChannelA(out.Row(y)[x]) / 255.0, truth, 0.15) << x << "," << y;
        EXPECT_EQ(ChannelA(out.Row(y)[x - 3]), 0) << "screen left of the edge, row " << y;
    }
}

TEST(Keyer, CutsAreInSharesOfThePicture) {
    KeySettings s;
    s.cutTop = 960;
    s.cutLeft = 270;
    s.cutRight = 0;
    s.cutBottom = 0;
    const Rect kept = s.KeptArea(1920, 1080);
    EXPECT_EQ(kept.y0, 540);
    EXPECT_EQ(kept.x0, 480);
    EXPECT_EQ(kept.x1, 1920);
    s.cutBottom = 960;
    EXPECT_TRUE(s.KeptArea(1920, 1080).Empty());
    s.maxValue = 9999;
    s.Clamp();
    EXPECT_EQ(s.maxValue, 300);
}

TEST(ScreenMap, FollowsUnevenLightAndFillsCoveredCells) {
    // A screen darkening from left to right, with a subject covering a block.
    Image picture(640, 320);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 640; ++x) {
            const double light = 1.0 - 0.5 * x / 640.0;
            picture.Row(y)[x] = PackBgra(int(60 * light), int(200 * light), int(40 * light), 255);
            if (x >= 200 && x < 440 && y >= 60) picture.Row(y)[x] = PackBgra(90, 80, 160, 255);
        }
    ScreenMap map;
    map.Update(picture, Rect{0, 0, 640, 320}, false, true);
    ASSERT_TRUE(map.Valid());
    EXPECT_NEAR(map.LevelAt(40, 160), (200 - 60) * (1.0 - 0.5 * 40 / 640.0), 8);
    EXPECT_NEAR(map.LevelAt(600, 160), (200 - 60) * (1.0 - 0.5 * 600 / 640.0), 8);
    // Under the subject the level comes from the screen around it.
    const double under = map.LevelAt(320, 250);
    EXPECT_GT(under, 80);
    EXPECT_LT(under, 125);
}

TEST(TgaReader, ReadsRawAndRunLengthPictures) {
    auto write = [](const char* name, uint8_t type, uint8_t descriptor, const std::vector<uint8_t>& body) {
        uint8_t header[18] = {};
        header[2] = type;
        header[12] = 2;  // 2 x 2
        header[14] = 2;
        header[16] = 32;
        header[17] = descriptor;
        FILE* f = std::fopen(name, "wb");
        std::fwrite(header, 1, 18, f);
        std::fwrite(body.data(), 1, body.size(), f);
        std::fclose(f);
    };
    // Bottom-up raw: first stored row is the bottom one.
    write("raw.tga", 2, 8, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 128, 10, 11, 12, 0});
    Image raw = ReadTga("raw.tga");
    ASSERT_EQ(raw.Width(), 2);
    EXPECT_EQ(raw.Row(0)[0], PackBgra(7, 8, 9, 128));
    EXPECT_EQ(raw.Row(1)[1], PackBgra(4, 5, 6, 255));
    // Top-down run-length: a run of 3 and one literal.
    write("rle.tga", 10, 0x28, {0x82, 1, 2, 3, 4, 0x00, 5, 6, 7, 8});
    Image rle = ReadTga("rle.tga");
    ASSERT_EQ(rle.Height(), 2);
    EXPECT_EQ(rle.Row(0)[0], PackBgra(1, 2, 3, 4));
    EXPECT_EQ(rle.Row(1)[0], PackBgra(1, 2, 3, 4));
    EXPECT_EQ(rle.Row(1)[1], PackBgra(5, 6, 7, 8));
    // Truncated and missing files give nothing.
    write("short.tga", 2, 0, {1, 2, 3});
    EXPECT_TRUE(ReadTga("short.tga").Empty());
    EXPECT_TRUE(ReadTga("missing.tga").Empty());
}

TEST(ToneCurves, BrightnessActsAfterTheChannelCurve) {
    ToneCurves curves;
    EXPECT_TRUE(curves.Identity());
    curves.Set(ToneCurves::kRed, 100, 150);
    curves.Set(ToneCurves::kBrightness, 150, 20);
    EXPECT_FALSE(curves.Identity());
    EXPECT_EQ(curves.Combined()[512 + 100], 20);  // red 100 -> 150 -> 20
    EXPECT_EQ(curves.Combined()[150], 20);        // blue 150 -> 150 -> 20
    curves.Set(ToneCurves::kRed, 300, 1);          // out of range: ignored
}

TEST(WorkerPool, RunsEveryItemOnceOnAllThreads) {
    WorkerPool pool;
    pool.Start(3);
    for (int round = 0; round < 50; ++round) {
        std::vector<std::atomic<int>> hits(37);
        pool.Run(37, [&](int item, int slot) {
            ASSERT_GE(slot, 0);
            ASSERT_LT(slot, pool.Slots());
            hits[item].fetch_add(1);
        });
        for (auto& h : hits) ASSERT_EQ(h.load(), 1);
    }
    pool.Stop();
    int count = 0;
    pool.Run(5, [&](int, int slot) {
        EXPECT_EQ(slot, 0);
        ++count;
    });
    EXPECT_EQ(count, 5);
}

// After a restart (losdini, LoadFinished) a new worker must not count itself
// into the job before its start and then into the next one: Run would return
// while a worker still works on the frame. The hook widens the window where a
// late worker meets the next job.
TEST(WorkerPool, RestartedWorkersReturnOnlyWhenTheJobIsDone) {
    WorkerPool pool;
    pool.SetBeforeWorkHook([](int) { Sleep(2); });
    std::atomic<int> inside{0};
    for (int round = 0; round < 30; ++round) {
        pool.Start(3);
        for (int frame = 0; frame < 3; ++frame) {
            std::vector<std::atomic<int>> hits(24);
            pool.Run(24, [&](int item, int) {
                ++inside;
                Sleep(item % 3);
                hits[item].fetch_add(1);
                --inside;
            });
            ASSERT_EQ(inside.load(), 0) << "Run returned while a worker was still in its job (round " << round
                                        << ", frame " << frame << ")";
            for (auto& h : hits) ASSERT_EQ(h.load(), 1);
        }
    }
    pool.Stop();
}

TEST(FrameSlot, ConsumerSeesTheNewestFrameAndClears) {
    FrameSlot slot;
    EXPECT_EQ(slot.Acquire(), nullptr);
    for (int v = 1; v <= 3; ++v)
        slot.Produce([&](SlotFrame& f) {
            f.image.Resize(1, 1);
            f.image.Row(0)[0] = v;
            return true;
        });
    const SlotFrame* f = slot.Acquire();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->image.Row(0)[0], 3u);
    // Without a new frame the same one stays.
    EXPECT_EQ(slot.Acquire(), f);
    slot.Produce([](SlotFrame&) { return false; });  // dropped
    EXPECT_EQ(slot.Acquire()->image.Row(0)[0], 3u);
    slot.Clear();
    EXPECT_EQ(slot.Acquire(), nullptr);
}

}  // namespace
}  // namespace vistamat
