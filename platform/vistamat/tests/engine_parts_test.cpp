// The engine's parts checked directly: kernels of every instruction set, the
// resampler, the keyer's arithmetic, the screen map, TGA reading and the hand-over
// of frames between threads.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "auto_key.h"
#include "camera_light.h"
#include "compositor.h"
#include "frame_slot.h"
#include "green_screen_scene.h"
#include "kernels.h"
#include "key_quality.h"
#include "keyed_checks.h"
#include "keyer.h"
#include "measured_scene.h"
#include "order_statistic.h"
#include "resampler.h"
#include "screen_hue_near.h"
#include "screen_map.h"
#include "tga_reader.h"
#include "tone_curves.h"
#include "worker_pool.h"
#include "yuv_convert.h"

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

// The k-th smallest value, as sorting would place it: few values and many,
// ties, runs already in order or reversed, one value throughout.
TEST(OrderStatistic, FindsTheValueSortingWouldPlace) {
    std::mt19937 random(4);
    std::vector<float> scratch;
    for (int round = 0; round < 3000; ++round) {
        const size_t count = 1 + random() % 300;
        std::vector<float> values(count);
        for (size_t i = 0; i < count; ++i) {
            switch (round % 5) {
                case 0: values[i] = static_cast<float>(random() % 4); break;
                case 1: values[i] = static_cast<float>(i); break;
                case 2: values[i] = -static_cast<float>(i) / 3; break;
                case 3: values[i] = 2.5f; break;
                default: values[i] = std::normal_distribution<float>(0, 10)(random);
            }
        }
        const size_t k = random() % count;
        std::vector<float> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(KthSmallest(values.data(), count, k, scratch), sorted[k]) << "round " << round << ", k " << k;
    }
}

// The same of lists sorted already, taken together: empty lists, lists of
// one value, ties across the lists, one list far longer than the others.
TEST(OrderStatistic, FindsTheValueSortingTheListsTogetherWouldPlace) {
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::vector<float> lists[3];
        std::vector<float> all;
        for (int l = 0; l < 3; ++l) {
            const size_t count = round % 7 == l ? 0 : round % 11 == l ? 1 + random() % 200 : random() % 50;
            for (size_t i = 0; i < count; ++i)
                lists[l].push_back(round % 3 == 0 ? static_cast<float>(random() % 5)
                                                  : std::normal_distribution<float>(0, 10)(random));
            std::sort(lists[l].begin(), lists[l].end());
            all.insert(all.end(), lists[l].begin(), lists[l].end());
        }
        if (all.empty()) continue;
        std::sort(all.begin(), all.end());
        const float* const from[3] = {lists[0].data(), lists[1].data(), lists[2].data()};
        const size_t counts[3] = {lists[0].size(), lists[1].size(), lists[2].size()};
        for (const size_t k : {size_t{0}, all.size() / 2, all.size() - 1, random() % all.size()})
            ASSERT_EQ(KthSmallestOfSorted(from, counts, k), all[k]) << "round " << round << ", k " << k;
    }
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
    // The key's reading of a row: every pixel, and from an odd start with marks beside the screen's hue.
    std::vector<uint8_t> beside(n);
    for (int i = 0; i < n; ++i) beside[i] = (i / 5) % 3 != 0 ? 1 : 0;
    for (const bool marked : {false, true}) {
        const int x0 = marked ? 3 : 0, x1 = marked ? n - 2 : n;
        x.assign(n, 0);
        y.assign(n, 0);
        base.keyReadingRow(a.data(), n, x0, x1, marked ? beside.data() : nullptr, x.data());
        avx2->keyReadingRow(a.data(), n, x0, x1, marked ? beside.data() : nullptr, y.data());
        same("key reading");
    }

    // The keyer's two passes, on random pixels against random screens and subjects.
    std::mt19937 random(3);
    auto level = [&](int v) { return static_cast<float>(v % 256); };
    std::vector<ScreenRef> refs((n + kKeyGroup - 1) / kKeyGroup);
    for (auto& ref : refs) {
        ref.b = level(random()), ref.g = level(random()), ref.r = level(random());
        const float norm2 = ref.b * ref.b + ref.g * ref.g + ref.r * ref.r;
        ref.invNorm2 = random() % 8 == 0 || norm2 == 0 ? 0.0f : 1.0f / norm2;
        ref.invLevel = ref.invNorm2 > 0 ? 1.0f / (12 + random() % 200) : 0.0f;
    }
    ClassifyParams classify;
    classify.offset = 21.5f;
    for (auto& ref : refs) {
        const float ob = ref.b + classify.offset, og = ref.g + classify.offset, orr = ref.r + classify.offset;
        ref.invShadowNorm2 = ref.invNorm2 > 0 ? 1.0f / (ob * ob + og * og + orr * orr) : 0.0f;
    }
    classify.maxResidual2 = 60;
    classify.opaque = 0.2f;
    for (int blue = 0; blue < 2; ++blue) {
        // Three rows' luma and key signal (the rows above and below from other pixels).
        std::vector<int16_t> luma[2][3], signal[2][3];
        const uint32_t* rowsOf[3] = {b.data(), a.data(), a.data() + 3};
        for (int set = 0; set < 2; ++set)
            for (int row = 0; row < 3; ++row) {
                luma[set][row].resize(n + 2 * kRowPad);
                signal[set][row].resize(n + 2 * kRowPad);
                (set ? avx2 : &base)->measureRow[blue](rowsOf[row], n, luma[set][row].data(), signal[set][row].data());
            }
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(luma[0][row], luma[1][row]) << "luma";
            EXPECT_EQ(signal[0][row], signal[1][row]) << "key signal";
        }
        const int16_t* lumaRows[3] = {luma[0][0].data(), luma[0][1].data(), luma[0][2].data()};
        const int16_t* signalRows[3] = {signal[0][0].data(), signal[0][1].data(), signal[0][2].data()};
        std::vector<int32_t> sums1(kBlockSums * refs.size(), 0), sums2(kBlockSums * refs.size(), 0);
        std::vector<uint8_t> hued1(n, 2), hued2(n, 3), firm1(n, 2), firm2(n, 3);
        base.classifyRow[blue](a.data(), lumaRows, signalRows, n, refs.data(), classify, sums1.data(), hued1.data(),
                               firm1.data());
        avx2->classifyRow[blue](a.data(), lumaRows, signalRows, n, refs.data(), classify, sums2.data(), hued2.data(),
                                firm2.data());
        EXPECT_EQ(sums1, sums2) << "block sums";
        EXPECT_EQ(hued1, hued2) << "screen-hued pixels";
        EXPECT_EQ(firm1, firm2) << "firm pixels";
    }
    std::vector<float> plate(static_cast<size_t>(kKeyPlanes) * n);
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) plate[c * n + i] = static_cast<float>(random() % 2560) / 10;
        plate[3 * n + i] = random() % 6 == 0 ? 0.0f : 1.0f / (12 + random() % 200);
        plate[4 * n + i] = static_cast<float>(random() % 11) / 10;
        plate[5 * n + i] = static_cast<float>(random() % 3) / 2;
        // A dark cloth of the screen's hue near some groups, and its colour.
        plate[6 * n + i] = static_cast<float>(random() % 3) / 2;
        for (int c = 0; c < 3; ++c) plate[(7 + c) * n + i] = static_cast<float>(random() % 1280) / 10;
        // The lens's share of the pixel's departure from the screen.
        plate[kLensPlane * n + i] = random() % 3 == 0 ? 0.0f : static_cast<float>(random() % 101) / 100;
    }
    // The subject's own share near each group (one per group, as the keyer
    // gives it; unknown for some), from well below the mean to well above.
    for (int g = 0; g * kKeyGroup < n; ++g) {
        const float own = random() % 4 == 0 ? kUnknownShare : static_cast<float>(random() % 17920) / 10 - 768;
        std::fill(plate.begin() + kOwnHuePlane * n + g * kKeyGroup, plate.begin() + kOwnHuePlane * n + std::min(n, (g + 1) * kKeyGroup), own);
    }
    std::vector<SubjectCandidates> subject(refs.size());
    for (auto& list : subject) {
        list.count = int32_t(random() % (kMaxSubjects + 1));
        for (int c = 0; c < list.count; ++c) {
            SubjectCell& cell = list.cell[c];
            cell.b = level(random()), cell.g = level(random()), cell.r = level(random());
            cell.luma = LumaOf(cell.r, cell.g, cell.b);
            cell.excess = int32_t(random() % 100);
            cell.patch = random() % 3 == 0;
            cell.mixed = cell.patch && random() % 2 == 0;
            cell.strand = !cell.patch && random() % 3 == 0;
            cell.mixB = level(random()), cell.mixG = level(random()), cell.mixR = level(random());
        }
    }
    std::vector<const SubjectCandidates*> lists;
    for (const auto& list : subject) lists.push_back(list.count > 0 ? &list : nullptr);
    KeyParams params;
    params.slope = 1.0f / 0.7f;
    params.spillMix = 300;
    params.screen = classify;
    // Keyed with one light throughout, and with a broadcast camera's light beside strands.
    CameraLight broadcast;
    broadcast.Follow(static_cast<float>(kBroadcastOffset));
    for (const float* strandLight : {params.light, broadcast.Table()}) {
        params.strandLight = strandLight;
        // The lists in the fit's lights, as the keyer puts them before its second pass: alike in both sets.
        std::vector<SubjectCandidates> litByAvx2 = subject;
        base.subjectsInLight(subject.data(), static_cast<int>(subject.size()), params.light, strandLight);
        avx2->subjectsInLight(litByAvx2.data(), static_cast<int>(litByAvx2.size()), params.light, strandLight);
        for (size_t l = 0; l < subject.size(); ++l) {
            EXPECT_EQ(0, std::memcmp(subject[l].light, litByAvx2[l].light, sizeof subject[l].light)) << "in light";
            EXPECT_EQ(0, std::memcmp(subject[l].invLevelRay2, litByAvx2[l].invLevelRay2, sizeof subject[l].invLevelRay2))
                << "in light";
        }
        for (int blue = 0; blue < 2; ++blue)
            for (int remove = 0; remove < 2; ++remove) {
                for (const uint32_t* read : {a.data(), b.data()}) {
                    base.keyRow[blue][remove](a.data(), read, x.data(), n, plate.data(), refs.data(), lists.data(), params, nullptr);
                    avx2->keyRow[blue][remove](a.data(), read, y.data(), n, plate.data(), refs.data(), lists.data(), params, nullptr);
                    same("key");
                }
            }
        // The groups' tiers (with pixels read anew here and there, and without),
        // and the rows keyed with their short ways: of every three groups one
        // as above, one of the screen behind it (the plate's colour, give or
        // take noise) and one of a subject's colour far off the screen's hue.
        std::vector<uint8_t> reread(n);
        for (int i = 0; i < n; ++i) reread[i] = random() % 64 == 0 ? 1 : 0;
        for (int blue = 0; blue < 2; ++blue) {
            std::vector<uint32_t> pixels(a.begin(), a.begin() + n);
            std::vector<float> screenPlate = plate;
            for (int i = 0; i < n; ++i) {
                const int kind = (i / kKeyGroup) % 3;
                if (kind == 0) continue;
                auto noisy = [&](float v) { return std::clamp(static_cast<int>(v + 0.5f) + int(random() % 5) - 2, 0, 255); };
                if (kind == 1) {
                    const float lit = static_cast<float>(150 + random() % 100), other = static_cast<float>(20 + random() % 60);
                    screenPlate[i] = blue ? lit : other;
                    screenPlate[n + i] = blue ? other : lit;
                    screenPlate[2 * n + i] = other;
                    screenPlate[3 * n + i] = 1.0f / (lit - other);
                    pixels[i] = PackBgra(noisy(screenPlate[i]), noisy(screenPlate[n + i]), noisy(screenPlate[2 * n + i]), 255);
                } else {
                    pixels[i] = PackBgra(noisy(blue ? 60 : 200), noisy(blue ? 200 : 60), noisy(190), 255);
                }
            }
            int counts[3] = {};
            for (const bool withMarks : {false, true}) {
                const uint8_t* marks = withMarks ? reread.data() : nullptr;
                std::vector<uint8_t> tiers1(refs.size(), 9), tiers2(refs.size(), 9);
                base.groupTiers[blue](pixels.data(), n, screenPlate.data(), marks, refs.data(), lists.data(), params,
                                      tiers1.data());
                avx2->groupTiers[blue](pixels.data(), n, screenPlate.data(), marks, refs.data(), lists.data(), params,
                                       tiers2.data());
                EXPECT_EQ(tiers1, tiers2) << "tiers";
                for (const uint8_t t : tiers1) ++counts[std::min<int>(t, 2)];
                for (int remove = 0; remove < 2; ++remove) {
                    base.keyRow[blue][remove](pixels.data(), pixels.data(), x.data(), n, screenPlate.data(), refs.data(),
                                              lists.data(), params, tiers1.data());
                    avx2->keyRow[blue][remove](pixels.data(), pixels.data(), y.data(), n, screenPlate.data(), refs.data(),
                                               lists.data(), params, tiers1.data());
                    same("key by tiers");
                }
            }
            // Every tier taken somewhere, or the short ways went untried.
            EXPECT_GT(counts[kTierFull], 0);
            EXPECT_GT(counts[kTierClear], 0);
            EXPECT_GT(counts[kTierWhole], 0);
        }
    }

    // The screen plate along a row, from random block columns (weak levels among them).
    for (int blue = 0; blue < 2; ++blue) {
        const int w = (n + kKeyGroup - 1) / kKeyGroup;
        std::vector<float> columns((kPlatePlanes - 1) * static_cast<size_t>(w));
        for (auto& c : columns) c = static_cast<float>(random() % 2560) / 10;
        for (int i = 0; i < 2 * w; ++i) columns[3 * w + i] /= 256;
        std::vector<float> p1(static_cast<size_t>(kPlatePlanes) * n), p2(p1.size());
        base.plateRow[blue](columns.data(), w, n, 12, p1.data());
        avx2->plateRow[blue](columns.data(), w, n, 12, p2.data());
        EXPECT_EQ(p1, p2) << "plate row";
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

// Every instruction set there is.
std::vector<const KernelSet*> EveryKernelSet() {
    std::vector<const KernelSet*> sets = {&BaselineKernels()};
    if (Avx2Kernels()) sets.push_back(Avx2Kernels());
    return sets;
}

// A full group is keyed side by side, a row's last group short of kKeyGroup
// pixel by pixel: before a screen the same along the row (so that the
// group's middle pixel sees the same screen either way) the last group's
// pixels key as the same pixels of a full group do. Pixels of the screen, of
// the subject colours and of their mixes, against screens inside and outside
// the subject, near strands and dark cloth, with one light and two.
TEST(Kernels, ARowsLastGroupKeysItsPixelsAsAFullGroupDoes) {
    constexpr int kTail = kKeyGroup - 1, n = kKeyGroup + kTail;
    CameraLight broadcast;
    broadcast.Follow(static_cast<float>(kBroadcastOffset));
    for (const KernelSet* set : EveryKernelSet())
        for (const unsigned seed : {1u, 2u, 3u}) {
            std::mt19937 random(seed);
            auto level = [&](int most) { return static_cast<float>(random() % (most + 1)); };
            int differing = 0, trials = 0;
            for (int trial = 0; trial < 600; ++trial) {
                const int blue = trial % 2;
                float screen[3] = {level(90), level(90), level(90)};
                screen[blue ? 0 : 1] = 100 + level(155);
                const float keyLevel = screen[blue ? 0 : 1] - std::max(screen[blue ? 1 : 0], screen[2]);
                std::vector<float> plate(static_cast<size_t>(kKeyPlanes) * n);
                const float planes[kKeyPlanes] = {screen[0], screen[1], screen[2], random() % 8 == 0 ? 0.0f : 1.0f / keyLevel,
                                                  static_cast<float>(random() % 3) / 2, static_cast<float>(random() % 9) / 8,
                                                  static_cast<float>(random() % 2), level(120), level(120), level(120),
                                                  random() % 2 ? 0.0f : level(100) / 100};
                for (int p = 0; p < kKeyPlanes; ++p) std::fill_n(plate.begin() + p * n, n, planes[p]);
                SubjectCandidates list;
                list.count = 1 + int32_t(random() % kMaxSubjects);
                for (int c = 0; c < list.count; ++c) {
                    SubjectCell& cell = list.cell[c];
                    cell.b = level(255), cell.g = level(255), cell.r = level(255);
                    cell.luma = LumaOf(cell.r, cell.g, cell.b);
                    cell.excess = int32_t(random() % 60);
                    cell.patch = random() % 4 == 0;
                    cell.mixed = cell.patch && random() % 2 == 0;
                    cell.strand = !cell.patch && random() % 3 == 0;
                    cell.mixB = level(255), cell.mixG = level(255), cell.mixR = level(255);
                }
                // The group's pixels: the screen, a subject colour, their mix, or any colour; noisy.
                uint32_t pixels[n];
                for (int i = 0; i < kKeyGroup; ++i) {
                    const SubjectCell& cell = list.cell[random() % list.count];
                    const int kind = static_cast<int>(random() % 4);
                    const float share = kind == 0 ? 0.0f : kind == 1 ? 1.0f : level(100) / 100;
                    auto channel = [&](float s, float f) {
                        const float v = kind == 3 ? level(255) : s + (f - s) * share;
                        return std::clamp(static_cast<int>(v + 0.5f) + int(random() % 5) - 2, 0, 255);
                    };
                    pixels[i] = PackBgra(channel(screen[0], cell.b), channel(screen[1], cell.g), channel(screen[2], cell.r), 255);
                }
                std::copy_n(pixels, kTail, pixels + kKeyGroup);
                ScreenRef ref;
                ref.b = screen[0], ref.g = screen[1], ref.r = screen[2];
                ref.invNorm2 = 1.0f / (screen[0] * screen[0] + screen[1] * screen[1] + screen[2] * screen[2]);
                ref.invLevel = 1.0f / keyLevel;
                KeyParams params;
                params.slope = 1.0f / 0.7f;
                params.spillMix = 300;
                params.screen.offset = 21.5f;
                const float o = params.screen.offset;
                ref.invShadowNorm2 = 1.0f / ((ref.b + o) * (ref.b + o) + (ref.g + o) * (ref.g + o) + (ref.r + o) * (ref.r + o));
                params.strandLight = random() % 2 ? params.light : broadcast.Table();
                set->subjectsInLight(&list, 1, params.light, params.strandLight);
                const ScreenRef refs[2] = {ref, ref};
                const SubjectCandidates* lists[2] = {&list, &list};
                uint32_t keyed[n];
                set->keyRow[blue][random() % 2](pixels, pixels, keyed, n, plate.data(), refs, lists, params, nullptr);
                ++trials;
                if (!std::equal(keyed, keyed + kTail, keyed + kKeyGroup)) {
                    ++differing;
                    ADD_FAILURE() << set->name << " seed " << seed << " trial " << trial << ": pixel 0 " << std::hex
                                  << keyed[0] << " as the last group's " << keyed[kKeyGroup];
                    if (differing >= 3) return;
                }
            }
            EXPECT_EQ(differing, 0) << set->name << ": of " << trials;
        }
}

// The key's reading with its marks sparse (long unmarked stretches, a mark
// alone among them, at every offset from the row's start): each marked pixel
// reads as it does with every pixel marked, the others as converted.
TEST(Kernels, TheKeysReadingOfSparseMarksIsThatOfEveryPixelWhereMarked) {
    const int n = 397;
    const auto row = RandomPixels(n, 7, false);
    std::mt19937 random(11);
    for (const KernelSet* set : EveryKernelSet())
        for (int trial = 0; trial < 40; ++trial) {
            const int x0 = trial % 5, x1 = n - (trial / 5) % 4;
            std::vector<uint8_t> beside(x1 - x0, 0);
            for (int i = trial % 37; i < x1 - x0; i += 37 + static_cast<int>(random() % 41)) beside[i] = 1;
            std::vector<uint32_t> every(x1 - x0), sparse(x1 - x0);
            set->keyReadingRow(row.data(), n, x0, x1, nullptr, every.data());
            set->keyReadingRow(row.data(), n, x0, x1, beside.data(), sparse.data());
            for (int i = 0; i < x1 - x0; ++i)
                ASSERT_EQ(sparse[i], beside[i] ? every[i] : row[x0 + i])
                    << set->name << " trial " << trial << " pixel " << x0 + i << (beside[i] ? " (marked)" : "");
        }
}

// The strands plane refined by the marks around each pixel, row at a time, is
// AwayFromScreen pixel by pixel, bit for bit, in every set: at every width up
// to five groups (every tail), over groups all marked near and beside (the
// screen's own: its shortcut), all marked but for one pixel's near or beside
// mark (at each place in the group), and every mix of marks; with planes
// whole, at and about the screen seen's bound and the firm count's, and zero.
TEST(Kernels, TheStrandsPlaneRefinedAlongARowIsThatOfEveryPixel) {
    constexpr float kSolidFrom = 0.5f;
    constexpr int kMostlyFirm = 61;
    const float planes[] = {0.0f, 0.25f, std::nextafter(kSolidFrom, 0.0f), kSolidFrom, 0.75f,
                            std::nextafter(1.0f, 0.0f), 1.0f};
    const uint8_t firms[] = {0, kMostlyFirm - 1, kMostlyFirm, 121};
    enum Group { kAllMarked, kNearMissing, kBesideMissing, kAnyMarks, kGroupKinds };
    const char* const kGroupNames[] = {"all marked", "one near mark missing", "one beside mark missing", "any marks"};
    std::mt19937 random(23);
    auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    for (const KernelSet* set : EveryKernelSet())
        for (int n = 1; n <= 5 * kKeyGroup; ++n)
            for (int kind = 0; kind < kGroupKinds; ++kind)
                for (int trial = 0; trial < 2 * kKeyGroup; ++trial) {
                    std::vector<uint8_t> nearMarks(n), beside(n), firm(n);
                    std::vector<float> away(n);
                    for (int i = 0; i < n; ++i) {
                        const bool marked = kind != kAnyMarks;
                        // In the first group, the missing mark at each place in turn; later ones at random.
                        const bool missing = i % kKeyGroup == (i < kKeyGroup ? trial % kKeyGroup : pick(kKeyGroup));
                        const bool nearMarked = marked && !(kind == kNearMissing && missing);
                        const bool besideMarked = marked && !(kind == kBesideMissing && missing);
                        nearMarks[i] = static_cast<uint8_t>(nearMarked ? 1 + pick(255) : pick(2));
                        beside[i] = static_cast<uint8_t>(besideMarked ? 1 + pick(255) : pick(2));
                        firm[i] = firms[pick(4)];
                        away[i] = planes[pick(7)];
                    }
                    std::vector<float> row = away;
                    set->awayFromScreenRow(nearMarks.data(), beside.data(), firm.data(), n, kSolidFrom, kMostlyFirm,
                                           row.data());
                    for (int i = 0; i < n; ++i) {
                        const float want =
                            AwayFromScreen(away[i], nearMarks[i], beside[i], firm[i], kSolidFrom, kMostlyFirm);
                        uint32_t got = 0, expected = 0;
                        std::memcpy(&got, &row[i], 4);
                        std::memcpy(&expected, &want, 4);
                        ASSERT_EQ(got, expected)
                            << set->name << " width " << n << ", " << kGroupNames[kind] << ", trial " << trial
                            << ", pixel " << i << ": plane " << away[i] << ", near " << int(nearMarks[i]) << ", beside "
                            << int(beside[i]) << ", firm " << int(firm[i]);
                    }
                }
}

// The plate along a row without a dark cloth of the screen's hue (its four
// block planes zero): its planes are zeros, the others as with the cloth;
// with the cloth's colour but not the cloth (zero) they are interpolated as
// ever. At short widths too; nothing written past the planes.
TEST(Kernels, ThePlateAlongARowWithoutDarkClothHasItsPlanesZero) {
    std::mt19937 random(5);
    for (const KernelSet* set : EveryKernelSet())
        for (const int n : {1, 4, 11, 12, 13, 20, 61, 1021})
            for (int blue = 0; blue < 2; ++blue) {
                const int w = (n + kKeyGroup - 1) / kKeyGroup;
                std::vector<float> columns((kPlatePlanes - 1) * static_cast<size_t>(w));
                for (auto& c : columns) c = 1 + static_cast<float>(random() % 2550) / 10;
                auto plateOf = [&](const std::vector<float>& from) {
                    std::vector<float> out(static_cast<size_t>(kPlatePlanes) * n + kKeyGroup, -7.0f);
                    set->plateRow[blue](from.data(), w, n, 12, out.data());
                    for (int i = 0; i < kKeyGroup; ++i) EXPECT_EQ(out[kPlatePlanes * n + i], -7.0f) << "past the planes";
                    out.resize(static_cast<size_t>(kPlatePlanes) * n);
                    return out;
                };
                const auto withCloth = plateOf(columns);
                auto none = columns, colourOnly = columns;
                std::fill(none.begin() + 5 * w, none.end(), 0.0f);
                std::fill_n(colourOnly.begin() + 5 * w, w, 0.0f);
                const auto without = plateOf(none), coloured = plateOf(colourOnly);
                const size_t clothFrom = 6 * static_cast<size_t>(n), colourFrom = 7 * static_cast<size_t>(n);
                EXPECT_TRUE(std::equal(without.begin(), without.begin() + clothFrom, withCloth.begin())) << set->name << " " << n;
                for (size_t i = clothFrom; i < without.size(); ++i)
                    ASSERT_EQ(std::signbit(without[i]) || without[i] != 0, false) << set->name << " " << n << " at " << i;
                EXPECT_TRUE(std::equal(coloured.begin() + colourFrom, coloured.end(), withCloth.begin() + colourFrom))
                    << set->name << " " << n;
                for (size_t i = clothFrom; i < colourFrom; ++i) ASSERT_EQ(coloured[i], 0.0f) << set->name << " " << n;
            }
}

// The conversion of YUV 4:2:2, pixel by pixel as the formula gives it, for
// every kernel set and for widths that end inside and after its vector steps.
// An opaque group's spill limit, eight pixels side by side, gives each pixel
// what it gets keyed alone (a row's last, partial group), in every instruction
// set: subject colours around the own share's reach, shares known and unknown.
TEST(Kernels, OpaqueGroupsLimitSpillAsEachPixelAlone) {
    std::vector<const KernelSet*> sets{&BaselineKernels()};
    if (const KernelSet* avx2 = Avx2Kernels()) sets.push_back(avx2);
    std::mt19937 random(7);
    const ScreenRef ref{60, 180, 40, 1.0f / (60 * 60 + 180 * 180 + 40 * 40), 1.0f / 120};
    const SubjectCandidates* none = nullptr;
    const uint8_t whole = kTierWhole;
    for (int round = 0; round < 400; ++round) {
        const float own = round % 5 == 0 ? kUnknownShare : static_cast<float>(random() % 17920) / 10 - 768;
        const int mean = 16 + static_cast<int>(random() % 220);
        uint32_t in[kKeyGroup];
        for (uint32_t& p : in) {
            // The screen channel near the share's limit and its reach, the other two about the mean.
            const int key = std::clamp(mean + static_cast<int>(mean * (own / 1024)) + static_cast<int>(random() % 81) - 40, 0, 255);
            const int spread = static_cast<int>(random() % 60);
            p = PackBgra(key, std::clamp(mean - spread, 0, 255), std::clamp(mean + spread, 0, 255), 255);
        }
        KeyParams params;
        params.spillMix = static_cast<int32_t>(random() % 1025);
        for (const KernelSet* k : sets)
            for (int blue = 0; blue < 2; ++blue) {
                uint32_t side[kKeyGroup], alone[kKeyGroup];
                uint32_t pixels[kKeyGroup];
                for (int i = 0; i < kKeyGroup; ++i)
                    pixels[i] = blue ? in[i] : PackBgra(ChannelG(in[i]), ChannelB(in[i]), ChannelR(in[i]), 255);
                for (const int n : {kKeyGroup, kKeyGroup - 1}) {
                    std::vector<float> plate(static_cast<size_t>(kKeyPlanes) * n);
                    std::fill_n(plate.begin() + kOwnHuePlane * n, n, own);
                    k->keyRow[blue][1](pixels, pixels, n == kKeyGroup ? side : alone, n, plate.data(), &ref, &none, params, &whole);
                }
                for (int i = 0; i < kKeyGroup - 1; ++i)
                    ASSERT_EQ(side[i], alone[i]) << k->name << " blue " << blue << " round " << round << " pixel " << i << " share "
                                                 << own << " spillMix " << params.spillMix;
            }
    }
}

TEST(Kernels, YuyvConversionFollowsTheFormulaAtEveryWidth) {
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    auto pixel = [&](int y, int u, int v) {
        const int c = (y - 16) * 298 + 128, d = u - 128, e = v - 128;
        return PackBgra(clamp((c + 516 * d) >> 8), clamp((c - 100 * d - 208 * e) >> 8), clamp((c + 409 * e) >> 8), 255);
    };
    std::mt19937 random(5);
    std::vector<uint8_t> bytes(2 * 1100);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    for (int i = 0; i < 64; ++i) bytes[i] = i % 2 ? (i % 4 == 1 ? 0 : 255) : 255 * (i / 8 % 2);  // extremes
    std::vector<const KernelSet*> sets{&BaselineKernels()};
    if (Avx2Kernels()) sets.push_back(Avx2Kernels());
    for (const KernelSet* k : sets)
        for (int width : {1, 2, 3, 8, 9, 10, 11, 12, 17, 18, 1021, 1080}) {
            std::vector<uint32_t> expected(width), got(width + 1, 0xABCDEF01u);
            const int pairs = width / 2;
            for (int i = 0; i < pairs; ++i) {
                const uint8_t* w = &bytes[4 * i];
                // The odd pixel's chroma: the mean of its pair's and the next pair's (the last pair's own).
                const uint8_t* next = i + 1 < pairs ? w + 4 : w;
                expected[2 * i] = pixel(w[0], w[1], w[3]);
                expected[2 * i + 1] = pixel(w[2], (w[1] + next[1] + 1) >> 1, (w[3] + next[3] + 1) >> 1);
            }
            if (width % 2) expected[width - 1] = pixel(bytes[4 * pairs], bytes[4 * pairs + 1], pairs ? bytes[4 * pairs - 1] : 128);
            k->yuyvToBgra(bytes.data(), got.data(), width);
            EXPECT_EQ(got.back(), 0xABCDEF01u) << k->name << " wrote past " << width;
            got.pop_back();
            EXPECT_EQ(got, expected) << k->name << ", width " << width;
        }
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

// The covered runs of an overlay: every covered pixel in a run, gaps shorter
// than the limit bridged, longer ones left out; and the covered span of each
// row of an area (rows of every length, covered pixels alone, in pairs and in
// long stretches, at both ends of a row).
TEST(Compositor, CoveredRunsAndSpansHoldEveryCoveredPixel) {
    std::mt19937 random(9);
    constexpr int kGap = 16;
    for (int width : {1, 3, 4, 5, 37, 64, 203}) {
        Image picture(width, 40);
        picture.Fill(0);
        for (int y = 0; y < picture.Height(); ++y) {
            const int density = y % 4;  // none, sparse, clustered, dense
            for (int x = 0; x < width; ++x) {
                const bool covered = density == 3 ? random() % 5 != 0
                                     : density == 2 ? (x / 9) % 3 == 0
                                     : density == 1 ? random() % 23 == 0 || x == 0 || x == width - 1
                                                    : false;
                if (covered) picture.Row(y)[x] = PackBgra(1, 2, 3, 1 + random() % 255);
            }
        }
        CoveredRuns covered;
        FindCoveredRuns(picture, kGap, covered);
        const Rect area{width / 3, 0, width, picture.Height()};
        std::vector<int32_t> spans(2 * picture.Height(), -1);
        FindCoveredSpans(picture, area, 0, picture.Height(), spans);
        for (int y = 0; y < picture.Height(); ++y) {
            std::vector<int> in(width, 0);
            int previousEnd = -1;
            for (int r = covered.rowStart[y]; r < covered.rowStart[y + 1]; r += 2) {
                const int begin = covered.runs[r], end = covered.runs[r + 1];
                ASSERT_LT(begin, end);
                EXPECT_NE(picture.Row(y)[begin] >> 24, 0u) << "a run starts on a covered pixel";
                EXPECT_NE(picture.Row(y)[end - 1] >> 24, 0u) << "and ends on one";
                if (previousEnd >= 0) {
                    EXPECT_GE(begin - previousEnd, kGap) << "short gaps are bridged";
                }
                for (int x = begin; x < end; ++x) in[x] = 1;
                previousEnd = end;
            }
            int first = area.x1, end = area.x0;
            for (int x = 0; x < width; ++x) {
                if (picture.Row(y)[x] >> 24) {
                    EXPECT_TRUE(in[x]) << "width " << width << " row " << y << " x " << x;
                    if (x >= area.x0) first = std::min(first, x), end = x + 1;
                }
            }
            if (first < end) {
                EXPECT_EQ(spans[2 * y], first) << "width " << width << " row " << y;
                EXPECT_EQ(spans[2 * y + 1], end) << "width " << width << " row " << y;
            } else {
                EXPECT_EQ(spans[2 * y], spans[2 * y + 1]) << "an empty span, width " << width << " row " << y;
            }
        }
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

// Keys a picture (no cuts) with a fresh keyer, as one frame: a picture of full
// colour resolution, or one converted from YUV 4:2:2 (chromaInPairs).
Image KeyPicture(const Image& picture, bool blue, int maxValue = 0, Keyer* keyer = nullptr, bool chromaInPairs = false) {
    KeySettings settings;
    settings.blue = blue;
    settings.maxValue = maxValue;
    settings.chromaInPairs = chromaInPairs;
    settings.cutLeft = settings.cutRight = settings.cutTop = settings.cutBottom = 0;
    Keyer local;
    Image out(picture.Width(), picture.Height());
    const Rect all{0, 0, picture.Width(), picture.Height()};
    (keyer ? *keyer : local).KeyPicture(picture, all, all, all, settings, out, Kernels());
    return out;
}

uint32_t Mix(uint32_t a, uint32_t b, double t) {
    return PackBgra(int(std::lround(ChannelB(a) * t + ChannelB(b) * (1 - t))),
                    int(std::lround(ChannelG(a) * t + ChannelG(b) * (1 - t))),
                    int(std::lround(ChannelR(a) * t + ChannelR(b) * (1 - t))), 255);
}

// One group of pixels against a known screen, without subject colours: the clip.
struct KeyCase {
    uint32_t pixel;
    int alpha;  // expected, within 2
};

TEST(Keyer, AlphaAndColourOfScreenSubjectAndEdges) {
    const KernelSet& k = Kernels();
    const float sb = 60, sg = 180, sr = 40;  // green screen, level 120
    std::vector<float> plate(kKeyPlanes * kKeyGroup);
    for (int i = 0; i < kKeyGroup; ++i) {
        plate[i] = sb, plate[kKeyGroup + i] = sg, plate[2 * kKeyGroup + i] = sr;
        plate[3 * kKeyGroup + i] = 1.0f / 120;
        plate[4 * kKeyGroup + i] = 0;
    }
    const ScreenRef ref{sb, sg, sr, 1.0f / (sb * sb + sg * sg + sr * sr), 1.0f / 120};
    const SubjectCandidates* none = nullptr;
    KeySettings settings;
    settings.blue = false;
    settings.maxValue = 100;  // transparent at n >= 1.0
    auto params = [&] {
        KeyParams p;
        p.transparent = settings.Transparent();
        p.slope = 1.0f / (p.transparent - settings.Opaque());
        p.spillMix = settings.bridgeValue * 1024 / 300;
        p.keyNoise = 0;
        return p;
    };
    const uint32_t screen = PackBgra(60, 180, 40, 255);
    const uint32_t grey = PackBgra(120, 120, 120, 255);
    const uint32_t half = Mix(screen, grey, 0.5);
    const KeyCase cases[] = {{screen, 0}, {grey, 255}, {half, 128}, {PackBgra(0, 0, 200, 255), 255}};
    uint32_t in[kKeyGroup], out[kKeyGroup];
    for (const KeyCase& c : cases) {
        std::fill_n(in, kKeyGroup, c.pixel);
        k.keyRow[0][1](in, in, out, kKeyGroup, plate.data(), &ref, &none, params(), nullptr);
        EXPECT_NEAR(ChannelA(out[0]), c.alpha, 2) << std::hex << c.pixel;
        EXPECT_LE(ChannelG(out[0]), ChannelA(out[0]));
    }
    // The edge pixel keeps the subject's own (grey) colour, premultiplied.
    std::fill_n(in, kKeyGroup, half);
    k.keyRow[0][0](in, in, out, kKeyGroup, plate.data(), &ref, &none, params(), nullptr);
    EXPECT_NEAR(ChannelR(out[0]), 60, 3);
    EXPECT_NEAR(ChannelG(out[0]), 60, 3);
    EXPECT_NEAR(ChannelB(out[0]), 60, 3);

    // Colour removal: the screen channel is limited to the mean of the other two,
    // at full strength down to the lower one.
    const uint32_t spilled = PackBgra(80, 140, 120, 255);
    std::fill_n(in, kKeyGroup, spilled);
    settings.minValue = 20;  // keep it opaque
    k.keyRow[0][1](in, in, out, kKeyGroup, plate.data(), &ref, &none, params(), nullptr);
    EXPECT_EQ(ChannelA(out[0]), 255);
    EXPECT_EQ(ChannelG(out[0]), 100);
    settings.bridgeValue = 300;
    k.keyRow[0][1](in, in, out, kKeyGroup, plate.data(), &ref, &none, params(), nullptr);
    EXPECT_EQ(ChannelG(out[0]), 80);
}

// A dark subject's edge: the clip alone would see the half-covered pixels as
// opaque (the subject's key level is far below zero); the fit against the
// subject's colour finds their alpha. A camera mixes the edge with the screen in
// light, before its tone curve (taken here as a power of 2.2); a picture
// composed by software mixes on its levels. The keyer cannot know which, and
// must come near the truth for both.
TEST(Keyer, EdgesAreFittedAgainstTheSubjectColour) {
    const int w = 256, h = 128;
    const uint32_t screen = PackBgra(78, 182, 45, 255), subject = PackBgra(55, 35, 150, 255);
    for (const double curve : {1.0, 2.2}) {
        auto mix = [&](double t) {
            auto channel = [&](int (*of)(uint32_t)) {
                const double light = t * std::pow(of(subject) / 255.0, curve) + (1 - t) * std::pow(of(screen) / 255.0, curve);
                return int(std::lround(255 * std::pow(light, 1 / curve)));
            };
            return PackBgra(channel(ChannelB), channel(ChannelG), channel(ChannelR), 255);
        };
        Image picture(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.Row(y)[x] = x < 120 ? subject : x <= 122 ? mix((123 - x) / 4.0) : screen;
        const Image out = KeyPicture(picture, false);
        EXPECT_NEAR(ChannelA(out.Row(64)[120]), 191, 32) << "curve " << curve;
        EXPECT_NEAR(ChannelA(out.Row(64)[121]), 128, 32) << "curve " << curve;
        EXPECT_NEAR(ChannelA(out.Row(64)[122]), 64, 32) << "curve " << curve;
        EXPECT_EQ(ChannelA(out.Row(64)[60]), 255);
        EXPECT_EQ(ChannelA(out.Row(64)[200]), 0);
        // The edge keeps the subject's red (premultiplied), without the screen's green.
        const uint32_t half = out.Row(64)[121];
        EXPECT_GT(ChannelR(half), 2 * ChannelG(half)) << "curve " << curve;
        EXPECT_NEAR(ChannelG(half), ChannelA(half) * 35 / 255, 20) << "curve " << curve;
    }
}

// Subjects of the screen's hue that stand apart from it: an olive patch (less
// saturated and darker than the green screen) with a badge of a darker green
// on it. Both stay opaque, both keep their own green, and their edge against
// the screen is fitted pixel by pixel, not block by block.
TEST(Keyer, SubjectsOfTheScreensHueStayOpaqueWithTheirOwnColour) {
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
    const Image out = KeyPicture(picture, false);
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
    // The slanted edge: each row's partly covered pixel is keyed at its share,
    // wherever it falls in a block. (A mix fainter than a quarter of a colour
    // this near the screen lies within the fit's noise reach at this noise:
    // kept or keyed out by chance.)
    for (int y = 100; y < 300; y += 7) {
        const double edge = 150.0 + 0.3 * y;
        const int x = int(std::floor(edge)) + 1;
        const double truth = std::clamp(x - edge, 0.0, 1.0);
        if (truth >= 0.25) {
            EXPECT_NEAR(ChannelA(out.Row(y)[x]) / 255.0, truth, 0.15) << x << "," << y;
        }
        EXPECT_EQ(ChannelA(out.Row(y)[x - 3]), 0) << "screen left of the edge, row " << y;
    }
}

// A cream knit with threads lit by the screen's spill (a share of its pixels
// mixed a quarter to two fifths with the screen's colour, as a partly
// transparent pixel would be) beside a dense fringe of dark hair over the
// screen, whose pixels mix hair and screen in every share and no clean
// screen shows between. The knit stays opaque throughout; the fringe stays
// a mix.
TEST(Keyer, SpillLitClothStaysOpaqueAndADenseFringeStaysAMix) {
    const int w = 512, h = 384;
    const uint32_t screen = PackBgra(78, 182, 45, 255), cream = PackBgra(200, 215, 225, 255),
                   hair = PackBgra(30, 40, 60, 255);
    Image picture(w, h);
    std::vector<double> truth(static_cast<size_t>(w) * h, 0.0);
    std::mt19937 random(17);
    std::normal_distribution<double> noise(0.0, 2.0);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool body = y >= 60 && y < 330;
            uint32_t subject = cream;
            double a = 0;
            if (body && x >= 100 && x < 300) {
                a = 1;
                if (share(random) < 0.15) subject = Mix(screen, cream, 0.25 + 0.15 * share(random));
            } else if (body && x >= 300 && x < 340) {
                subject = hair;
                a = 0.3 + 0.65 * share(random);
            }
            truth[static_cast<size_t>(y) * w + x] = a;
            auto channel = [&](int (*of)(uint32_t)) {
                return std::clamp(int(std::lround(a * of(subject) + (1 - a) * of(screen) + noise(random))), 0, 255);
            };
            picture.Row(y)[x] = PackBgra(channel(ChannelB), channel(ChannelG), channel(ChannelR), 255);
        }
    const Image out = KeyPicture(picture, false);
    int cloth = 0, open = 0;
    for (int y = 100; y < 290; ++y)  // well inside: three blocks and more from the screen
        for (int x = 140; x < 260; ++x) {
            ++cloth;
            if (ChannelA(out.Row(y)[x]) < 250) ++open;
        }
    EXPECT_LT(open * 1000, cloth) << open << " of " << cloth << " knit pixels keyed partly transparent";
    double keyed = 0, expected = 0;
    int fringe = 0;
    for (int y = 76; y < 314; ++y)
        for (int x = 304; x < 336; ++x, ++fringe) {
            keyed += ChannelA(out.Row(y)[x]) / 255.0;
            expected += truth[static_cast<size_t>(y) * w + x];
        }
    // The fringe is mixed on the picture's levels here; the fit, made in the
    // camera's light, keys such a mix of dark hair a little more opaque.
    EXPECT_NEAR(keyed / fringe, expected / fringe, 0.2) << "mean alpha of the fringe";
}

// A dense fringe of dark hair beside the body, whose strands cover each pixel
// in every share and leave no clean screen between them, as a camera takes it:
// hair and screen mixed in light, before the tone curve (a power of 2.2 here).
// No pixel shows the hair's own colour, so the subject colours found near the
// fringe are mixes themselves; the fringe must still key at its share, not as
// the hair. (The hair is brown, off the screen's hue: mixes of near-black hair
// with the screen are the screen's own colour darkened, as a dark cloth of the
// screen's hue or a shadow is.)
TEST(Keyer, ADenseDarkFringeMixedInLightKeysAtItsShare) {
    struct Case {
        bool blue;
        uint32_t screen, hair;
        unsigned seed;
    };
    const Case cases[] = {
        {false, PackBgra(78, 182, 45, 255), PackBgra(30, 40, 60, 255), 3},
        {false, PackBgra(60, 160, 70, 255), PackBgra(20, 30, 65, 255), 29},
        {true, PackBgra(190, 105, 40, 255), PackBgra(25, 35, 55, 255), 8},
        {true, PackBgra(170, 80, 30, 255), PackBgra(30, 45, 70, 255), 41},
    };
    const int w = 512, h = 384;
    const uint32_t cloth = PackBgra(70, 75, 90, 255);
    for (const Case& c : cases) {
        Image picture(w, h);
        std::vector<double> truth(static_cast<size_t>(w) * h, 0.0);
        std::mt19937 random(c.seed);
        std::normal_distribution<double> noise(0.0, 2.0);
        std::uniform_real_distribution<double> share(0.0, 1.0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool body = y >= 60 && y < 330;
                uint32_t subject = cloth;
                double a = 0;
                if (body && x >= 100 && x < 300) {
                    a = 1;
                } else if (body && x >= 300 && x < 340) {
                    subject = c.hair;
                    a = 0.3 + 0.65 * share(random);
                }
                truth[static_cast<size_t>(y) * w + x] = a;
                auto channel = [&](int (*of)(uint32_t)) {
                    const double light = a * std::pow(of(subject) / 255.0, 2.2) + (1 - a) * std::pow(of(c.screen) / 255.0, 2.2);
                    return std::clamp(int(std::lround(255 * std::pow(light, 1 / 2.2) + noise(random))), 0, 255);
                };
                picture.Row(y)[x] = PackBgra(channel(ChannelB), channel(ChannelG), channel(ChannelR), 255);
            }
        const Image out = KeyPicture(picture, c.blue);
        // Mean alpha against the truth, for the thin and the dense part of the fringe.
        double keyed[2] = {}, expected[2] = {};
        int count[2] = {};
        for (int y = 76; y < 314; ++y)
            for (int x = 304; x < 336; ++x) {
                const double t = truth[static_cast<size_t>(y) * w + x];
                const int part = t < 0.625 ? 0 : 1;
                keyed[part] += ChannelA(out.Row(y)[x]) / 255.0;
                expected[part] += t;
                ++count[part];
            }
        for (int part = 0; part < 2; ++part)
            EXPECT_NEAR(keyed[part] / count[part], expected[part] / count[part], 0.15)
                << (part ? "dense" : "thin") << " part of the fringe, seed " << c.seed;
        for (int y = 76; y < 314; y += 9) EXPECT_EQ(ChannelA(out.Row(y)[200]), 255) << "body, seed " << c.seed;
    }
}

// A cloth band (a sleeve crossing the picture) before the screen, its outline softened by the lens
// over two pixels, 15 % of its threads lit by the screen's spill (mixed 25-40 %
// with it), and beside its right side thin strands of dark hair over the
// screen. The cloth is opaque from a little way inside its plain outline on
// (not only some blocks in), while the strands, with the screen seen between
// them, stay mixes.
TEST(Keyer, SpillLitClothIsOpaqueCloseToItsOutlineWhileStrandsBesideItStayMixes) {
    const int w = 512, h = 384, left = 150, right = 350;  // the cloth's outline
    const uint32_t cream = PackBgra(200, 215, 225, 255), hair = PackBgra(30, 40, 60, 255);
    for (const bool blue : {false, true})
        for (const unsigned seed : {17u, 23u, 41u}) {
            const uint32_t screen = blue ? PackBgra(205, 78, 30, 255) : PackBgra(78, 182, 45, 255);
            Image picture(w, h);
            std::vector<double> truth(static_cast<size_t>(w) * h, 0.0);
            std::mt19937 random(seed);
            std::normal_distribution<double> noise(0.0, 2.0);
            std::uniform_real_distribution<double> share(0.0, 1.0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t subject = cream;
                    double a = std::clamp(std::min(x + 1.5 - left, right + 0.5 - x) / 2.0, 0.0, 1.0);
                    if (a == 1 && share(random) < 0.15) subject = Mix(screen, cream, 0.25 + 0.15 * share(random));
                    // Strands every 11 columns from 4 to 48 pixels right of the cloth.
                    if (a == 0 && x > right + 3 && x < right + 48 && (x - right) % 11 == 4) {
                        subject = hair;
                        a = 0.6;
                    }
                    truth[static_cast<size_t>(y) * w + x] = a;
                    auto channel = [&](int (*of)(uint32_t)) {
                        return std::clamp(int(std::lround(a * of(subject) + (1 - a) * of(screen) + noise(random))), 0, 255);
                    };
                    picture.Row(y)[x] = PackBgra(channel(ChannelB), channel(ChannelG), channel(ChannelR), 255);
                }
            const Image out = KeyPicture(picture, blue);
            int cloth = 0, open = 0;
            for (int y = 0; y < h; ++y)
                for (int x = left; x < right; ++x) {
                    // The edge, 20 pixels from the outline; 40 where strands come near.
                    if (x - left < 20 || right - 1 - x < 40) continue;
                    ++cloth;
                    if (ChannelA(out.Row(y)[x]) < 250) ++open;
                }
            EXPECT_LT(open * 200, cloth) << (blue ? "blue" : "green") << " seed " << seed << ": " << open << " of "
                                         << cloth << " cloth pixels keyed partly transparent";
            double keyed = 0, expected = 0;
            for (int y = 0; y < h; ++y)
                for (int x = right + 4; x < right + 48; ++x) {
                    keyed += ChannelA(out.Row(y)[x]) / 255.0;
                    expected += truth[static_cast<size_t>(y) * w + x];
                }
            EXPECT_NEAR(keyed / (h * 44), expected / (h * 44), 0.03)
                << (blue ? "blue" : "green") << " seed " << seed << ": mean alpha of the strands' columns";
        }
}

// A sleeve of knitted cloth crossing the picture before the screen, as a
// camera takes it: light yarn, its stitches shaded by their loops and a little
// apart in shade; the screen's light bounced onto it, strongest at its outline
// and fading inward over some 20 pixels; its outline (columns kSleeveLeft and
// kSleeveRight) softened over two pixels; the camera's noise. Screen, yarn (bgr,
// each channel up to `spread` above `yarn`) and spill are drawn from the seed.
constexpr int kSleeveLeft = 150, kSleeveRight = 350;
struct Yarn {
    double b, g, r, spread;
};
constexpr Yarn kCreamYarn{185, 205, 215, 15};

Image SpillLitKnitSleeve(bool blue, unsigned seed, const Yarn& y = kCreamYarn) {
    const int w = 512, h = 384, left = kSleeveLeft, right = kSleeveRight;
    constexpr double kStitch = 7, kRow = 5.6, kPi = 3.14159265358979;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 2.0);
    const double screen[3] = {blue ? 190 + 20 * share(random) : 60 + 25 * share(random),
                              blue ? 70 + 20 * share(random) : 165 + 20 * share(random),
                              blue ? 25 + 15 * share(random) : 40 + 25 * share(random)};
    const double yarn[3] = {y.b + y.spread * share(random), y.g + y.spread * share(random), y.r + y.spread * share(random)};
    const double spill = 0.3 + 0.15 * share(random);
    // Each stitch's shade of the yarn.
    const int columns = int(w / kStitch) + 2, rows = int(h / kRow) + 3;
    std::vector<double> shade(static_cast<size_t>(columns) * rows);
    for (double& d : shade) d = 0.92 + 0.08 * share(random);
    Image picture(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const double a = std::clamp(std::min(x + 1.5 - left, right + 0.5 - x) / 2.0, 0.0, 1.0);
            const double cu = x / kStitch - std::floor(x / kStitch);
            const double v = row / kRow + std::fabs(cu - 0.5) * 0.9;
            const double cv = v - std::floor(v);
            const double loop = std::sqrt(std::sin(kPi * cv)) * (0.55 + 0.45 * std::sin(kPi * cu));
            const double d = shade[static_cast<size_t>(std::floor(v)) * columns + int(x / kStitch)];
            const double rim = std::exp(-std::max(0, std::min(x - left, right - 1 - x)) / 20.0);
            int channel[3];
            for (int c = 0; c < 3; ++c) {
                const double own = d * yarn[c];
                const double subject = own * (0.72 + 0.36 * loop) + spill * rim * screen[c] * own / 255;
                channel[c] = std::clamp(int(std::lround(a * subject + (1 - a) * screen[c] + noise(random))), 0, 255);
            }
            picture.Row(row)[x] = PackBgra(channel[0], channel[1], channel[2], 255);
        }
    return picture;
}

// The knit's pixels from `inside` to `upTo` pixels inside its outline (both sides) keyed below `below`.
int PartlyOpenKnitPixels(const Image& out, int inside, int upTo, int* counted, int below = 250) {
    int open = 0;
    *counted = 0;
    for (int y = 0; y < out.Height(); ++y)
        for (int x = kSleeveLeft; x < kSleeveRight; ++x) {
            const int depth = std::min(x - kSleeveLeft, kSleeveRight - 1 - x);
            if (depth < inside || depth >= upTo) continue;
            ++*counted;
            if (ChannelA(out.Row(y)[x]) < below) ++open;
        }
    return open;
}

// The knit is opaque from a little way inside its outline on: its spill-lit,
// shaded stitches are no mixes with the screen, nor is the row of blocks its
// outline crosses a fringe of strands.
TEST(Keyer, ASpillLitKnitIsOpaqueALittleWayInsideItsOutline) {
    constexpr int kInside = 20;  // the edge: the hue of the screen seen beside it keeps it fitted
    for (const bool blue : {false, true})
        for (const unsigned seed : {7u, 19u, 43u}) {
            const Image out = KeyPicture(SpillLitKnitSleeve(blue, seed), blue);
            int knit = 0;
            const int open = PartlyOpenKnitPixels(out, kInside, kSleeveRight, &knit);
            EXPECT_LT(open * 200, knit) << (blue ? "blue" : "green") << " seed " << seed << ": " << open << " of " << knit
                                        << " knit pixels " << kInside << " or more inside the outline keyed partly transparent";
        }
}

// Every yarn, before both screens and from every seed, keeps fewer than 1 in 25
// of its knit's pixels `from`-19 px inside the outline off opaque by more than
// a tenth: a fleck of partly open stitches (a shaded knit keyed as a mix leaves
// 5-8 % so).
void ExpectKnitOpaqueFrom(std::initializer_list<std::pair<const char*, Yarn>> yarns, std::initializer_list<unsigned> seeds,
                          int from) {
    for (const auto& [name, yarn] : yarns)
        for (const bool blue : {false, true})
            for (const unsigned seed : seeds) {
                const Image out = KeyPicture(SpillLitKnitSleeve(blue, seed, yarn), blue);
                int band = 0;
                const int open = PartlyOpenKnitPixels(out, from, 20, &band, 230);
                EXPECT_LT(open * 25, band) << name << " " << (blue ? "blue" : "green") << " seed " << seed << ": " << open
                                           << " of " << band << " knit pixels " << from
                                           << "-19 px inside the outline keyed below 230";
            }
}

// Close to its outline, where the screen is seen a few pixels away, a knit of
// coloured yarn is opaque as well: its stitches, darkened by their loops and
// lit by the screen's spill, lie on the yarn's ray from black, not on its line
// to the screen as a mix would. (Grey and cream yarns, whose spill-lit shades
// are in colour mixes with the screen as well, follow.)
TEST(Keyer, ASpillLitKnitOfColouredYarnIsOpaqueFromThreePixelsInsideItsOutline) {
    ExpectKnitOpaqueFrom({{"camel", {90, 140, 185, 20}}, {"rust", {40, 70, 150, 20}}, {"brown", {45, 65, 95, 20}}},
                         {7u, 19u, 43u, 61u}, 3);
}

// A knit of light yarn, cream or grey, whose spill-lit shades are in colour
// mixes with the screen as well: away from strands over the screen, it is
// opaque from just past its outline's mixes on (no screen's hue within their
// reach), not only from where the screen seen lies far off.
TEST(Keyer, ASpillLitKnitOfLightYarnIsOpaqueFromJustPastItsOutlinesMixes) {
    ExpectKnitOpaqueFrom({{"cream", kCreamYarn}, {"grey", {190, 195, 195, 20}}}, {7u, 19u, 43u, 61u}, 4);
}

// A knit of grey yarn, dark or light, whose spill-lit shades lie in colour on
// its line to the screen as mixes do, is opaque from three pixels inside its
// outline as well: no strands are near and none of the screen's hue lies
// beside those pixels, so no mix with the screen can be there. (A cream yarn,
// lit more by the spill, fits fainter: the test above holds it from 4 px on.)
TEST(Keyer, ASpillLitKnitOfGreyYarnIsOpaqueFromThreePixelsInsideItsOutline) {
    ExpectKnitOpaqueFrom({{"charcoal", {62, 60, 62, 18}}, {"grey", {120, 118, 120, 20}}}, {5u, 19u, 43u, 61u}, 3);
}

// A wide knit crossing the picture, of brown yarn and a yarn whose colour lies
// between the brown and the screen (a greyish knit with the screen's tint):
// in colour alone that yarn is a mix of the two, as strands over the screen
// make, and it runs through the whole knit, joined to its outline. Well inside,
// far from any screen, it is the knit: opaque.
TEST(Keyer, AKnitOfAColourBetweenTheScreenAndItsYarnIsOpaqueWellInside) {
    const int w = 512, h = 384, left = 48, right = 464;
    const uint32_t brown = PackBgra(60, 80, 110, 255);
    for (const bool blue : {false, true})
        for (const unsigned seed : {5u, 19u, 37u}) {
            const uint32_t screen = blue ? PackBgra(205, 78, 30, 255) : PackBgra(78, 182, 45, 255);
            const uint32_t tinted = Mix(screen, brown, 0.25);
            Image picture(w, h);
            std::mt19937 random(seed);
            std::normal_distribution<double> noise(0.0, 2.0);
            std::uniform_real_distribution<double> share(0.0, 1.0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double a = std::clamp(std::min(x + 1.5 - left, right + 0.5 - x) / 2.0, 0.0, 1.0);
                    const uint32_t yarn = share(random) < 0.5 ? tinted : brown;
                    auto channel = [&](int (*of)(uint32_t)) {
                        return std::clamp(int(std::lround(a * of(yarn) + (1 - a) * of(screen) + noise(random))), 0, 255);
                    };
                    picture.Row(y)[x] = PackBgra(channel(ChannelB), channel(ChannelG), channel(ChannelR), 255);
                }
            const Image out = KeyPicture(picture, blue);
            int knit = 0, open = 0;
            for (int y = 0; y < h; ++y)
                for (int x = left + 96; x < right - 96; ++x, ++knit)  // beyond a fringe's depth
                    if (ChannelA(out.Row(y)[x]) < 250) ++open;
            EXPECT_LT(open * 1000, knit) << (blue ? "blue" : "green") << " seed " << seed << ": " << open << " of " << knit
                                         << " knit pixels well inside keyed partly transparent";
        }
}

// A striped cloth before the screen: light mint and dark teal stripes, their
// seams softened by the lens (two rows of mixes of the two), and the camera's
// noise. A mix of mint and teal lies on the line from the screen to the mint,
// halfway, so the fit alone keys the seams half transparent; they are the
// cloth, whose edge against the screen is still fitted.
TEST(Keyer, SeamsOfAPatternInsideTheSubjectStayOpaque) {
    const int w = 512, h = 384;
    const uint32_t screen = PackBgra(78, 182, 45, 255), mint = PackBgra(190, 230, 170, 255),
                   teal = PackBgra(90, 100, 20, 255);
    const double stripe[16] = {1, 1, 1, 1, 1, 1, 0.67, 0.33, 0, 0, 0, 0, 0, 0, 0.33, 0.67};  // share of mint
    Image picture(w, h);
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, 2.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double cover = y >= 60 && y < 330 ? std::clamp(x - (120.0 + 0.2 * y), 0.0, 1.0) : 0.0;
            const uint32_t cloth = Mix(mint, teal, stripe[y % 16]);
            auto channel = [&](int (*of)(uint32_t)) {
                return std::clamp(int(std::lround(cover * of(cloth) + (1 - cover) * of(screen) + noise(random))), 0, 255);
            };
            picture.Row(y)[x] = PackBgra(channel(ChannelB), channel(ChannelG), channel(ChannelR), 255);
        }
    const Image out = KeyPicture(picture, false);
    int cloth = 0, open = 0;
    for (int y = 70; y < 320; ++y)
        for (int x = 0; x < 500; ++x) {
            if (x - (120.0 + 0.2 * y) < 4) continue;
            ++cloth;
            if (ChannelA(out.Row(y)[x]) < 250) ++open;
        }
    EXPECT_LT(open * 1000, cloth) << open << " of " << cloth << " cloth pixels keyed partly transparent";
    // The slanted edge against the screen (on the stripes: where a seam meets
    // the screen, three colours mix): the half-covered pixel keys about half.
    for (int y = 100; y < 300; ++y) {
        if (stripe[y % 16] > 0 && stripe[y % 16] < 1) continue;
        const double edge = 120.0 + 0.2 * y;
        const int x = int(std::floor(edge)) + 1;
        const double truth = std::clamp(x - edge, 0.0, 1.0);
        EXPECT_NEAR(ChannelA(out.Row(y)[x]) / 255.0, truth, 0.2) << x << "," << y;
    }
}

// Light grey hair over the screen: solid hair, a parting of screen, then a
// fringe of fine strands in bundles of changing density (a fifth to seven
// tenths), then a gap of screen and the skin of a cheek, nearer the fringe than
// the solid hair is. At the scale of a block the fringe is evenly coloured, each
// block a mix of the screen with the grey, denser or thinner than the one
// beside it, off the screen's hue as an olive cloth is: mixes to fit against
// the hair's colour, not colours of the subject of their own (fitted against
// themselves, they key opaque). Mixed in the camera's light and on the
// picture's levels, several seeds.
TEST(Keyer, ADenseFringeOfLightHairIsKeyedAsAMix) {
    const int w = 512, h = 384;
    constexpr double kParting = 64, kWidth = 32, kGap = 24, kBundle = 16;
    for (const double curve : {1.0, 2.2})
        for (const unsigned seed : {3u, 11u, 29u}) {
            std::mt19937 random(seed);
            std::uniform_real_distribution<double> share(0.0, 1.0);
            std::normal_distribution<double> noise(0.0, 2.0);
            const int level = 150 + int(60 * share(random));  // grey to silver
            const uint32_t screen = PackBgra(70 + int(20 * share(random)), 165 + int(20 * share(random)), 60, 255),
                           grey = PackBgra(level, level + 4, level + 2, 255), skin = PackBgra(112, 150, 188, 255);
            const double start = 150 + 20 * share(random);
            double bundle[19][5];
            for (auto& row : bundle)
                for (double& d : row) d = 0.2 + 0.5 * share(random);
            Image picture(w, h);
            std::vector<double> truth(static_cast<size_t>(w) * h, 0.0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    double a = 0;
                    uint32_t subject = grey;
                    const bool rows = y >= 60 && y < 330;
                    if (rows && x >= start + kWidth + kGap) {
                        subject = skin;
                        a = 1;
                    } else if (rows && x < start - kParting) {
                        a = 1;
                    } else if (rows && x >= start && x < start + kWidth) {
                        // The cover changes smoothly from bundle to bundle and a
                        // little from pixel to pixel.
                        const double u = (x - start) / kBundle, v = (y - 60) / kBundle;
                        const int i = int(u), j = int(v);
                        const double fu = u - i, fv = v - j;
                        const double d = (1 - fv) * ((1 - fu) * bundle[j][i] + fu * bundle[j][i + 1]) +
                                         fv * ((1 - fu) * bundle[j + 1][i] + fu * bundle[j + 1][i + 1]);
                        a = std::clamp(d * (0.85 + 0.3 * share(random)), 0.0, 1.0);
                    }
                    truth[static_cast<size_t>(y) * w + x] = a;
                    auto channel = [&](int (*of)(uint32_t)) {
                        const double light =
                            a * std::pow(of(subject) / 255.0, curve) + (1 - a) * std::pow(of(screen) / 255.0, curve);
                        return std::clamp(int(std::lround(255 * std::pow(light, 1 / curve) + noise(random))), 0, 255);
                    };
                    picture.Row(y)[x] = PackBgra(channel(ChannelB), channel(ChannelG), channel(ChannelR), 255);
                }
            const Image out = KeyPicture(picture, false);
            // The thin part of the fringe (truth below one half), away from the rows' ends.
            double keyed = 0, expected = 0;
            int thin = 0, opaque = 0;
            for (int y = 80; y < 310; ++y)
                for (int x = int(start); x < start + kWidth; ++x) {
                    const double t = truth[static_cast<size_t>(y) * w + x];
                    if (t <= 0.02 || t >= 0.5) continue;
                    keyed += ChannelA(out.Row(y)[x]) / 255.0;
                    expected += t;
                    ++thin;
                    opaque += ChannelA(out.Row(y)[x]) >= 230;
                }
            ASSERT_GT(thin, 0);
            EXPECT_LT(opaque * 20, thin) << opaque << " of " << thin << " thin fringe pixels keyed opaque, curve " << curve
                                         << " seed " << seed;
            EXPECT_NEAR(keyed / thin, expected / thin, 0.1)
                << "mean alpha of the thin fringe, curve " << curve << " seed " << seed << " grey " << level;
        }
}

// A cap of light hair below a dense fringe of it over the screen (see the
// tests below): the picture and each pixel's true alpha.
struct CapScene {
    bool blue;
    uint32_t screen;
    int grey;
    unsigned seed;
    static constexpr int kWidth = 512, kHeight = 384, kLeft = 96, kRight = 416;
    static constexpr int kFringe = 60, kCap = 92, kSkin = 200, kBottom = 330;
};

Image CapBelowAFringe(const CapScene& c, std::vector<double>* truth = nullptr) {
    constexpr int w = CapScene::kWidth, h = CapScene::kHeight, left = CapScene::kLeft, right = CapScene::kRight;
    constexpr int kFringe = CapScene::kFringe, kCap = CapScene::kCap, kSkin = CapScene::kSkin, kBottom = CapScene::kBottom;
    std::mt19937 random(c.seed);
    std::normal_distribution<double> noise(0.0, 2.0);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    const uint32_t hair = PackBgra(c.grey, c.grey + 3, c.grey + 2, 255), skin = PackBgra(116, 152, 200, 255),
                   eyes = PackBgra(214, 218, 220, 255);
    // The cap's hair as the spill lights it: in proportion to its own colour.
    auto lit = [&](int (*of)(uint32_t)) { return std::min(255, int(std::lround(of(hair) * (0.8 + 0.4 * of(c.screen) / 255.0)))); };
    const uint32_t cap = PackBgra(lit(ChannelB), lit(ChannelG), lit(ChannelR), 255);
    double bundle[3][22];
    for (auto& row : bundle)
        for (double& d : row) d = 0.25 + 0.45 * share(random);
    Image picture(w, h);
    if (truth) truth->assign(static_cast<size_t>(w) * h, 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double a = 0;
            uint32_t subject = cap;
            if (x >= left && x < right && y >= kFringe && y < kCap) {
                const double u = (x - left) / 16.0, v = (y - kFringe) / 16.0;
                const int i = int(u), j = int(v);
                const double fu = u - i, fv = v - j;
                const double d = (1 - fv) * ((1 - fu) * bundle[j][i] + fu * bundle[j][i + 1]) +
                                 fv * ((1 - fu) * bundle[j + 1][i] + fu * bundle[j + 1][i + 1]);
                a = std::clamp(d * (0.85 + 0.3 * share(random)), 0.0, 1.0);
            } else if (x >= left && x < right && y >= kCap && y < kBottom) {
                a = 1;
                subject = y < kSkin ? cap : skin;
                if (y >= 240 && y < 256 && ((x >= 180 && x < 220) || (x >= 290 && x < 330))) subject = eyes;
            }
            if (truth) (*truth)[static_cast<size_t>(y) * w + x] = a;
            const double texture = subject == cap ? 0.96 + 0.08 * share(random) : 1.0;
            auto channel = [&](int (*of)(uint32_t)) {
                const double light = a * std::pow(texture * of(subject) / 255.0, 2.2) + (1 - a) * std::pow(of(c.screen) / 255.0, 2.2);
                return std::clamp(int(std::lround(255 * std::pow(light, 1 / 2.2) + noise(random))), 0, 255);
            };
            picture.Row(y)[x] = PackBgra(channel(ChannelB), channel(ChannelG), channel(ChannelR), 255);
        }
    return picture;
}

const CapScene kCapScenes[] = {
    {false, PackBgra(60, 142, 58, 255), 176, 5},
    {false, PackBgra(72, 165, 64, 255), 190, 17},
    {true, PackBgra(170, 96, 40, 255), 182, 23},
    {true, PackBgra(185, 110, 50, 255), 168, 41},
    {false, PackBgra(66, 150, 60, 255), 200, 53},
    {true, PackBgra(178, 100, 44, 255), 196, 67},
};

// A cap of light hair over the head: dense strands over the scalp, with no
// screen between them, lit by the screen's spill all over (light hair catches
// most of it), so that its colour lies on the line from the screen to a light
// neutral of the subject (the whites of the eyes below); above it a dense
// fringe of the same hair over the screen, whose mixes grade towards the cap.
// Each block of the cap, near the
// fringe or not, is the same colour: a surface, not strands. The cap is opaque
// throughout, with no step between the blocks near the fringe and those
// farther in. Mixed in the camera's light, both screens, several seeds.
TEST(Keyer, ACapOfLightHairBelowADenseFringeIsOpaqueThroughout) {
    constexpr int left = CapScene::kLeft, right = CapScene::kRight, kCap = CapScene::kCap, kSkin = CapScene::kSkin;
    for (const CapScene& c : kCapScenes) {
        const Image out = KeyPicture(CapBelowAFringe(c), c.blue);
        // The cap from 4 px below the fringe on, away from its sides.
        int capPixels = 0, open = 0;
        std::vector<double> rows(kSkin, 0.0);
        for (int y = kCap + 4; y < kSkin; ++y)
            for (int x = left + 16; x < right - 16; ++x) {
                const int alpha = ChannelA(out.Row(y)[x]);
                ++capPixels;
                open += alpha < 250;
                rows[y] += alpha / 255.0 / (right - left - 32);
            }
        EXPECT_LT(open * 64, capPixels) << open << " of " << capPixels
                                        << " cap pixels keyed partly transparent (more than one a block), seed " << c.seed;
        double step = 0;
        for (int y = kCap + 12; y + 8 < kSkin; ++y) step = std::max(step, std::fabs(rows[y] - rows[y + 8]));
        EXPECT_LT(step, 0.02) << "step between the cap's rows of blocks, seed " << c.seed;
    }
}

// The dense fringe above such a cap, over the screen: its bundles are mixes of
// the cap's hair with the screen, alike for a few blocks at a time, and lie on
// the line from the screen to the cap (and on to the whites of the eyes). They
// key at their share, fitted against the cap's colour: neither as a surface of
// their own (opaque) nor as a mix with the farther whites (too thin). The
// fringe from its top to 16 px above the cap, away from its sides.
TEST(Keyer, ADenseFringeAboveACapOfTheSameHairKeysAtItsShare) {
    constexpr int left = CapScene::kLeft, right = CapScene::kRight, w = CapScene::kWidth;
    for (const CapScene& c : kCapScenes) {
        std::vector<double> truth;
        const Image out = KeyPicture(CapBelowAFringe(c, &truth), c.blue);
        double keyed = 0, expected = 0;
        int pixels = 0;
        for (int y = CapScene::kFringe + 4; y < CapScene::kCap - 16; ++y)
            for (int x = left + 16; x < right - 16; ++x) {
                keyed += ChannelA(out.Row(y)[x]) / 255.0;
                expected += truth[static_cast<size_t>(y) * w + x];
                ++pixels;
            }
        EXPECT_NEAR(keyed / pixels, expected / pixels, 0.1) << "mean alpha of the fringe, blue " << c.blue << " seed " << c.seed;
    }
}

// A head of light hair combed into fine waves before the screen: darker
// grooves run across it between the crests, and the screen's spill adds its
// light to the hair (to the grooves as much as to the crests), so that a
// groove's colour, with a noisy camera's noise, lies between the spill-lit
// hair and the screen, where a mix of the two would. Amid the firm hair around
// it a groove is the head's own, however near the outline: the head is opaque
// from a few pixels inside its outline on. Mixed in the camera's light, both
// screens, several seeds.
struct GroovedHead {
    bool blue;
    uint32_t screen;
    int grey;
    unsigned seed;
    static constexpr int kWidth = 384, kHeight = 320;
    static constexpr double kCentreX = 192, kCentreY = 230, kRadiusX = 140, kRadiusY = 130;
};

const GroovedHead kGroovedHeads[] = {
    {false, PackBgra(60, 142, 58, 255), 176, 7},
    {false, PackBgra(72, 165, 64, 255), 196, 19},
    {false, PackBgra(66, 150, 60, 255), 160, 31},
    {true, PackBgra(170, 96, 40, 255), 182, 43},
    {true, PackBgra(185, 110, 50, 255), 168, 59},
    {true, PackBgra(178, 100, 44, 255), 200, 71},
};

// How far inside the head's outline a pixel lies (negative outside), in pixels.
double InsideTheHead(double x, double y) {
    const double u = (x - GroovedHead::kCentreX) / GroovedHead::kRadiusX, v = (y - GroovedHead::kCentreY) / GroovedHead::kRadiusY;
    return (1 - std::sqrt(u * u + v * v)) * std::min(GroovedHead::kRadiusX, GroovedHead::kRadiusY);
}

Image AGroovedHead(const GroovedHead& c) {
    constexpr int w = GroovedHead::kWidth, h = GroovedHead::kHeight;
    std::mt19937 random(c.seed);
    std::normal_distribution<double> noise(0.0, 4.5);  // a noisy camera
    std::uniform_real_distribution<double> share(0.0, 1.0);
    const uint32_t hair = PackBgra(c.grey, c.grey + 3, c.grey + 2, 255);
    const double phase = 6.3 * share(random), period = 18 + 10 * share(random), spacing = 4 + share(random);
    auto light = [](int level) { return std::pow(level / 255.0, 2.2); };
    Image picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Cover: the outline softened over a pixel.
            const double a = std::clamp(InsideTheHead(x + 0.5, y + 0.5) + 0.5, 0.0, 1.0);
            const double wave = std::cos(2 * 3.14159265 * (y + 3 * std::sin(x / period + phase)) / spacing);
            const double shade = 0.8 + 0.2 * wave;
            auto channel = [&](int (*of)(uint32_t)) {
                const double lit = shade * light(of(hair)) + 0.15 * light(of(c.screen));
                const double mixed = a * std::min(lit, 1.0) + (1 - a) * light(of(c.screen));
                return std::clamp(int(std::lround(255 * std::pow(mixed, 1 / 2.2) + noise(random))), 0, 255);
            };
            picture.Row(y)[x] = PackBgra(channel(ChannelB), channel(ChannelG), channel(ChannelR), 255);
        }
    return picture;
}

TEST(Keyer, GroovesOfAHeadOfHairAmidItsFirmHairAreOpaque) {
    for (const GroovedHead& c : kGroovedHeads) {
        const Image out = KeyPicture(AGroovedHead(c), c.blue);
        // From 4 to 16 px inside the outline, above the picture's last rows.
        int pixels = 0, open = 0;
        for (int y = 0; y < GroovedHead::kHeight - 8; ++y)
            for (int x = 0; x < GroovedHead::kWidth; ++x) {
                const double inside = InsideTheHead(x + 0.5, y + 0.5);
                if (inside < 4 || inside > 16) continue;
                ++pixels;
                open += ChannelA(out.Row(y)[x]) < 230;
            }
        ASSERT_GT(pixels, 0);
        EXPECT_LT(open * 64, pixels) << open << " of " << pixels << " pixels 4-16 px inside keyed partly transparent, blue "
                                     << c.blue << " seed " << c.seed << " grey " << c.grey;
    }
}

// Light strands growing out of a cap of the same hair over the screen, each a
// strand or two pixels wide and fading as it thins, softened by the lens: mixed
// in the camera's light. Every pixel of a block of strands is a mix, the
// thickest ones too, so the colour such a block shows is a mix as well; the
// strands' own colour is the cap's, farther out on the line from the screen.
struct StrandsScene {
    bool blue;
    uint32_t screen;
    int hair;  // the hair's level: fair to light brown
    unsigned seed;
    static constexpr int kWidth = 512, kHeight = 384, kLeft = 64, kRight = 448, kCap = 230, kBottom = 340;
};

// A camera's broadcast curve: straight below its knee, a power above it that
// stands on an offset, so that a shadow (light scaled down) moves a colour
// toward a point below black, not toward black.
double BroadcastCurve(double linear) {
    linear = std::clamp(linear, 0.0, 1.0);
    return 255 * (linear < 0.018 ? 4.5 * linear : 1.099 * std::pow(linear, 0.45) - 0.099);
}
double BroadcastLight(double level) {
    const double v = level / 255;
    return v < 0.081 ? v / 4.5 : std::pow((v + 0.099) / 1.099, 1 / 0.45);
}

// A presenter's soft shadow on the screen: the cover moved right by dx and down
// by dy, softened by three box passes 17 pixels wide.
template <class Cover>
std::vector<double> SoftShadowOf(const std::vector<Cover>& cover, int w, int h, int dx, int dy) {
    std::vector<double> cast(cover.size(), 0.0), box(cover.size());
    for (int y = dy; y < h; ++y)
        for (int x = dx; x < w; ++x) cast[static_cast<size_t>(y) * w + x] = cover[static_cast<size_t>(y - dy) * w + x - dx];
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                for (int k = -8; k <= 8; ++k) sum += cast[static_cast<size_t>(y) * w + std::clamp(x + k, 0, w - 1)];
                box[static_cast<size_t>(y) * w + x] = sum / 17;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                for (int k = -8; k <= 8; ++k) sum += box[static_cast<size_t>(std::clamp(y + k, 0, h - 1)) * w + x];
                cast[static_cast<size_t>(y) * w + x] = sum / 17;
            }
    }
    return cast;
}

// A camera whose curve is a plain power of 2.2.
double PowerCurve(double linear) { return 255 * std::pow(std::clamp(linear, 0.0, 1.0), 1 / 2.2); }
double PowerLight(double level) { return std::pow(level / 255, 2.2); }

// How the strands' picture is taken: the camera's curve (light to levels and
// back), and the presenter's soft shadow on the screen beside and below the
// hair (the share of the screen's light it takes away at its deepest; 0 for none).
struct StrandsCamera {
    double (*curve)(double linear) = PowerCurve;
    double (*light)(double level) = PowerLight;
    double shadow = 0;
};

uint32_t StrandsHair(const StrandsScene& c) { return PackBgra(c.hair - 40, c.hair, c.hair + 22, 255); }

Image StrandsFromACap(const StrandsScene& c, std::vector<double>& truth, const StrandsCamera& camera = {}) {
    constexpr int w = StrandsScene::kWidth, h = StrandsScene::kHeight;
    std::mt19937 random(c.seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 2.0);
    const uint32_t hair = StrandsHair(c);
    // Cover before the lens: the cap, and strands rising from it in waves.
    std::vector<double> cover(static_cast<size_t>(w) * h, 0.0);
    for (int y = StrandsScene::kCap; y < StrandsScene::kBottom; ++y)
        for (int x = StrandsScene::kLeft; x < StrandsScene::kRight; ++x) cover[static_cast<size_t>(y) * w + x] = 1;
    for (int s = 0; s < 56; ++s) {
        const double x0 = StrandsScene::kLeft + 8 + (StrandsScene::kRight - StrandsScene::kLeft - 16) * share(random);
        const double top = StrandsScene::kCap - 70 - 100 * share(random), width = 1.2 + 2.0 * share(random);
        const double wave = 4 + 10 * share(random), period = 20 + 30 * share(random), phase = 6.3 * share(random);
        for (int y = int(top); y < StrandsScene::kCap; ++y) {
            // Thinning towards the tip.
            const double thin = std::min(1.0, 0.3 + (y - top) / 30.0);
            const double xc = x0 + wave * std::sin(y / period + phase);
            for (int x = int(xc - width) - 1; x <= int(xc + width) + 1; ++x) {
                const double a = std::clamp(width / 2 + 0.5 - std::fabs(x + 0.5 - xc), 0.0, 1.0) * thin;
                double& v = cover[static_cast<size_t>(y) * w + x];
                v = 1 - (1 - v) * (1 - a);
            }
        }
    }
    // The lens: a slight blur of the light; the truth is each pixel's share of the hair's light.
    auto blur = [&](std::vector<double> v) {
        std::vector<double> pass(v.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                pass[i] = 0.5 * v[i] + 0.25 * (v[i - (x > 0)] + v[i + (x + 1 < w)]);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                v[i] = 0.5 * pass[i] + 0.25 * (pass[i - (y > 0 ? w : 0)] + pass[i + (y + 1 < h ? w : 0)]);
            }
        return v;
    };
    truth = blur(cover);
    // The shadow on the screen beside and below the hair.
    const std::vector<double> cast =
        camera.shadow > 0 ? SoftShadowOf(cover, w, h, 56, 28) : std::vector<double>(cover.size(), 0.0);
    Image picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double a = truth[static_cast<size_t>(y) * w + x];
            const double lit = 1 - camera.shadow * cast[static_cast<size_t>(y) * w + x];
            auto channel = [&](int (*of)(uint32_t)) {
                const double light = a * camera.light(of(hair)) + (1 - a) * camera.light(of(c.screen)) * lit;
                return std::clamp(int(std::lround(camera.curve(light) + noise(random))), 0, 255);
            };
            picture.Row(y)[x] = PackBgra(channel(ChannelB), channel(ChannelG), channel(ChannelR), 255);
        }
    return picture;
}

// The strands and their soft flanks key at the share of the hair's light that
// the keyer's own reading of the camera's light gives them (unmixed there with
// the true colours of hair and screen): not at their share of the mix their
// blocks show, which keys every faint strand and flank too opaque and leaves
// screen beside the strands. Both screens, several seeds and hair colours.
TEST(Keyer, LightStrandsGrowingFromACapKeyAtTheirShare) {
    const StrandsScene scenes[] = {
        {false, PackBgra(62, 150, 60, 255), 190, 4},  {false, PackBgra(74, 168, 70, 255), 205, 19},
        {true, PackBgra(176, 84, 30, 255), 180, 27},  {true, PackBgra(190, 100, 40, 255), 200, 38},
        {false, PackBgra(68, 158, 52, 255), 170, 45}, {true, PackBgra(182, 90, 36, 255), 165, 51},
    };
    constexpr int w = StrandsScene::kWidth;
    auto read = [](double level) { return std::pow(level / 255, kCameraPower); };
    for (const StrandsScene& c : scenes) {
        std::vector<double> truth;
        const Image out = KeyPicture(StrandsFromACap(c, truth), c.blue);
        const uint32_t hair = StrandsHair(c);
        int (*const channels[3])(uint32_t) = {ChannelB, ChannelG, ChannelR};
        // The faint strands and flanks (truth up to a third), away from the cap.
        double keyed = 0, share = 0;
        int faint = 0;
        for (int y = 40; y < StrandsScene::kCap - 16; ++y)
            for (int x = StrandsScene::kLeft; x < StrandsScene::kRight; ++x) {
                const double t = truth[static_cast<size_t>(y) * w + x];
                if (t <= 0.02 || t >= 1.0 / 3) continue;
                double dot = 0, norm = 0;
                for (auto* of : channels) {
                    const double s = std::pow(of(c.screen) / 255.0, 2.2), f = std::pow(of(hair) / 255.0, 2.2);
                    const double seen = 255 * std::pow(t * f + (1 - t) * s, 1 / 2.2);
                    const double line = read(of(hair)) - read(of(c.screen));
                    dot += (read(seen) - read(of(c.screen))) * line;
                    norm += line * line;
                }
                keyed += ChannelA(out.Row(y)[x]) / 255.0;
                share += dot / norm;
                ++faint;
            }
        ASSERT_GT(faint, 1000);
        EXPECT_LT(keyed / faint - share / faint, 0.015)
            << "mean alpha of the faint strands " << keyed / faint << " against their share read so " << share / faint
            << ", blue " << c.blue << " seed " << c.seed;
    }
}

// The same strands seen by a camera with a broadcast curve, whose shadow on
// the screen shows the offset below black that the curve stands on: beside
// the strands the keyer reads the camera's light as the shadow shows it, not
// as a plain power (in which a fair strand's faint light stands out more than
// its share). So the flanks of the strands (the lens's spread of their light,
// under a fourteenth of it) stay clear, below a tenth, and the faint strands
// key near their share of the light. Both screens, several seeds and hair
// colours.
TEST(Keyer, FaintFlanksOfFairStrandsKeyClearWhereTheShadowShowsABroadcastCurve) {
    const StrandsScene scenes[] = {
        {false, PackBgra(62, 150, 60, 255), 200, 5},  {false, PackBgra(74, 168, 70, 255), 215, 23},
        {true, PackBgra(176, 84, 30, 255), 190, 29},  {true, PackBgra(190, 100, 40, 255), 210, 41},
        {false, PackBgra(68, 158, 52, 255), 185, 47}, {true, PackBgra(182, 90, 36, 255), 180, 53},
    };
    constexpr int w = StrandsScene::kWidth;
    StrandsCamera camera;
    camera.curve = BroadcastCurve;
    camera.light = BroadcastLight;
    camera.shadow = 0.5;
    for (const StrandsScene& c : scenes) {
        std::vector<double> truth;
        const Image out = KeyPicture(StrandsFromACap(c, truth, camera), c.blue);
        const std::string what = std::string(c.blue ? "blue" : "green") + ", seed " + std::to_string(c.seed);
        int flanks = 0, flanksLeft = 0, faint = 0;
        double keyed = 0, share = 0;
        for (int y = 40; y < StrandsScene::kCap - 16; ++y)
            for (int x = StrandsScene::kLeft; x < StrandsScene::kRight; ++x) {
                const double t = truth[static_cast<size_t>(y) * w + x];
                const int a = ChannelA(out.Row(y)[x]);
                if (t > 0 && t < 0.07) {
                    ++flanks;
                    flanksLeft += a > 25;
                }
                if (t > 0.04 && t < 1.0 / 3) {
                    keyed += a / 255.0;
                    share += t;
                    ++faint;
                }
            }
        ASSERT_GT(flanks, 1000) << what;
        ASSERT_GT(faint, 1000) << what;
        EXPECT_LT(flanksLeft, flanks * 3 / 400) << flanksLeft << " of " << flanks << " flanks keyed above a tenth, " << what;
        EXPECT_LT(std::fabs(keyed - share) / faint, 0.035)
            << "mean alpha of the faint strands " << keyed / faint << " against their share " << share / faint << ", " << what;
    }
}

// A picture for the shadow and pattern cases: a screen lit unevenly (brighter
// at the left), a subject block in the middle, noise.
Image ScreenWithSubject(int w, int h, uint32_t screen, uint32_t (*subjectAt)(int x, int y), double (*lightAt)(int x, int y),
                        unsigned seed) {
    Image picture(w, h);
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 2.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t subject = subjectAt(x, y);
            const double light = lightAt(x, y);
            auto channel = [&](int (*of)(uint32_t)) {
                const double v = ChannelA(subject) ? of(subject) : of(screen) * light;
                return std::clamp(int(std::lround(v + noise(random))), 0, 255);
            };
            picture.Row(y)[x] = PackBgra(channel(ChannelB), channel(ChannelG), channel(ChannelR), 255);
        }
    return picture;
}

// The presenter's soft shadow on an unevenly lit screen is screen: keyed out
// throughout, with no block of it left (a darker screen is still screen).
TEST(Keyer, ASoftShadowOnTheScreenIsKeyedOut) {
    const int w = 640, h = 480;
    // Shadows cast from afar (soft over some 60 pixels) and from close by (some 25).
    static double softness;
    for (const double soft : {30.0, 12.0})
    for (const bool blue : {false, true}) {
        softness = soft;
        const uint32_t screen = blue ? PackBgra(205, 78, 30, 255) : PackBgra(78, 182, 45, 255);
        const Image picture = ScreenWithSubject(
            w, h, screen,
            [](int x, int y) { return x >= 160 && x < 300 && y >= 120 ? PackBgra(60, 50, 170, 255) : 0u; },
            [](int x, int y) {
                // The subject's shadow: to its right, half the light.
                const double dx = std::max(0.0, std::max(200.0 - x, x - 360.0)), dy = std::max(0.0, 150.0 - y);
                const double shadow = 0.5 * std::exp(-(dx * dx + dy * dy) / (2 * softness * softness));
                return (1.05 - 0.3 * x / 640.0) * (1 - shadow);
            },
            5);
        const Image out = KeyPicture(picture, blue);
        int left = 0, screenPixels = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (x >= 156 && x < 304 && y >= 116) continue;  // the subject and its edge
                ++screenPixels;
                left += ChannelA(out.Row(y)[x]) > 25;
            }
        EXPECT_LT(left, screenPixels / 1000) << left << " of " << screenPixels << " screen pixels left, blue " << blue
                                             << ", softness " << soft;
        EXPECT_EQ(ChannelA(out.Row(300)[230]), 255) << "the subject, blue " << blue << ", softness " << soft;
    }
}

// The presenter's soft shadow falls deep into the screen framed by an arm held
// out from the body (screen enclosed by the subject) and beside it, seen by a
// camera with a broadcast curve: keyed out, enclosed or not. A navy cloth on
// the body, as dark as the shadow and on the camera's levels just the screen
// at half its level, stays opaque.
// The shadow a silhouette casts on the screen, moved by (dx, dy) and softened
// by three box passes (near a Gaussian of `softness` pixels): 1 in full shadow.
template <typename Inside>
std::vector<double> CastShadow(int w, int h, int dx, int dy, double softness, const Inside& inside) {
    std::vector<double> cast(static_cast<size_t>(w) * h, 0.0), pass(cast.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x - dx, sy = std::min(h - 1, y - dy);
            cast[static_cast<size_t>(y) * w + x] = sx >= 0 && sx < w && sy >= 0 && inside(sx, sy) ? 1 : 0;
        }
    const int r = static_cast<int>(softness / 1.7);
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                for (int k = -r; k <= r; ++k) sum += cast[static_cast<size_t>(y) * w + std::clamp(x + k, 0, w - 1)];
                pass[static_cast<size_t>(y) * w + x] = sum / (2 * r + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                for (int k = -r; k <= r; ++k) sum += pass[static_cast<size_t>(std::clamp(y + k, 0, h - 1)) * w + x];
                cast[static_cast<size_t>(y) * w + x] = sum / (2 * r + 1);
            }
    }
    return cast;
}

TEST(Keyer, ADeepShadowOfTheScreenSeenThroughABroadcastCurveIsKeyedOut) {
    const int w = 640, h = 480;
    // The body, the arm framing the gap on three sides, and the gap.
    auto body = [](int x, int y) { return x >= 230 && x < 450 && y >= 150; };
    auto arm = [](int x, int y) { return x >= 110 && x < 230 && y >= 190 && y < 430 && !(x >= 136 && y >= 226 && y < 404); };
    auto gap = [](int x, int y) { return x >= 136 && x < 230 && y >= 226 && y < 404; };
    auto navy = [](int x, int y) { return x >= 300 && x < 380 && y >= 260 && y < 360; };
    struct Case {
        bool blue;
        unsigned seed;
        double depth, softness, noise;
    };
    for (const Case c : {Case{true, 7, 0.55, 14, 1.5}, Case{true, 8, 0.5, 22, 2.0}, Case{false, 9, 0.55, 18, 1.5},
                         Case{false, 10, 0.6, 26, 2.0}}) {
        std::mt19937 random(c.seed);
        std::uniform_real_distribution<double> vary(-1, 1);
        std::normal_distribution<double> noise(0.0, c.noise);
        // Screen paint of this seed, as the camera shows it lit.
        const double paint[3] = {c.blue ? 185 + 12 * vary(random) : 60 + 12 * vary(random),
                                 c.blue ? 75 + 12 * vary(random) : 170 + 12 * vary(random),
                                 c.blue ? 32 + 10 * vary(random) : 70 + 12 * vary(random)};
        const double shirt[3] = {70 + 30 * vary(random), 60 + 20 * vary(random), 170 + 30 * vary(random)};
        // The silhouette moved toward the screen's left and down, softened by
        // three box passes.
        const int dx = -34 - static_cast<int>(8 * vary(random)), dy = 18;
        const std::vector<double> cast =
            CastShadow(w, h, dx, dy, c.softness, [&](int x, int y) { return body(x, y) || arm(x, y); });
        Image picture(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double light = (1.05 - 0.25 * x / w) * (1 - c.depth * cast[static_cast<size_t>(y) * w + x]);
                double v[3];
                for (int k = 0; k < 3; ++k) {
                    const double screen = BroadcastLight(paint[k]) * light;
                    const double navyLevel = 0.5 * paint[k];  // the screen at half its level
                    const double lin = navy(x, y) ? BroadcastLight(navyLevel)
                                       : body(x, y) || arm(x, y) ? BroadcastLight(shirt[k])
                                                                 : screen;
                    v[k] = std::clamp(std::lround(BroadcastCurve(lin) + noise(random)), 0L, 255L);
                }
                picture.Row(y)[x] = PackBgra(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), 255);
            }
        const Image out = KeyPicture(picture, c.blue);
        // Screen pixels (a few pixels off the subject's outline) left opaque, in
        // the gap and everywhere; the subject's pixels keyed out.
        auto nearSubject = [&](int x, int y) {
            for (int ny = std::max(0, y - 3); ny <= std::min(h - 1, y + 3); ++ny)
                for (int nx = std::max(0, x - 3); nx <= std::min(w - 1, x + 3); ++nx)
                    if (body(nx, ny) || arm(nx, ny)) return true;
            return false;
        };
        int left = 0, screen = 0, gapLeft = 0, gapPixels = 0, holes = 0, navyHoles = 0, navyThin = 0, subject = 0, navyPixels = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int a = ChannelA(out.Row(y)[x]);
                if (body(x, y) || arm(x, y)) {
                    ++subject;
                    holes += a < 128;
                    if (navy(x, y)) ++navyPixels, navyHoles += a < 128, navyThin += a < 250;
                    continue;
                }
                if (nearSubject(x, y)) continue;
                ++screen;
                left += a > 25;
                if (gap(x, y)) ++gapPixels, gapLeft += a > 25;
            }
        const std::string what = std::string(c.blue ? "blue" : "green") + ", seed " + std::to_string(c.seed);
        EXPECT_LT(gapLeft, gapPixels / 100) << gapLeft << " of " << gapPixels << " pixels of the enclosed shadow left, " << what;
        EXPECT_LT(left, screen / 200) << left << " of " << screen << " screen pixels left, " << what;
        EXPECT_LT(holes, subject / 1000) << holes << " of " << subject << " subject pixels keyed out, " << what;
        EXPECT_EQ(navyHoles, 0) << navyHoles << " of " << navyPixels << " navy pixels keyed out, " << what;
        EXPECT_LT(navyThin, navyPixels / 1000) << navyThin << " of " << navyPixels << " navy pixels not opaque, " << what;
    }
}

// A presenter's soft shadow on an unevenly lit screen, seen through a
// broadcast curve (an offset of 0.099 of full scale below black): the screen
// map finds that offset from the shadow, whatever the shadow's depth and
// softness, the screen and the light's tint across the picture (which the
// screen's local hue follows, but not into the shadow).
TEST(ScreenMap, FindsTheBroadcastCurvesOffsetFromAPresentersShadow) {
    const int w = 640, h = 480;
    auto body = [](int x, int y) {
        const int dx = x - 320, dy = y - 150;
        return (x >= 220 && x < 420 && y >= 230) || dx * dx + dy * dy < 60 * 60;
    };
    struct Case {
        bool blue;
        unsigned seed;
        double depth, softness, noise;
    };
    for (const Case c : {Case{true, 3, 0.3, 30, 2.0}, Case{true, 4, 0.45, 16, 2.5}, Case{true, 5, 0.25, 22, 1.5},
                         Case{true, 9, 0.2, 18, 2.0}, Case{false, 6, 0.3, 26, 2.0}, Case{false, 7, 0.45, 14, 2.5},
                         Case{false, 8, 0.25, 20, 1.5}, Case{false, 10, 0.2, 24, 2.5}}) {
        std::mt19937 random(c.seed);
        std::uniform_real_distribution<double> vary(-1, 1);
        std::normal_distribution<double> noise(0.0, c.noise);
        const double paint[3] = {c.blue ? 180 + 15 * vary(random) : 60 + 15 * vary(random),
                                 c.blue ? 80 + 15 * vary(random) : 165 + 15 * vary(random),
                                 c.blue ? 35 + 10 * vary(random) : 75 + 15 * vary(random)};
        const double shirt[3] = {110 + 40 * vary(random), 130 + 40 * vary(random), 170 + 40 * vary(random)};
        // The light's tint: red rising across the picture, blue downward.
        const double tintR = 0.12 * vary(random), tintB = 0.12 * vary(random);
        // The silhouette moved aside and down, softened by three box passes.
        const int dx = (c.seed % 2 ? 1 : -1) * (100 + static_cast<int>(15 * vary(random))), dy = 40;
        const std::vector<double> cast = CastShadow(w, h, dx, dy, c.softness, body);
        Image picture(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double light = (1.05 - 0.25 * x / w) * (1 - c.depth * cast[static_cast<size_t>(y) * w + x]);
                const double tint[3] = {1 + tintB * (y / double(h) - 0.5), 1.0, 1 + tintR * (x / double(w) - 0.5)};
                double v[3];
                for (int k = 0; k < 3; ++k) {
                    const double lin = body(x, y) ? BroadcastLight(shirt[k]) : BroadcastLight(paint[k]) * tint[k] * light;
                    v[k] = std::clamp(std::lround(BroadcastCurve(lin) + noise(random)), 0L, 255L);
                }
                picture.Row(y)[x] = PackBgra(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), 255);
            }
        ScreenMap map;
        map.Measure(picture, Rect{0, 0, w, h}, c.blue);
        ASSERT_TRUE(map.Valid());
        EXPECT_NEAR(map.ShadowOffset(), kBroadcastOffset, 10.0)
            << (c.blue ? "blue" : "green") << ", seed " << c.seed << ", depth " << c.depth << ", softness " << c.softness;
    }
}

// Stripes of dark and light colours of the screen's hue (dark teal-green and
// mint on green, navy and light blue on blue) beside a red: all stay opaque.
TEST(Keyer, StripesOfDarkAndLightScreenHuesStayOpaque) {
    const int w = 512, h = 384;
    for (const bool blue : {false, true}) {
        static bool stripesBlue;
        stripesBlue = blue;
        const uint32_t screen = blue ? PackBgra(205, 78, 30, 255) : PackBgra(78, 182, 45, 255);
        const Image picture = ScreenWithSubject(
            w, h, screen,
            [](int x, int y) {
                if (x < 180 || x >= 330 || y < 80 || y >= 330) return 0u;
                const int t = (x + y) % 34;
                if (t < 12) return stripesBlue ? PackBgra(108, 24, 16, 255) : PackBgra(68, 88, 16, 255);
                if (t < 22) return stripesBlue ? PackBgra(235, 185, 150, 255) : PackBgra(170, 222, 150, 255);
                return PackBgra(44, 28, 110, 255);
            },
            [](int x, int) { return 1.05 - 0.3 * x / 512.0; }, 6);
        const Image out = KeyPicture(picture, blue);
        int holes = 0, inside = 0;
        for (int y = 84; y < 326; ++y)
            for (int x = 184; x < 326; ++x) {
                ++inside;
                holes += ChannelA(out.Row(y)[x]) < 128;
            }
        EXPECT_LT(holes, inside / 1000) << holes << " of " << inside << " stripe pixels keyed out, blue " << blue;
    }
}

// A scarf inside a cream sweater, striped navy and light blue: the navy is the
// screen's own colour at half its light (on the camera's levels a shadow of
// the screen), the light blue has the navy's key signal. The navy must not be
// taken for the screen behind the scarf: against a navy screen the light
// stripes key out with the navy.
TEST(Keyer, NavyOfTheScreensHueInsideTheSubjectIsNotTheScreen) {
    const int w = 640, h = 480;
    const uint32_t screen = PackBgra(204, 78, 30, 255);
    for (const unsigned seed : {21u, 22u, 23u}) {
        const Image picture = ScreenWithSubject(
            w, h, screen,
            [](int x, int y) {
                if (x < 180 || x >= 440 || y < 90) return 0u;
                if (x < 260 || x >= 380 || y < 130) return PackBgra(200, 225, 235, 255);  // cream
                return (y - 130) % 40 < 24 ? PackBgra(102, 39, 15, 255)                  // navy
                                           : PackBgra(240, 177, 150, 255);                // light blue
            },
            [](int x, int) { return 1.05 - 0.2 * x / 640.0; }, seed);
        Keyer keyer;
        const Image out = KeyPicture(picture, true, 0, &keyer);
        // The screen found behind the scarf continues the lit screen around.
        for (int by = 18; by < h / 8; by += 5)
            for (int bx = 33; bx < 47; bx += 4) {
                float b, g, r;
                ASSERT_TRUE(keyer.Plate().BlockColour(bx, by, &b, &g, &r));
                const double lit = 204 * (1.05 - 0.2 * (bx * 8 + 4) / 640.0);
                EXPECT_GT(b, 0.85 * lit) << "block " << bx << "," << by << ", seed " << seed;
            }
        int holes = 0, light = 0;
        for (int y = 134; y < h; ++y)
            for (int x = 264; x < 376; ++x) {
                if ((y - 130) % 40 < 26) continue;  // the light stripes, within
                ++light;
                holes += ChannelA(out.Row(y)[x]) < 128;
            }
        EXPECT_LT(holes, light / 1000) << holes << " of " << light << " light stripe pixels keyed out, seed " << seed;
    }
}

// A tartan sleeve, red crossed by bands of the screen's hue at half its light
// (navy on blue, dark teal on green; on the screen's ray, or a little greyer),
// the seams softened by the lens into mixes of the two: bands, seams and red
// all stay opaque, though the band is no colour to key against and the sleeve
// is narrow enough that all of it lies beside the screen. Where two bands
// cross, the band keeps its own hue (the colour removal takes the spill only).
TEST(Keyer, SeamsOfScreenHuedBandsBesideTheScreenStayOpaque) {
    const int w = 480, h = 400;
    struct Case {
        bool blue;
        uint32_t screen, shade;
    };
    static uint32_t band;
    const Case cases[] = {{true, PackBgra(204, 78, 30, 255), PackBgra(102, 39, 15, 255)},
                          {true, PackBgra(204, 78, 30, 255), PackBgra(98, 43, 24, 255)},
                          {false, PackBgra(78, 182, 45, 255), PackBgra(39, 91, 22, 255)},
                          {false, PackBgra(78, 182, 45, 255), PackBgra(45, 88, 30, 255)}};
    for (const Case& c : cases)
        for (const unsigned seed : {31u, 32u, 33u}) {
            band = c.shade;
            const Image picture = ScreenWithSubject(
                w, h, c.screen,
                [](int x, int y) {
                    if (x < 200 || x >= 264 || y < 60) return 0u;
                    // How far inside a band (negative outside), across and down.
                    auto inBand = [](int v) {
                        const int t = (v + 1000) % 36;
                        return std::min(t, 12 - t) + 0.5;
                    };
                    const double in = std::max(inBand(x - 7), inBand(y));
                    return Mix(band, PackBgra(44, 30, 160, 255), std::clamp(0.5 + in / 3.0, 0.0, 1.0));
                },
                [](int x, int y) { return 1.05 - 0.2 * x / 480.0 - 0.1 * y / 400.0; }, seed);
            const Image out = KeyPicture(picture, c.blue);
            // The screen's channel above the mean of the other two.
            auto excess = [&](uint32_t p) {
                return c.blue ? ChannelB(p) - (ChannelG(p) + ChannelR(p)) / 2 : ChannelG(p) - (ChannelB(p) + ChannelR(p)) / 2;
            };
            int holes = 0, cloth = 0, crossing = 0, grey = 0;
            for (int y = 64; y < h; ++y)
                for (int x = 204; x < 260; ++x) {
                    ++cloth;
                    const uint32_t p = out.Row(y)[x];
                    holes += ChannelA(p) < 128;
                    // Where two bands cross, well inside both.
                    const int across = (x - 7 + 1000) % 36, down = (y + 1000) % 36;
                    if (across < 3 || across > 9 || down < 3 || down > 9) continue;
                    ++crossing;
                    grey += excess(p) < excess(c.shade) / 2;
                }
            const std::string what = std::to_string(ChannelB(c.shade)) + "," + std::to_string(ChannelG(c.shade)) + "," +
                                     std::to_string(ChannelR(c.shade)) + ", seed " + std::to_string(seed);
            EXPECT_LT(holes, cloth / 1000) << holes << " of " << cloth << " sleeve pixels keyed out, band " << what;
            EXPECT_LT(grey, crossing / 100) << grey << " of " << crossing << " band pixels lost their hue, band " << what;
        }
}

// A presenter from the independent scene generator (grey checks: in checks of
// red, white and the screen's hue at half its light, navy on blue, dark teal
// on green; or a knitted tie striped in the screen's hue), keyed with the
// values the engine's automatic key finds (keyed_checks.h). Each check runs on
// its hardest seeds here; the keyer benchmark (vistamat_keyer_bench) runs it on
// every seed it was kept for and on fresh ones.
using vistamat_test::MeasuredPresenter;

// The checked scenes keyed so far: several checks judge the same scenes.
const KeyedMeasured& KeyedOnce(const CheckScene& c) {
    static std::vector<std::pair<CheckScene, std::unique_ptr<KeyedMeasured>>> keyed;
    for (const auto& [scene, k] : keyed)
        if (scene.presenter == c.presenter && scene.blue == c.blue && scene.seed == c.seed && scene.noise == c.noise &&
            scene.shadow == c.shadow)
            return *k;
    keyed.emplace_back(c, std::make_unique<KeyedMeasured>());
    KeyMeasured(*keyed.back().second, c);
    return *keyed.back().second;
}

void ExpectCheck(const KeyedCheck& check, std::initializer_list<CheckScene> scenes) {
    for (const CheckScene& c : scenes) {
        const CheckCount count = check.measure(KeyedOnce(c), c.blue);
        EXPECT_TRUE(check.meets(count)) << check.name << ": " << count.counted << " " << check.counts << " of "
                                        << count.pixels << " (" << check.limit << "), " << Describe(c);
    }
}

CheckScene Checks(bool blue, unsigned seed, double noise = 2.5, bool shadow = true) {
    return CheckScene{MeasuredPresenter::kGreyChecks, blue, seed, noise, shadow};
}

// The navy, of the screen's hue at half its light, shows plainly where its
// bands cross, and the camera's toe moves it off the screen's ray by about the
// noise, so that only some of its pixels pass for the screen's hue. The plate
// must still find it as a dark cloth over a good part of it (where its
// crossings show plainly: a few per cent at most were found while only its
// clean screen-hued pixels counted): its seams with the red are kept by that
// (no navy pixel is a subject colour to key against), and where the plate
// misses it, holes open.
TEST(Keyer, NavyChecksOffTheScreensRayAreFoundAsDarkCloth) {
    // The sweep's hardest seed (about half found; seed 321 with a noisier
    // camera two thirds, and the other seeds over nine tenths: the keyer
    // benchmark keys those).
    ExpectCheck(kNavyFoundAsDarkCloth, {Checks(true, 320)});
}

// Inside the checked presenter, farther than 16 pixels from the outline and
// where the plate found the dark cloth, the checks' other colours (red, white,
// and their weaves with the dark bands) are subject throughout: the dark bands
// beside them pass for the screen's hue, pixel by pixel, but are the cloth, no
// screen seen near. (The navy's weave with the white lies near a line from the
// screen to the checks' light colours: while the navy counted as screen seen,
// up to 1.4 % of these pixels were keyed as mixes.)
TEST(Keyer, ChecksWovenWithADarkClothOfTheScreensHueAreOpaqueInside) {
    // Seed 320 keys the most of them as mixes (about 1 in 900).
    ExpectCheck(kWovenChecksOpaqueInside, {Checks(true, 320), Checks(true, 36), Checks(false, 35)});
}

// The checked presenter's dark squares of the screen's hue (navy on blue,
// dark green on green) where they run up to the outline beside the
// presenter's shadow on the screen: the shadow brings the screen down toward
// the cloth's light, and at the outline the spill lifts the cloth toward the
// screen, so that there the cloth passes for the shadowed screen by its
// light; only the dark cloth the plate finds near holds it. Fewer than 1 in 50
// of those pixels (truth opaque, up to 16 px inside the outline, a shadow of
// at least 15 % on the screen within 16 px) may key below half. (Fresh seeds
// and the sweep's; before the cloth was followed to the outline beside the
// shadow, 2.5 % and 5.0 % of them opened on the hardest blue ones.)
TEST(Keyer, DarkScreenHuedChecksBesideTheShadowedScreenStayOpaqueUpToTheOutline) {
    // Seed 36 opens the most of them (about 1 in 75).
    ExpectCheck(kDarkChecksOpaqueBesideTheShadow, {Checks(true, 36), Checks(false, 35)});
}

// The knitted presenter's tie is striped in two shades of the screen's hue
// (navy and a darker navy on blue), light blue and white. Measured along the
// course a shadow takes from the camera's offset below black, the navy of
// some seeds lies at 0.7 of the lit screen's light, as the screen seen
// through a gap in the presenter's shadow does, and right on that course: it
// is told for a cloth only by its darker band and the blur between them
// beside it. The tie's pixels of the screen's hue farther than 16 pixels
// inside the outline stay opaque, fewer than 1 in 10 keyed below half (while
// such a band passed for the screen seen through a gap, 68 to 91 % of them
// keyed out on seeds 662 and 863 with the shadow). Seeds whose navy lies
// darker, on either screen, and the same tie without the shadow (no offset:
// the navy lies lower) keep it opaque as well.
TEST(Keyer, AScreenHuedBandAsLightAsTheShadowedScreenInsideTheSubjectStaysOpaque) {
    // The seed that keys out most of the band (about 1 in 28 of it now); seed
    // 863 (1 in 40), the darker navies, the green screen and the tie without
    // its shadow are in the keyer benchmark.
    ExpectCheck(kScreenHuedBandsOpaqueInside, {CheckScene{MeasuredPresenter::kBrownKnitTie, true, 662, 4.5, true}});
}

// The dark cloth the plate finds inside the checked presenter is followed up
// to the outline beside the presenter's shadow on the screen, farther than
// elsewhere; its plane must run on unbroken from the cloth to the outline: a
// pixel up to 16 px inside the outline (the screen within 16 px in a shadow
// of at least 15 %) that the plane misses while pixels on both sides of it
// along its row or column, between it and the outline, are held is a gap.
// Fewer than 1 in 100 of those pixels may lie in one. (While only the blocks
// beside the shadowed screen were followed farther, those one block in from
// them dropped out: 1.4 to 5.2 % of the pixels on the blue seeds.)
TEST(Keyer, DarkClothPlaneRunsUnbrokenToTheOutlineBesideTheShadowedScreen) {
    // Seed 320 leaves the most of them in gaps (just under 1 in 100).
    ExpectCheck(kClothPlaneUnbroken, {Checks(true, 320), Checks(true, 36), Checks(false, 35)});
}

// An RGB picture as a camera sends it (YUV 4:2:2, each pair's chroma their
// mean), converted as the engine converts it.
Image AsTheCameraSendsIt(const std::vector<uint8_t>& rgb, int w, int h) {
    const std::vector<uint8_t> yuyv = vistamat_test::RgbToYuyv(rgb.data(), w, h);
    Image picture(w, h);
    for (int y = 0; y < h; ++y) Kernels().yuyvToBgra(&yuyv[static_cast<size_t>(y) * w * 2], picture.Row(y), w);
    return picture;
}

// A screen colour of the kind the generated bands and fingers stand before.
template <class Random>
std::array<double, 3> RandomScreen(bool blue, Random& random) {
    std::uniform_real_distribution<double> share(0.0, 1.0);
    const double r = blue ? 25 + 20 * share(random) : 45 + 25 * share(random);
    const double g = blue ? 60 + 20 * share(random) : 165 + 20 * share(random);
    const double b = blue ? 185 + 20 * share(random) : 60 + 25 * share(random);
    return {r, g, b};
}

// Fine strands of hair before the screen, as a wide lens passes them to the
// sensor: strands a pixel or less wide rising from a cap of the same hair in
// waves and slants, each pixel covered by its share of them (the truth, as
// the cover is before the lens), mixed with the screen in linear light and
// spread by a slight blur of the light (a Gaussian of 0.6 to 0.7 pixels), then
// seen through a broadcast camera's curve with noise and sent as YUV 4:2:2.
// The presenter's soft shadow on the screen shows the camera's curve; without
// it the screen is lit evenly, and the cap's top and bottom are drawn as soft
// outlines (ramps of 1.2 pixels) along slight slants. Without the lens the
// picture is the cover itself, mixed on its levels (a picture mixed on its
// pixels, no camera's curve). Dense strands (a tweed's or a thick fringe's)
// leave only gaps of a pixel or two between them, where none of the screen's
// own colour is seen.
struct LensStrands {
    bool blue;
    unsigned seed;
    bool shadow = true;
    bool lens = true;
    bool dense = false;
    static constexpr int kWidth = 448, kHeight = 320, kCap = 200, kBottom = 270;
};

Image FineStrandsThroughALens(const LensStrands& c, std::vector<float>& truth) {
    constexpr int w = LensStrands::kWidth, h = LensStrands::kHeight, kSub = 4;
    std::mt19937 random(c.seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    const std::array<double, 3> screen = RandomScreen(c.blue, random);
    // Fair, brown or dark hair.
    static constexpr double kHair[3][3] = {{215, 185, 135}, {120, 80, 55}, {50, 38, 32}};
    const double* hair = kHair[c.seed % 3];
    std::array<double, 3> hairColour;
    for (int k = 0; k < 3; ++k) hairColour[k] = hair[k] * (0.9 + 0.2 * share(random));
    // The cover: the cap, and strands crossing the pixels' 4 x 4 samples.
    truth.assign(static_cast<size_t>(w) * h, 0.0f);
    for (int y = LensStrands::kCap; y < LensStrands::kBottom; ++y)
        for (int x = 32; x < w - 32; ++x) truth[static_cast<size_t>(y) * w + x] = 1;
    if (!c.shadow) {
        // The cap's top 1.5 to 2.5 pixels below the strands' roots and its
        // bottom as far above kBottom, each rising or falling by up to 2 pixels.
        const double top = LensStrands::kCap + 1.5 + share(random), topSlant = 0.02 * (share(random) - 0.5);
        const double bottom = LensStrands::kBottom - 1.5 - share(random), bottomSlant = 0.02 * (share(random) - 0.5);
        for (int y = LensStrands::kCap; y < LensStrands::kBottom; ++y)
            for (int x = 32; x < w - 32; ++x) {
                const double below = (y + 0.5 - top - topSlant * (x - w / 2)) / std::sqrt(1 + topSlant * topSlant);
                const double above =
                    (bottom - bottomSlant * (x - w / 2) - y - 0.5) / std::sqrt(1 + bottomSlant * bottomSlant);
                truth[static_cast<size_t>(y) * w + x] =
                    static_cast<float>(std::clamp(0.5 + std::min(below, above) / 1.2, 0.0, 1.0));
            }
    }
    std::vector<uint8_t> hits(static_cast<size_t>(w) * h * kSub * kSub, 0);
    for (int s = 0; s < (c.dense ? 80 : 40); ++s) {
        const double x0 = 48 + (w - 96) * share(random), top = 24 + 120 * share(random);
        const double width = 0.5 + 0.7 * share(random), slant = 0.9 * (share(random) - 0.5);
        const double wave = 2 + 8 * share(random), period = 15 + 30 * share(random), phase = 6.3 * share(random);
        for (int sy = static_cast<int>(top) * kSub; sy < LensStrands::kCap * kSub; ++sy) {
            const double y = (sy + 0.5) / kSub;
            const double xc = x0 + slant * (y - LensStrands::kCap) + wave * std::sin(y / period + phase);
            // Across the strand, measured square to its course.
            const double along = slant + wave / period * std::cos(y / period + phase);
            const double half = 0.5 * width * std::sqrt(1 + along * along);
            for (int sx = static_cast<int>((xc - half) * kSub) - 1; sx <= static_cast<int>((xc + half) * kSub) + 1; ++sx) {
                if (sx < 0 || sx >= w * kSub || std::fabs((sx + 0.5) / kSub - xc) > half) continue;
                hits[(static_cast<size_t>(sy) * w * kSub) + sx] = 1;
            }
        }
    }
    for (int y = 0; y < LensStrands::kCap; ++y)
        for (int x = 0; x < w; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) covered += hits[(static_cast<size_t>(y * kSub + sy) * w * kSub) + x * kSub + sx];
            truth[static_cast<size_t>(y) * w + x] = static_cast<float>(covered) / (kSub * kSub);
        }
    // The presenter's soft shadow on the screen, where the camera's curve shows.
    const std::vector<double> cast =
        c.shadow ? SoftShadowOf(truth, w, h, 40, 24) : std::vector<double>(truth.size(), 0.0);
    // The light on the sensor, then the lens (without it, levels mixed as they are).
    auto Light = [&](double level) { return c.lens ? BroadcastLight(level) : level; };
    auto Level = [&](double light) { return c.lens ? BroadcastCurve(light) : light; };
    const double sigma = 0.6 + 0.1 * share(random);
    double taps[5], sum = 0;
    for (int k = -2; k <= 2; ++k) sum += taps[k + 2] = c.lens ? std::exp(-k * k / (2 * sigma * sigma)) : k == 0;
    for (double& t : taps) t /= sum;
    std::vector<double> light(static_cast<size_t>(w) * h * 3), pass(light.size());
    for (size_t i = 0; i < truth.size(); ++i)
        for (int k = 0; k < 3; ++k)
            light[i * 3 + k] =
                truth[i] * Light(hairColour[k]) + (1 - truth[i]) * Light(screen[k]) * (1 - 0.5 * cast[i]);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) {
                double v = 0;
                for (int t = -2; t <= 2; ++t) v += taps[t + 2] * light[(static_cast<size_t>(y) * w + std::clamp(x + t, 0, w - 1)) * 3 + k];
                pass[(static_cast<size_t>(y) * w + x) * 3 + k] = v;
            }
    std::normal_distribution<double> noise(0.0, 2.0);
    std::vector<uint8_t> rgb(light.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) {
                double v = 0;
                for (int t = -2; t <= 2; ++t) v += taps[t + 2] * pass[(static_cast<size_t>(std::clamp(y + t, 0, h - 1)) * w + x) * 3 + k];
                rgb[(static_cast<size_t>(y) * w + x) * 3 + k] =
                    static_cast<uint8_t>(std::clamp(std::lround(Level(v) + noise(random)), 0L, 255L));
            }
    return AsTheCameraSendsIt(rgb, w, h);
}

// How the key treats the strands: the screen beside them (truth 0, a strand
// of at least half cover within a pixel) left above a tenth, and the mean
// alpha error over the strands and the screen beside them.
struct LensStrandsKeyed {
    int beside = 0, left = 0, edges = 0;
    double error = 0;
    // The screen in the strands' gaps with no clean screen (truth 0 all round)
    // within 3 pixels, and how much of it is left above a tenth.
    int inGaps = 0, leftInGaps = 0;
};

LensStrandsKeyed KeyFineStrandsThroughALens(const LensStrands& c, Keyer* keyer = nullptr) {
    constexpr int w = LensStrands::kWidth;
    std::vector<float> truth;
    const Image out = KeyPicture(FineStrandsThroughALens(c, truth), c.blue, 0, keyer, true);
    LensStrandsKeyed k;
    for (int y = 8; y < LensStrands::kCap - 4; ++y)
        for (int x = 8; x < w - 8; ++x) {
            const float t = truth[static_cast<size_t>(y) * w + x];
            float nearest = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) nearest = std::max(nearest, truth[static_cast<size_t>(y + dy) * w + x + dx]);
            const double a = ChannelA(out.Row(y)[x]) / 255.0;
            if (nearest <= 0) continue;
            ++k.edges;
            k.error += std::fabs(a - t);
            if (t == 0 && nearest >= 0.5f) {
                ++k.beside;
                k.left += a > 0.1;
            }
            if (t == 0 && y >= 11 && x >= 11 && x < w - 11) {
                bool clean = false;
                for (int dy = -3; dy <= 3 && !clean; ++dy)
                    for (int dx = -3; dx <= 3 && !clean; ++dx) {
                        float around = 0;
                        for (int ey = -1; ey <= 1; ++ey)
                            for (int ex = -1; ex <= 1; ++ex)
                                around = std::max(around, truth[static_cast<size_t>(y + dy + ey) * w + x + dx + ex]);
                        clean = around <= 0;
                    }
                if (!clean) {
                    ++k.inGaps;
                    k.leftInGaps += a > 0.1;
                }
            }
        }
    return k;
}

// A lens spreads each fine strand's light over the screen beside it: a camera
// whose shadows show its broadcast curve is keyed as one seen through its
// lens, and the screen beside the strands (truth 0) keys clear where the
// spread explains its departure from the screen, while the strands keep
// their fit: over all cases, at most half of the screen beside the strands
// is left above a tenth (0.59 of it was while the spread counted as strands
// of their own), in no case more than 70 % (83 % was), and the mean alpha
// error over the strands and the screen beside them stays below 0.14 (0.143
// was). Both screens, several seeds, fair, brown and dark hair.
TEST(Keyer, TheScreenBesideFineStrandsSeenThroughALensKeysClear) {
    int beside = 0, left = 0, edges = 0;
    double error = 0;
    for (unsigned seed = 1; seed <= 6; ++seed)
        for (const bool blue : {false, true}) {
            const LensStrandsKeyed k = KeyFineStrandsThroughALens(LensStrands{blue, seed});
            ASSERT_GT(k.beside, 2000);
            EXPECT_LT(k.left, k.beside * 7 / 10) << k.left << " of " << k.beside << " screen pixels beside the strands "
                                                 << "left above a tenth, blue " << blue << " seed " << seed;
            beside += k.beside, left += k.left, edges += k.edges;
            error += k.error;
        }
    EXPECT_LT(left, beside / 2) << left << " of " << beside << " screen pixels beside the strands left above a tenth";
    EXPECT_LT(error / edges, 0.14) << "mean alpha error over the strands and the screen beside them";
}

// The same strands before a screen lit evenly (no shadow shows the camera's
// curve): the picture's outlines tell the lens. Seen through the lens, the
// cap's outline and every strand are spread over more than a pixel: the
// picture is taken for one seen through a lens, and the screen beside the
// strands keys clear where the spread explains its departure: at most half
// of it left above a tenth over all cases, no case above 70 % (0.58 of it
// was, and 4 of the 12 cases above 70 %, up to 82 %, while only the shadow
// told the lens). Without the lens the outlines are sharp or soft over a
// pixel, as a picture mixed on its pixels draws them: it is not taken for
// one seen through a lens, and nothing is taken out of the strands' faint
// flanks. Both screens, several seeds, fair, brown and dark hair.
TEST(Keyer, TheScreenBesideStrandsKeysClearOnlyWhereTheOutlinesShowALens) {
    int beside = 0, left = 0;
    for (unsigned seed = 11; seed <= 16; ++seed)
        for (const bool blue : {false, true})
            for (const bool lens : {true, false}) {
                Keyer keyer;
                const LensStrandsKeyed k = KeyFineStrandsThroughALens(LensStrands{blue, seed, false, lens}, &keyer);
                EXPECT_EQ(keyer.Lens(), lens ? 1.0f : 0.0f) << "blue " << blue << " seed " << seed << " lens " << lens;
                if (!lens) continue;
                ASSERT_GT(k.beside, 2000);
                EXPECT_LT(k.left, k.beside * 7 / 10)
                    << k.left << " of " << k.beside << " screen pixels beside the strands left above a tenth, blue "
                    << blue << " seed " << seed;
                beside += k.beside, left += k.left;
            }
    EXPECT_LT(left, beside / 2) << left << " of " << beside << " screen pixels beside the strands left above a tenth";
}

// Dense strands of fair hair through the lens, before a screen lit evenly:
// in the gaps between them no pixel shows the screen's own colour within a
// few pixels, only the strands' light spread over it, lifting it toward them.
// Where the outlines tell the lens, the spread is taken out there as beside
// the screen's colour: over all cases, under 70 % of the screen in the gaps
// is left above a tenth (0.78 of it was while only the screen's colour nearby
// let the spread be taken out), the picture is taken for one seen through a
// lens, and the strands keep their fit (mean alpha error over the strands and
// the screen beside them below 0.14). Both screens, several seeds (every
// third: fair hair).
TEST(Keyer, TheScreenInTheGapsOfDenseStrandsSeenThroughALensKeysClear) {
    int inGaps = 0, leftInGaps = 0, edges = 0;
    double error = 0;
    for (unsigned seed = 21; seed <= 36; seed += 3)
        for (const bool blue : {false, true}) {
            Keyer keyer;
            const LensStrandsKeyed k = KeyFineStrandsThroughALens(LensStrands{blue, seed, false, true, true}, &keyer);
            EXPECT_EQ(keyer.Lens(), 1.0f) << "blue " << blue << " seed " << seed;
            ASSERT_GT(k.inGaps, 500);
            inGaps += k.inGaps, leftInGaps += k.leftInGaps, edges += k.edges;
            error += k.error;
        }
    EXPECT_LT(leftInGaps, inGaps * 7 / 10)
        << leftInGaps << " of " << inGaps << " screen pixels in the dense strands' gaps left above a tenth";
    EXPECT_LT(error / edges, 0.14) << "mean alpha error over the strands and the screen beside them";
}

// The cap of the same hair through the lens: its outline against the screen
// (its bottom and sides, a step or a soft ramp) spread over the screen
// beside it. A pixel wholly of the cap beside the screen lent part of its
// light to it and took the screen's in turn: it is keyed whole again as far as
// its excess over its neighbours tells, with the hair's own colour. Over all
// cases the outline's mean shortfall from whole (its pixels wholly of the cap
// beside pixels mostly of the screen) stays below 0.09 (0.143 was while the
// lens's share stayed out of it), no case at 0.17 (up to 0.217 was), and the
// colour of its pixels keyed at least 0.7 (taken out of their alpha) lies
// within 8 levels of the cap's inside on the mean. Both screens, several
// seeds, fair, brown and dark hair, with and without the shadow (then the
// outlines tell the lens).
TEST(Keyer, TheOutlineOfASolidPartSeenThroughALensKeysWhole) {
    constexpr int w = LensStrands::kWidth, h = LensStrands::kHeight;
    double shortfall = 0;
    int outline = 0;
    for (unsigned seed = 41; seed <= 46; ++seed)
        for (const bool blue : {false, true}) {
            const LensStrands c{blue, seed, seed % 2 == 0};
            std::vector<float> truth;
            Keyer keyer;
            const Image out = KeyPicture(FineStrandsThroughALens(c, truth), blue, 0, &keyer, true);
            ASSERT_EQ(keyer.Lens(), 1.0f) << "blue " << blue << " seed " << seed;
            const uint32_t inside = out.Row((LensStrands::kCap + LensStrands::kBottom) / 2)[w / 2];
            double own = 0, shade = 0;
            int count = 0, firm = 0;
            for (int y = LensStrands::kCap + 8; y < h - 8; ++y)
                for (int x = 8; x < w - 8; ++x) {
                    const size_t i = static_cast<size_t>(y) * w + x;
                    if (truth[i] < 0.95f) continue;
                    const float screenBeside = std::min({truth[i - 1], truth[i + 1], truth[i - w], truth[i + w]});
                    if (screenBeside >= 0.5f) continue;
                    const uint32_t p = out.Row(y)[x];
                    const double a = ChannelA(p) / 255.0;
                    own += truth[i] - a;
                    ++count;
                    if (a < 0.7) continue;
                    for (const auto channel : {ChannelB, ChannelG, ChannelR}) shade += channel(p) / a - channel(inside);
                    firm += 3;
                }
            ASSERT_GT(count, 200);
            EXPECT_LT(own / count, 0.17) << "the outline's mean shortfall, blue " << blue << " seed " << seed;
            ASSERT_GT(firm, 0);
            EXPECT_LT(std::fabs(shade / firm), 8.0) << "the outline's colour off the inside's, blue " << blue << " seed " << seed;
            shortfall += own, outline += count;
        }
    EXPECT_LT(shortfall / outline, 0.09) << "the outline's mean shortfall from whole";
}

// A cloth of a greyer shade of the screen's hue (a patch: near the screen's
// colour, off its hue) along the top of a dark subject, the screen's open part
// above it: the screen lit a little unevenly, part of it by a soft second
// light of another colour, noise as a camera at high gain gives it, sent as
// YUV 4:2:2. The subject lies below an outline that rises and falls across
// the picture; the cloth spans most of its width.
struct PatchBelowTheScreen {
    bool blue;
    unsigned seed;
    static constexpr int kWidth = 512, kHeight = 384, kClear = 48;
};

Image APatchBelowTheOpenScreen(const PatchBelowTheScreen& c, std::vector<int>& top) {
    constexpr int w = PatchBelowTheScreen::kWidth, h = PatchBelowTheScreen::kHeight;
    std::mt19937 random(c.seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    const std::array<double, 3> screen = RandomScreen(c.blue, random);
    static constexpr double kSubject[3][3] = {{50, 38, 32}, {120, 80, 55}, {40, 45, 90}};
    const double* subject = kSubject[c.seed % 3];
    // The cloth: the screen's colour greyed by 45 to 60 %.
    const double grey = 0.45 + 0.15 * share(random), level = 120 + 40 * share(random);
    std::array<double, 3> cloth;
    for (int k = 0; k < 3; ++k) cloth[k] = (1 - grey) * screen[k] + grey * level;
    const double rise = 200 + 40 * share(random), wave = 12 + 16 * share(random), period = 40 + 40 * share(random),
                 phase = 6.3 * share(random), band = 40 + 24 * share(random);
    // The second light: warmer or cooler, on a soft-edged part of the screen.
    const double tint = (0.1 + 0.08 * share(random)) * (share(random) < 0.5 ? -1 : 1);
    const double tintX = 0.2 + 0.6 * share(random), tintY = 0.2 + 0.4 * share(random), tintR = 0.25 + 0.15 * share(random);
    top.assign(w, 0);
    for (int x = 0; x < w; ++x) top[x] = static_cast<int>(std::lround(rise + wave * std::sin(x / period + phase)));
    std::normal_distribution<double> noise(0.0, 4.5);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double fx = static_cast<double>(x) / w, fy = static_cast<double>(y) / h;
            const double dx = fx - tintX, dy = (fy - tintY) * h / w;
            const double tinted = tint * std::clamp(1.5 - std::sqrt(dx * dx + dy * dy) / tintR, 0.0, 1.0);
            const double light = 1.05 - 0.15 * fx;
            const double cast[3] = {1 + tinted, 1.0, 1 - tinted};
            const bool in = y >= top[x];
            const bool ofCloth = in && y < top[x] + band && x >= 64 && x < w - 64;
            for (int k = 0; k < 3; ++k) {
                const double v = !in ? screen[k] * light * cast[k] : ofCloth ? cloth[k] : subject[k];
                rgb[(static_cast<size_t>(y) * w + x) * 3 + k] =
                    static_cast<uint8_t>(std::clamp(std::lround(v + noise(random)), 0L, 255L));
            }
        }
    return AsTheCameraSendsIt(rgb, w, h);
}

// Over the open screen well above the outline (kClear pixels and more, for
// every column within kClear), the groups of pixels offered a patch's colour
// to key against and the pixels left above a tenth; the cloth's pixels from 4
// to 36 below the outline keyed below a half.
struct PatchBelowTheScreenKeyed {
    int groups = 0, offered = 0, open = 0, left = 0, cloth = 0, holes = 0;
};

PatchBelowTheScreenKeyed KeyAPatchBelowTheOpenScreen(const PatchBelowTheScreen& c) {
    constexpr int w = PatchBelowTheScreen::kWidth, h = PatchBelowTheScreen::kHeight,
                  clear = PatchBelowTheScreen::kClear;
    std::vector<int> top;
    Keyer keyer;
    const Image out = KeyPicture(APatchBelowTheOpenScreen(c, top), c.blue, 0, &keyer, true);
    // The highest outline within kClear of each column.
    std::vector<int> highest(w);
    for (int x = 0; x < w; ++x) {
        highest[x] = top[x];
        for (int d = -clear; d <= clear; ++d) highest[x] = std::min(highest[x], top[std::clamp(x + d, 0, w - 1)]);
    }
    PatchBelowTheScreenKeyed k;
    for (int y = 4; y < h; ++y) {
        const SubjectCandidates* const* row = keyer.Subject().CandidatesForRow(y);
        for (int g = 0; g < w / kKeyGroup; ++g) {
            if (y >= highest[g * kKeyGroup + kKeyGroup / 2] - clear) continue;
            ++k.groups;
            const SubjectCandidates* f = row ? row[g] : nullptr;
            bool patch = false;
            for (int j = 0; f && j < f->count; ++j) patch = patch || f->cell[j].patch;
            k.offered += patch;
        }
    }
    for (int x = 4; x < w - 4; ++x) {
        for (int y = 4; y < highest[x] - clear; ++y) {
            ++k.open;
            k.left += ChannelA(out.Row(y)[x]) > 25;
        }
        if (x >= 72 && x < w - 72)
            for (int y = top[x] + 4; y < top[x] + 36; ++y) {
                ++k.cloth;
                k.holes += ChannelA(out.Row(y)[x]) < 128;
            }
    }
    return k;
}

// A patch's colour (a cloth of a greyer shade of the screen's hue, or dense
// hair over a part of the screen lit by another colour, whose mixes make
// such a colour) is no line to key against far out over the open screen: its
// mixes with the screen lie beside it, while the screen's noise keyed toward
// it leaves pixels of the screen behind. No group of the open screen well
// above the subject is offered the patch (before, 25 to 63 % of them were, in
// every case), the open screen left above a tenth stays below 0.25 % over all
// cases (0.36 % was) and the cloth stays opaque. Both screens, several seeds,
// three colours of the subject beneath.
TEST(Keyer, APatchsColourIsNotCarriedFarOverTheOpenScreen) {
    int open = 0, left = 0;
    for (unsigned seed = 1; seed <= 8; ++seed)
        for (const bool blue : {false, true}) {
            const PatchBelowTheScreenKeyed k = KeyAPatchBelowTheOpenScreen(PatchBelowTheScreen{blue, seed});
            ASSERT_GT(k.groups, 5000);
            EXPECT_EQ(k.offered, 0) << k.offered << " of " << k.groups << " groups of the open screen offered the "
                                    << "patch, blue " << blue << " seed " << seed;
            EXPECT_LE(k.holes, k.cloth / 1000) << k.holes << " of " << k.cloth << " pixels of the cloth keyed below a "
                                              << "half, blue " << blue << " seed " << seed;
            open += k.open, left += k.left;
        }
    EXPECT_LT(left, open / 400) << left << " of " << open << " pixels of the open screen left above a tenth";
}

// A noiseless subject with hard edges, enlarged (as the capture layer scales
// the test camera's picture) and carried in YUV 4:2:2: the mixes along its
// edges lie off the line between screen and subject, and must still not be
// taken for a material of their own, kept opaque in the screen's green.
TEST(Keyer, EdgeMixesOfAHardEdgedSubjectAreNotKeptGreen) {
    const int w = 640, h = 360, bigW = 960, bigH = 540;
    const uint8_t screen[3] = {0, 177, 64}, shirt[3] = {40, 60, 130};
    for (const int centre : {300, 305, 311, 318}) {
        std::vector<uint8_t> rgb(static_cast<size_t>(bigW) * bigH * 3);
        for (int y = 0; y < bigH; ++y)
            for (int x = 0; x < bigW; ++x) {
                // The small picture's pixel (nearest four, bilinear) inside or outside the ellipse.
                const double sx = std::clamp((x + 0.5) * w / bigW - 0.5, 0.0, w - 1.0);
                const double sy = std::clamp((y + 0.5) * h / bigH - 0.5, 0.0, h - 1.0);
                const int x0 = int(sx), y0 = int(sy);
                const double tx = sx - x0, ty = sy - y0;
                double inside = 0;
                for (int k = 0; k < 4; ++k) {
                    const int px = std::min(w - 1, x0 + (k & 1)), py = std::min(h - 1, y0 + (k >> 1));
                    const double dx = (px - centre) / 110.0, dy = (py - h) / 160.0;
                    const double weight = ((k & 1) ? tx : 1 - tx) * ((k >> 1) ? ty : 1 - ty);
                    inside += weight * (dx * dx + dy * dy <= 1 ? 1 : 0);
                }
                for (int c = 0; c < 3; ++c)
                    rgb[(static_cast<size_t>(y) * bigW + x) * 3 + c] =
                        static_cast<uint8_t>(std::lround(inside * shirt[c] + (1 - inside) * screen[c]));
            }
        const Image out = KeyPicture(AsTheCameraSendsIt(rgb, bigW, bigH), false, 0, nullptr, true);
        int green = 0;
        for (int y = 0; y < bigH; ++y)
            for (int x = 0; x < bigW; ++x) {
                const uint32_t p = out.Row(y)[x];
                green += ChannelA(p) >= 128 && ChannelR(p) <= 40 && std::abs(ChannelG(p) - 177) <= 40 &&
                         std::abs(ChannelB(p) - 64) <= 40;
            }
        EXPECT_EQ(green, 0) << "subject at " << centre;
    }
}

// A band of one colour before the screen, its outlines slanting by three
// pixels over its height so that they cross the camera's chroma pairs at every
// siting: hard outlines (each pixel covered by its share), noise, and YUV 4:2:2
// as a camera sends it (each pair's chroma their mean), converted as the
// engine converts it. `inside` gets, per row, the first pixel wholly inside
// the band from the left and the last from the right.
struct BandLook {
    bool asLightAsTheScreen = false;  // the colour scaled to the screen's luma
};
Image SlantedBand(bool blue, const int colour[3], unsigned seed, std::vector<std::pair<int, int>>* inside,
                  const BandLook& look = {}) {
    const int w = 160, h = 96;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 2.0);
    const std::array<double, 3> screen = RandomScreen(blue, random);
    const double start = 40 + 2 * share(random), width = 60 + 2 * share(random);
    auto luma = [](const double* c) { return (77 * c[0] + 150 * c[1] + 29 * c[2]) / 256; };
    double subject[3] = {double(colour[0]), double(colour[1]), double(colour[2])};
    const double scale = look.asLightAsTheScreen ? luma(screen.data()) / luma(subject) : 1.0;
    for (double& c : subject) c *= scale;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    inside->clear();
    for (int y = 0; y < h; ++y) {
        const double left = start + 3.0 * y / h, right = left + width;
        inside->push_back({int(std::ceil(left)), int(std::floor(right)) - 1});
        for (int x = 0; x < w; ++x) {
            const double a = std::max(0.0, std::min(x + 1.0, right) - std::max(double(x), left));
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * w + x) * 3 + c] =
                    uint8_t(std::clamp(int(std::lround(a * subject[c] + (1 - a) * screen[c] + noise(random))), 0, 255));
        }
    }
    return AsTheCameraSendsIt(rgb, w, h);
}

// The key lives mostly in the chroma, which each pair of pixels shares: at an
// outline the pair mixes the subject with the screen. The first pixel wholly
// inside a subject's outline keys opaque all the same, whether the screen lies
// to its left or to its right and wherever the outline crosses the pairs: an
// outline after the lens is a step sharper than a pixel. So also for colours
// about as light as the screen (skin before green, brown before blue), whose
// luma hardly shows where the outline runs.
TEST(Keyer, ThePixelJustInsideAnOutlineIsOpaqueOnEitherSideAtEverySiting) {
    struct Colour {
        const char* name;
        int rgb[3];
        bool asLightAsTheScreen = false;
    };
    const Colour colours[] = {{"skin", {205, 150, 125}},
                              {"brown hair", {75, 52, 38}},
                              {"grey cloth", {150, 150, 155}},
                              {"red cloth", {175, 40, 45}},
                              {"skin as light as the screen", {190, 150, 112}, true},
                              {"brown as light as the screen", {120, 80, 55}, true},
                              {"olive as light as the screen", {120, 125, 70}, true}};
    for (const bool blue : {false, true})
        for (const Colour& colour : colours)
            for (const unsigned seed : {3u, 11u, 29u}) {
                std::vector<std::pair<int, int>> inside;
                const BandLook look{colour.asLightAsTheScreen};
                const Image out = KeyPicture(SlantedBand(blue, colour.rgb, seed, &inside, look), blue, 0, nullptr, true);
                // The mean alpha of those pixels by the screen's side and the pixel's place in its pair.
                double sum[2][2] = {}, count[2][2] = {};
                for (int y = 0; y < out.Height(); ++y) {
                    const int first = inside[y].first, last = inside[y].second;
                    sum[0][first & 1] += ChannelA(out.Row(y)[first]) / 255.0, count[0][first & 1] += 1;
                    sum[1][last & 1] += ChannelA(out.Row(y)[last]) / 255.0, count[1][last & 1] += 1;
                }
                for (int side = 0; side < 2; ++side)
                    for (int odd = 0; odd < 2; ++odd) {
                        ASSERT_GT(count[side][odd], 0);
                        const double mean = sum[side][odd] / count[side][odd];
                        EXPECT_GE(mean, 0.9) << (blue ? "blue" : "green") << " screen, " << colour.name << ", seed " << seed
                                             << ": the screen to the " << (side ? "right" : "left") << ", the pixel "
                                             << (odd ? "second" : "first") << " of its pair";
                    }
            }
}

// Fingers spread before the screen: bands of skin, rounded, so that each is
// lit fully along its middle and shaded toward its outlines, which are hard
// (each pixel covered by its share), with noise and YUV 4:2:2 as a camera
// sends it, converted as the engine converts it. `ring` gets the pixels wholly
// inside a finger within two pixels of its outline.
Image ShadedFingers(bool blue, const int skin[3], unsigned seed, std::vector<std::pair<int, int>>* ring) {
    const int w = 192, h = 96, fingers = 4;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 2.0);
    const std::array<double, 3> screen = RandomScreen(blue, random);
    double left[fingers], width[fingers];
    for (int f = 0; f < fingers; ++f) left[f] = 20 + 42 * f + 4 * share(random), width[f] = 16 + 4 * share(random);
    const double slant = 2 + 3 * share(random), rim = 0.7 + 0.1 * share(random);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    ring->clear();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double a = 0, light = 1;
            for (int f = 0; f < fingers; ++f) {
                const double l = left[f] + slant * y / h, r = l + width[f];
                const double covered = std::max(0.0, std::min(x + 1.0, r) - std::max(double(x), l));
                if (covered <= 0) continue;
                a = covered;
                // Lit from the front: the light falls off toward the outlines as the surface turns away.
                const double u = std::clamp((x + 0.5 - (l + r) / 2) / (width[f] / 2), -1.0, 1.0);
                light = rim + (1 - rim) * std::sqrt(1 - u * u);
                if (x >= l && x + 1 <= r && (x < l + 2 || x + 1 > r - 2)) ring->push_back({x, y});
            }
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * w + x) * 3 + c] = uint8_t(
                    std::clamp(int(std::lround(a * light * skin[c] + (1 - a) * screen[c] + noise(random))), 0, 255));
        }
    return AsTheCameraSendsIt(rgb, w, h);
}

// A rounded part's shading darkens it toward its outline, along its own ray
// from black, not along its line to the screen: right beside the screen, the
// shaded pixels just inside a finger's outline are opaque, as they are further
// in. (The first pixel inside shares its chroma pair with the outline's mix:
// one in ten of the rim may key below 230.)
TEST(Keyer, TheShadedRimOfARoundedPartIsOpaqueBesideTheScreen) {
    struct Skin {
        const char* name;
        int rgb[3];
    };
    const Skin skins[] = {{"tan", {205, 155, 118}}, {"fair", {226, 182, 160}}, {"brown", {150, 100, 72}}};
    for (const bool blue : {false, true})
        for (const Skin& skin : skins)
            for (const unsigned seed : {2u, 17u, 31u, 47u}) {
                std::vector<std::pair<int, int>> ring;
                const Image out = KeyPicture(ShadedFingers(blue, skin.rgb, seed, &ring), blue, 0, nullptr, true);
                int low = 0;
                for (const auto& [x, y] : ring) low += ChannelA(out.Row(y)[x]) < 230;
                EXPECT_LE(low, static_cast<int>(ring.size()) / 10)
                    << (blue ? "blue" : "green") << " screen, " << skin.name << " skin, seed " << seed << ": " << low
                    << " of " << ring.size() << " rim pixels keyed below 230";
            }
}

// The keyer keeps nothing from one frame to the next: the same picture keyed
// again gives the same key, and a picture keyed after another gives the key it
// gives alone.
TEST(Keyer, EachFrameIsKeyedFromItselfAlone) {
    // Two frames of a subject with hair-like strands moving across a screen, with noise.
    auto frame = [](unsigned seed) {
        Image picture(384, 256);
        std::mt19937 random(seed);
        std::normal_distribution<double> noise(0.0, 2.0);
        const int left = 100 + 40 * static_cast<int>(seed);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 384; ++x) {
                const bool body = x >= left && x < left + 120 && y >= 60;
                const bool strand = !body && y < 60 && y > 10 && (x - left + y) % 9 == 0;
                const uint32_t c = body ? PackBgra(50, 40, 160, 255) : strand ? PackBgra(110, 130, 60, 255) : PackBgra(78, 182, 45, 255);
                auto channel = [&](int v) { return std::clamp(int(std::lround(v + noise(random))), 0, 255); };
                picture.Row(y)[x] = PackBgra(channel(ChannelB(c)), channel(ChannelG(c)), channel(ChannelR(c)), 255);
            }
        return picture;
    };
    const Image first = frame(1), second = frame(2);
    Keyer keyer;
    const Image once = KeyPicture(second, false, 0, &keyer);
    KeyPicture(first, false, 0, &keyer);
    const Image again = KeyPicture(second, false, 0, &keyer);
    ASSERT_EQ(once.Width(), again.Width());
    EXPECT_EQ(0, std::memcmp(once.Data(), again.Data(), sizeof(uint32_t) * once.Width() * once.Height()));
}

// A scene's picture as the engine gets it from the camera.
Image PictureOf(const vistamat_test::Scene& scene) {
    Image picture(scene.width, scene.height);
    for (int y = 0; y < scene.height; ++y)
        Kernels().yuyvToBgra(&scene.yuyv[static_cast<size_t>(y) * scene.width * 2], picture.Row(y), scene.width);
    return picture;
}

// The items shared out over a pool's threads.
ParallelFor OnPool(WorkerPool& pool) {
    return [&pool](int count, const std::function<void(int)>& job) {
        pool.Run(count, [&](int item, int) { job(item); });
    };
}

// A half-size camera picture (540 x 960) of a generated presenter, or of a
// measured one (`measured`).
Image HalfSizePicture(bool blue, bool shadow, unsigned seed, vistamat_test::Presenter presenter, bool measured,
                      vistamat_test::MeasuredPresenter measuredPresenter) {
    vistamat_test::Scene scene;
    if (measured) {
        vistamat_test::MeasuredOptions options;
        options.presenter = measuredPresenter;
        options.width = 540;
        options.height = 960;
        options.blue = blue;
        options.shadow = shadow;
        options.seed = seed;
        scene = vistamat_test::MakeMeasuredScene(options);
    } else {
        vistamat_test::SceneOptions options;
        options.width = 540;
        options.height = 960;
        options.blue = blue;
        options.presenter = presenter;
        options.shadow = shadow;
        options.seed = seed;
        scene = vistamat_test::MakeScene(options);
    }
    return PictureOf(scene);
}

// One keyer kept from frame to frame (as the engine keeps it) keys each frame
// as a new keyer does, whatever size and cuts came before: nothing of an
// earlier frame's block sums, marks, plate or cloth stays in its working
// memory. Frames with dark screen-hued cloth and without, on either screen.
TEST(Keyer, AKeptKeyerKeysEachFrameAsANewOneWhateverCameBefore) {
    struct Frame {
        int width, height;
        bool blue;
        vistamat_test::Presenter presenter;
        int cut;
        unsigned seed;
        bool checks = false;  // grey checks woven with a dark cloth of the screen's hue
    } frames[] = {{360, 640, false, vistamat_test::Presenter::kRedShirt, 0, 2, true},
                  {360, 640, false, vistamat_test::Presenter::kRedShirt, 0, 3},
                  {270, 480, true, vistamat_test::Presenter::kScreenHuedClothes, 60, 4},
                  {540, 960, false, vistamat_test::Presenter::kStripedTie, 30, 5},
                  {360, 640, true, vistamat_test::Presenter::kCheckedScarf, 0, 6}};
    Keyer keyer;
    for (const Frame& f : frames) {
        vistamat_test::Scene scene;
        if (f.checks) {
            vistamat_test::MeasuredOptions options;
            options.presenter = vistamat_test::MeasuredPresenter::kGreyChecks;
            options.width = f.width;
            options.height = f.height;
            options.blue = f.blue;
            options.seed = f.seed;
            scene = vistamat_test::MakeMeasuredScene(options);
        } else {
            vistamat_test::SceneOptions options;
            options.width = f.width;
            options.height = f.height;
            options.blue = f.blue;
            options.presenter = f.presenter;
            options.shadow = true;
            options.seed = f.seed;
            scene = vistamat_test::MakeScene(options);
        }
        const Image picture = PictureOf(scene);
        KeySettings settings;
        settings.blue = f.blue;
        settings.cutTop = settings.cutLeft = f.cut;
        settings.cutRight = f.cut / 2;
        const Rect all{0, 0, picture.Width(), picture.Height()};
        const Rect keptArea = settings.KeptArea(picture.Width(), picture.Height());
        const Rect shown = settings.ShownArea(picture.Width(), picture.Height());
        Image again(picture.Width(), picture.Height()), fresh(picture.Width(), picture.Height());
        keyer.KeyPicture(picture, all, keptArea, shown, settings, again, Kernels());
        Keyer newKeyer;
        newKeyer.KeyPicture(picture, all, keptArea, shown, settings, fresh, Kernels());
        EXPECT_EQ(0, std::memcmp(again.Data(), fresh.Data(), sizeof(uint32_t) * picture.Width() * picture.Height()))
            << f.width << " x " << f.height << (f.blue ? " blue" : " green") << ", cut " << f.cut;
    }
}

// One keyer and one thread's scratch kept from frame to frame (as the engine
// keeps them) key each frame as new ones do: frames seen through a lens (the
// lens's plane written) and plain ones (the plane left clear) in turn.
TEST(Keyer, AKeptScratchKeysEachFrameAsANewOneWhateverCameBefore) {
    struct Frame {
        bool blue, throughALens;
        unsigned seed;
    } frames[] = {{true, true, 21}, {true, false, 22}, {false, true, 23}, {false, false, 24}};
    Keyer keyer;
    KeyScratch scratch;
    for (const Frame& f : frames) {
        const Image picture = HalfSizePicture(f.blue, !f.throughALens, f.seed, vistamat_test::Presenter::kRedShirt,
                                              f.throughALens, vistamat_test::MeasuredPresenter::kBrownKnitTie);
        KeySettings settings;
        settings.blue = f.blue;
        const Rect all{0, 0, picture.Width(), picture.Height()};
        const Rect kept = settings.KeptArea(picture.Width(), picture.Height());
        const Rect shown = settings.ShownArea(picture.Width(), picture.Height());
        Image again(picture.Width(), picture.Height()), fresh(picture.Width(), picture.Height());
        keyer.Begin(picture, all, kept, shown, settings, again, Kernels());
        keyer.ClassifyRows(0, keyer.RowCount(), scratch, Kernels());
        keyer.Finish();
        keyer.KeyRows(0, keyer.RowCount(), scratch, Kernels());
        keyer.FirmUpRows(0, keyer.RowCount());
        keyer.RepeatEdgeIntoCuts();
        ASSERT_EQ(keyer.Lens() > 0, f.throughALens) << "seed " << f.seed;
        Keyer newKeyer;
        newKeyer.KeyPicture(picture, all, kept, shown, settings, fresh, Kernels());
        EXPECT_EQ(0, std::memcmp(again.Data(), fresh.Data(), sizeof(uint32_t) * picture.Width() * picture.Height()))
            << (f.blue ? "blue" : "green") << (f.throughALens ? ", through a lens" : ", plain");
    }
}

// Dark hair beside skin: before green the hair's green stands below its red
// and blue's mean by about as much as the skin's (a share within spill's
// reach of the skin's), at a quarter of the skin's light. It is no part of the
// skin's material: the skin below it keeps its own green, as the camera gave it
// (flat colours, as the studio's test camera draws its presenter).
TEST(Keyer, SkinBesideDarkHairKeepsItsOwnGreen) {
    constexpr int kW = 320, kH = 240, kHairTop = 24, kSkinTop = 64, kLeft = 64, kRight = 256;
    constexpr int kSkin[3] = {138, 171, 223}, kHair[3] = {30, 42, 60}, kScreen[3] = {50, 180, 40};
    Image picture(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool inside = x >= kLeft && x < kRight && y >= kHairTop;
            const int* colour = !inside ? kScreen : y < kSkinTop ? kHair : kSkin;
            picture.Row(y)[x] = PackBgra(colour[0], colour[1], colour[2], 255);
        }
    KeySettings settings;
    settings.blue = false;
    const Rect all{0, 0, kW, kH};
    Image out(kW, kH);
    Keyer keyer;
    keyer.KeyPicture(picture, all, settings.KeptArea(kW, kH), settings.ShownArea(kW, kH), settings, out, Kernels());
    // The skin's first 40 rows below the hair, clear of the screen at its sides.
    double keyed = 0, camera = 0;
    int pixels = 0;
    for (int y = kSkinTop + 2; y < kSkinTop + 40; ++y)
        for (int x = kLeft + 24; x < kRight - 24; ++x) {
            ASSERT_EQ(ChannelA(out.Row(y)[x]), 255) << x << ", " << y;
            keyed += ChannelG(out.Row(y)[x]);
            camera += ChannelG(picture.Row(y)[x]);
            ++pixels;
        }
    EXPECT_GE(keyed / pixels, camera / pixels - 0.5) << "the skin's green below the hair, keyed against the camera's";
}

// Keyed on the worker threads (the passes' bands and the steps between them
// shared out, each band keyed and firmed up as the engine does it) a frame
// gives the bytes it gives keyed on one thread, whatever the number of
// workers: green and blue screens, subjects of the screen's hue, a shadow, the
// cuts, a camera seen through its lens (its outlines firmed up across the
// bands' edges).
TEST(Keyer, ThreadsKeyTheSameBytesAsOneThread) {
    struct Case {
        bool blue;
        vistamat_test::Presenter presenter;
        bool shadow;
        int cut;
        bool throughALens = false;
    } cases[] = {{false, vistamat_test::Presenter::kScreenHuedClothes, true, 0},
                 {true, vistamat_test::Presenter::kStripedTie, false, 0},
                 {true, vistamat_test::Presenter::kCheckedScarf, true, 40},
                 {true, vistamat_test::Presenter::kRedShirt, false, 0, true}};
    // The second band's first step of every chain comes last: a step that read
    // beyond its reach would see that band's rows before they were written.
    BandChain::SetBeforeStepHook([](int step, int band) {
        if (step == 0 && band == 1) Sleep(3);
    });
    for (const Case& c : cases) {
        const Image picture = HalfSizePicture(c.blue, c.shadow, 21, c.presenter, c.throughALens,
                                              vistamat_test::MeasuredPresenter::kBrownKnitTie);
        KeySettings settings;
        settings.blue = c.blue;
        settings.cutTop = settings.cutLeft = c.cut;
        const Rect all{0, 0, picture.Width(), picture.Height()};
        const Rect kept = settings.KeptArea(picture.Width(), picture.Height());
        const Rect shown = settings.ShownArea(picture.Width(), picture.Height());
        Image alone(picture.Width(), picture.Height());
        Keyer one;
        one.KeyPicture(picture, all, kept, shown, settings, alone, Kernels());
        for (const int workers : {1, 2, 3, 8}) {
            WorkerPool pool;
            pool.Start(workers);
            const ParallelFor onPool = OnPool(pool);
            Image shared(picture.Width(), picture.Height());
            Keyer many;
            std::vector<KeyScratch> scratch(pool.Slots());
            many.Begin(picture, all, kept, shown, settings, shared, Kernels(), onPool);
            const int rows = many.RowCount(), bands = (rows + 31) / 32;
            pool.Run(bands, [&](int band, int slot) {
                many.ClassifyRows(32 * band, std::min(rows, 32 * band + 32), scratch[slot], Kernels());
            });
            many.Finish(onPool);
            BandChain keyThenFirmUp(bands, {0, 1});
            pool.Run(pool.Slots(), [&](int, int slot) {
                keyThenFirmUp.Work([&](int step, int band) {
                    if (step == 0)
                        many.KeyRows(32 * band, std::min(rows, 32 * band + 32), scratch[slot], Kernels());
                    else
                        many.FirmUpRows(32 * band, std::min(rows, 32 * band + 32));
                });
            });
            many.RepeatEdgeIntoCuts();
            pool.Stop();
            if (c.throughALens) {
                EXPECT_EQ(many.Lens(), 1.0f) << "seen through a lens";
            }
            EXPECT_EQ(0, std::memcmp(alone.Data(), shared.Data(), sizeof(uint32_t) * picture.Width() * picture.Height()))
                << "blue " << c.blue << ", cut " << c.cut << ", " << workers << " workers";
        }
    }
    BandChain::SetBeforeStepHook(nullptr);
}

// Steps chained over bands: a band's step waits for the step before on the
// bands within its reach, however late they come (the fifth to eighth bands'
// first step comes last here, across the items' bounds when bands are grouped),
// and for no others; with any number of threads, and with bands grouped into
// items (the last item short); each band's step runs once.
TEST(BandChain, ABandsStepSeesTheStepBeforeOnTheBandsWithinItsReach) {
    constexpr int kBands = 24;
    for (const int workers : {0, 1, 3, 8})
        for (const int reach : {0, 1, 3})
            for (const int perItem : {1, 5}) {
                WorkerPool pool;
                pool.Start(workers);
                std::vector<std::atomic<int>> first(kBands), second(kBands);
                std::atomic<int> wrong{0};
                BandChain chain(kBands, {0, reach}, perItem);
                pool.Run(pool.Slots(), [&](int, int) {
                    chain.Work([&](int step, int band) {
                        if (step == 0) {
                            if (band >= 4 && band < 8) Sleep(5);
                            first[band].fetch_add(1);
                            return;
                        }
                        second[band].fetch_add(1);
                        for (int b = std::max(0, band - reach); b <= std::min(kBands - 1, band + reach); ++b)
                            if (first[b].load() == 0) ++wrong;
                    });
                });
                pool.Stop();
                const std::string where = std::to_string(workers) + " workers, reach " + std::to_string(reach) +
                                          ", " + std::to_string(perItem) + " bands an item";
                EXPECT_EQ(wrong.load(), 0) << where;
                for (int b = 0; b < kBands; ++b) {
                    EXPECT_EQ(first[b].load(), 1) << where << ", band " << b;
                    EXPECT_EQ(second[b].load(), 1) << where << ", band " << b;
                }
            }
}

// The keyer takes groups that are plainly screen or plainly subject by a short
// way; keying every group in full must give the same picture but for a few
// pixels at the noise's edge.
TEST(Keyer, ShortWaysKeyAsEveryGroupInFull) {
    struct Case {
        bool blue;
        vistamat_test::Presenter presenter;
        bool shadow;
        unsigned seed;
        bool throughALens = false;
    } cases[] = {{false, vistamat_test::Presenter::kScreenHuedClothes, true, 31},
                 {false, vistamat_test::Presenter::kRedShirt, false, 32, true},
                 {true, vistamat_test::Presenter::kStripedTie, true, 33},
                 {true, vistamat_test::Presenter::kCheckedScarf, false, 34}};
    for (const Case& c : cases) {
        const Image picture = HalfSizePicture(c.blue, c.shadow, c.seed, c.presenter, c.throughALens,
                                              vistamat_test::MeasuredPresenter::kBrownKnitTie);
        KeySettings settings;
        settings.blue = c.blue;
        const Rect all{0, 0, picture.Width(), picture.Height()};
        const Rect kept = settings.KeptArea(picture.Width(), picture.Height());
        const Rect shown = settings.ShownArea(picture.Width(), picture.Height());
        Image tiered(picture.Width(), picture.Height()), full(picture.Width(), picture.Height());
        Keyer shortWays;
        shortWays.KeyPicture(picture, all, kept, shown, settings, tiered, Kernels());
        Keyer everyGroup;
        everyGroup.KeyEveryGroupInFull(true);
        everyGroup.KeyPicture(picture, all, kept, shown, settings, full, Kernels());
        long differ = 0, alphaOff = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const uint32_t a = tiered.Row(y)[x], b = full.Row(y)[x];
                differ += a != b ? 1 : 0;
                alphaOff += std::abs(static_cast<int>(a >> 24) - static_cast<int>(b >> 24));
            }
        const double pixels = static_cast<double>(picture.Width()) * picture.Height();
        EXPECT_LT(differ / pixels, 0.001) << "blue " << c.blue << ", seed " << c.seed;
        EXPECT_LT(alphaOff / pixels, 0.02) << "mean alpha levels off, blue " << c.blue << ", seed " << c.seed;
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

// A presenter who runs off the picture's bottom, with a camera's garbage in
// the picture's outer rows and columns (a magenta line): the default cuts
// show none of the garbage and open no gap under the presenter; a wide cut
// ends the picture 3 units short of its own width.
TEST(Keyer, TheCutsRepeatTheKeptEdgeOverTheirFirstUnits) {
    using vistamat_test::MeasuredPresenter;
    struct Case {
        MeasuredPresenter presenter;
        bool blue;
        unsigned seed;
        int cutBottom;
    } cases[] = {{MeasuredPresenter::kBrownKnitTie, true, 930, 3}, {MeasuredPresenter::kGreyChecks, false, 955, 3},
                 {MeasuredPresenter::kCurlyKnit, false, 903, 3}, {MeasuredPresenter::kWavyTweed, true, 17, 3},
                 {MeasuredPresenter::kGreyChecks, true, 41, 100}};
    for (const Case& c : cases) {
        vistamat_test::MeasuredOptions options;
        options.presenter = c.presenter;
        options.blue = c.blue;
        options.seed = c.seed;
        options.width = 540;
        options.height = 960;
        const vistamat_test::Scene scene = vistamat_test::MakeMeasuredScene(options);
        const int w = scene.width, h = scene.height;
        Image picture(w, h);
        for (int y = 0; y < h; ++y) Kernels().yuyvToBgra(&scene.yuyv[static_cast<size_t>(y) * w * 2], picture.Row(y), w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (y == 0 || y == h - 1 || x == 0 || x == w - 1) picture.Row(y)[x] = PackBgra(255, 0, 255, 255);
        KeySettings settings;
        settings.blue = c.blue;
        settings.cutBottom = c.cutBottom;
        const Rect all{0, 0, w, h}, kept = settings.KeptArea(w, h), shown = settings.ShownArea(w, h);
        Image out(w, h);
        Keyer keyer;
        keyer.KeyPicture(picture, all, kept, shown, settings, out, Kernels());
        const std::string what = std::string(c.blue ? "blue" : "green") + ", seed " + std::to_string(c.seed) +
                                 ", bottom cut " + std::to_string(c.cutBottom);
        // Every pixel of the shown cuts is its nearest kept pixel; beyond them
        // nothing is shown.
        int differ = 0, beyond = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = out.Row(y)[x];
                const bool inShown = x >= shown.x0 && x < shown.x1 && y >= shown.y0 && y < shown.y1;
                if (!inShown) {
                    beyond += p != 0;
                    continue;
                }
                const int kx = std::clamp(x, kept.x0, kept.x1 - 1), ky = std::clamp(y, kept.y0, kept.y1 - 1);
                differ += p != out.Row(ky)[kx];
            }
        EXPECT_EQ(0, differ) << what;
        EXPECT_EQ(0, beyond) << what;
        // The presenter's last shown row: opaque where the presenter is.
        const int last = shown.y1 - 1;
        int solid = 0, lost = 0;
        for (int x = shown.x0; x < shown.x1; ++x) {
            if (scene.Alpha(x, last) < 0.99f) continue;
            ++solid;
            lost += (out.Row(last)[x] >> 24) < 230;
        }
        EXPECT_GT(solid, w / 8) << what;
        EXPECT_LT(lost, solid / 100 + 1) << what;
        if (c.cutBottom > KeySettings::kCutEdgeShown)
            EXPECT_EQ(shown.y1, h - static_cast<int>(std::lround(h * (c.cutBottom - 3) / 1920.0))) << what;
        else
            EXPECT_EQ(shown.y1, h) << what;
    }
}

// Dense dark hair over a green screen under a tinted light, as a camera's
// 4:2:2 picture shows it: a pair across a strand's edge gives its chroma to
// both pixels. The hair keys as well wherever the cuts put the keyer's blocks
// (a cut of a unit or two moves them all): read as converted, the bright pixel
// of such a pair made the blocks of dense hair look like a screen-hued cloth,
// for some placings of the blocks and not others.
TEST(Keyer, DenseHairKeysAlikeWhereverTheCutsPutTheBlocks) {
    using vistamat_test::Presenter;
    struct Case {
        Presenter presenter;
        unsigned seed;
        double noise;
    } cases[] = {{Presenter::kStripedTie, 751, 1.0}, {Presenter::kRedShirt, 807, 2.5}, {Presenter::kStripedTie, 859, 4.5}};
    for (const Case& c : cases) {
        vistamat_test::SceneOptions options;
        options.presenter = c.presenter;
        options.seed = c.seed;
        options.noise = c.noise;
        options.tintedLight = true;
        const vistamat_test::Scene scene = vistamat_test::MakeScene(options);
        const int w = scene.width, h = scene.height;
        Image picture(w, h);
        for (int y = 0; y < h; ++y) Kernels().yuyvToBgra(&scene.yuyv[static_cast<size_t>(y) * w * 2], picture.Row(y), w);
        const AutoKeyResult key = MeasureKey(picture, false, Kernels());
        const vistamat_test::KeyJudge judge(scene);
        double least = 1, most = 0;
        std::string edges;
        for (const int cut : {0, 1, 2, 3}) {
            KeySettings settings;
            settings.blue = false;
            settings.maxValue = key.highValue;
            settings.minValue = key.lowValue;
            settings.cutTop = settings.cutBottom = settings.cutLeft = settings.cutRight = cut;
            Image out(w, h);
            Keyer keyer;
            keyer.KeyPicture(picture, Rect{0, 0, w, h}, settings.KeptArea(w, h), settings.ShownArea(w, h), settings, out,
                             Kernels());
            vistamat_test::KeyQuality quality;
            judge.JudgeAlpha([&](int x, int y) { return (out.Row(y)[x] >> 24) / 255.0; }, &quality);
            least = std::min(least, quality.edgeError);
            most = std::max(most, quality.edgeError);
            edges += " " + std::to_string(quality.edgeError);
        }
        EXPECT_LT(most, 1.15 * least) << "seed " << c.seed << ", edge error at cuts 0 to 3:" << edges;
    }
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
    map.Measure(picture, Rect{0, 0, 640, 320}, false);
    ASSERT_TRUE(map.Valid());
    EXPECT_NEAR(map.LevelAt(40, 160), (200 - 60) * (1.0 - 0.5 * 40 / 640.0), 8);
    EXPECT_NEAR(map.LevelAt(600, 160), (200 - 60) * (1.0 - 0.5 * 600 / 640.0), 8);
    // Under the subject the level comes from the screen around it.
    const double under = map.LevelAt(320, 250);
    EXPECT_GT(under, 80);
    EXPECT_LT(under, 125);
}

// A camera's 4:2:2 picture shares chroma between neighbours, so its columns
// differ in noise by their parity: the measured noise must not follow the
// parity of where the keyed area begins (the left cut).
TEST(ScreenMap, TheNoiseOfACameraPictureDoesNotFollowTheLeftCut) {
    const int w = 640, h = 480;
    for (const bool blue : {false, true})
        for (const unsigned seed : {1u, 2u, 3u}) {
            std::mt19937 random(seed);
            std::normal_distribution<double> noise(0.0, 2.0 + seed);
            std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double light = 1.0 - 0.3 * x / w;
                    const double paint[3] = {blue ? 40.0 : 70.0, blue ? 90.0 : 180.0, blue ? 190.0 : 80.0};
                    for (int k = 0; k < 3; ++k)
                        rgb[(static_cast<size_t>(y) * w + x) * 3 + k] =
                            static_cast<uint8_t>(std::clamp(std::lround(paint[k] * light + noise(random)), 0L, 255L));
                }
            const std::vector<uint8_t> yuyv = vistamat_test::RgbToYuyv(rgb.data(), w, h);
            Image picture(w, h);
            for (int y = 0; y < h; ++y) Kernels().yuyvToBgra(&yuyv[static_cast<size_t>(y) * w * 2], picture.Row(y), w);
            float noises[4];
            for (int left = 0; left < 4; ++left) {
                ScreenMap map;
                map.Measure(picture, Rect{left, 0, w, h}, blue);
                ASSERT_TRUE(map.Valid());
                noises[left] = map.Noise();
            }
            for (int left = 1; left < 4; ++left)
                EXPECT_NEAR(noises[left], noises[0], 0.08 * noises[0])
                    << (blue ? "blue" : "green") << ", seed " << seed << ", area from column " << left;
        }
}

// Measured with its rows of cells and samples shared out over worker threads
// (in whatever order they take them), the coarse map is the one measured on one
// thread, to the bit: green and blue screens, a shadow that moves the screen
// toward the camera's offset (its cells filled again), an area cut at an odd
// column, a curly knit over the screen.
TEST(ScreenMap, MeasuresTheSameMapOnTheWorkers) {
    WorkerPool pool;
    pool.Start(3);
    const ParallelFor onPool = OnPool(pool);
    struct Case {
        const char* name;
        bool blue;
        bool shadow;
        int left;
        bool knit;
    } cases[] = {{"green shadowed", false, true, 0, false},
                 {"blue unshadowed, cut at an odd column", true, false, 37, false},
                 {"green knit, shadowed", false, true, 0, true},
                 {"blue knit, cut", true, true, 101, true}};
    for (const Case& c : cases) {
        const Image picture = HalfSizePicture(c.blue, c.shadow, c.knit ? 31 : 5, vistamat_test::Presenter::kScreenHuedClothes,
                                              c.knit, vistamat_test::MeasuredPresenter::kCurlyKnit);
        const Rect area{c.left, 0, picture.Width(), picture.Height()};
        ScreenMap alone, shared;
        alone.Measure(picture, area, c.blue);
        shared.Measure(picture, area, c.blue, onPool);
        ASSERT_TRUE(alone.Valid()) << c.name;
        ASSERT_EQ(alone.Valid(), shared.Valid()) << c.name;
        EXPECT_EQ(alone.Noise(), shared.Noise()) << c.name;
        EXPECT_EQ(alone.ShadowOffset(), shared.ShadowOffset()) << c.name;
        int differing = 0;
        for (int y = 0; y < picture.Height(); y += 7)
            for (int x = area.x0; x < area.x1; x += 5) {
                float one[6], other[6];
                alone.ColourAt(x, y, &one[0], &one[1], &one[2]);
                alone.LitColourAt(x, y, &one[3], &one[4], &one[5]);
                shared.ColourAt(x, y, &other[0], &other[1], &other[2]);
                shared.LitColourAt(x, y, &other[3], &other[4], &other[5]);
                differing += std::memcmp(one, other, sizeof one) != 0;
            }
        EXPECT_EQ(0, differing) << c.name << ": points whose screen colours differ";
        alone.PrepareGroups(area.x0, area.Width());
        shared.PrepareGroups(area.x0, area.Width());
        std::vector<ScreenRef> refsAlone(alone.Groups()), refsShared(shared.Groups()), columns;
        for (int y = 0; y < picture.Height(); y += 3) {
            alone.SampleRow(y, refsAlone.data(), columns);
            shared.SampleRow(y, refsShared.data(), columns);
            ASSERT_EQ(0, std::memcmp(refsAlone.data(), refsShared.data(), sizeof(ScreenRef) * refsAlone.size()))
                << c.name << ", row " << y;
        }
    }
}

// A row read at once is the row read point by point, to the bit: the screen's
// references of a row's groups (four at a time, the last ones one by one)
// against each group prepared alone, and the colours along a row of points
// against ColourAt and LitColourAt there. Green and blue screens, shadowed
// (the shadow offset in the references) and not, areas whose groups leave
// none to three over the fours (540 columns cut at 0, 37, 21 and 109).
TEST(ScreenMap, ReadsARowAsPointByPoint) {
    struct Case {
        const char* name;
        bool blue;
        bool shadow;
        int left;
    } cases[] = {{"green shadowed", false, true, 0},
                 {"blue unshadowed, cut at an odd column", true, false, 37},
                 {"green unshadowed, cut", false, false, 21},
                 {"blue shadowed, cut", true, true, 109}};
    for (const Case& c : cases) {
        const Image picture = HalfSizePicture(c.blue, c.shadow, 5, vistamat_test::Presenter::kScreenHuedClothes, false,
                                              vistamat_test::MeasuredPresenter::kCurlyKnit);
        const Rect area{c.left, 0, picture.Width(), picture.Height()};
        ScreenMap map;
        map.Measure(picture, area, c.blue);
        ASSERT_TRUE(map.Valid()) << c.name;
        std::vector<ScreenRef> row, one(1), columns;
        int differing = 0, groups = 0;
        for (int y = 0; y < picture.Height(); y += 37) {
            map.PrepareGroups(area.x0, area.Width());
            groups = map.Groups();
            row.resize(groups);
            map.SampleRow(y, row.data(), columns);
            for (int k = 0; k < groups; ++k) {
                map.PrepareGroups(area.x0 + k * kKeyGroup, std::min(kKeyGroup, area.Width() - k * kKeyGroup));
                map.SampleRow(y, one.data(), columns);
                differing += std::memcmp(&row[k], &one[0], sizeof(ScreenRef)) != 0;
            }
        }
        EXPECT_EQ(0, differing) << c.name << ": groups read apart from their row (" << groups << " a row)";
        differing = 0;
        for (int y = 3; y < picture.Height(); y += 41) {
            std::vector<double> xs;
            for (double x = area.x0 + 0.5; x < area.x1; x += 6.25) xs.push_back(x);
            std::vector<float> along(6 * xs.size());
            ASSERT_TRUE(map.ColoursAlongRow(xs.data(), static_cast<int>(xs.size()), y + 0.5, along.data())) << c.name;
            for (size_t i = 0; i < xs.size(); ++i) {
                float alone[6];
                map.ColourAt(xs[i], y + 0.5, &alone[0], &alone[1], &alone[2]);
                map.LitColourAt(xs[i], y + 0.5, &alone[3], &alone[4], &alone[5]);
                differing += std::memcmp(alone, &along[6 * i], sizeof alone) != 0;
            }
        }
        EXPECT_EQ(0, differing) << c.name << ": points whose colours along the row differ";
    }
}

// The plate is the screen the key measures each pixel against: on a noisy
// screen, flat or unevenly lit, as a camera sends it, it must sit at the
// screen's own mean. The first pass leaves out the pixels darker than a
// neighbour (a strand's weakening); the noise alone darkens some, and their
// share grows with it: left out on one side only, the plate rises above the
// screen, and the screen's darker noise keys as a subject's faint mix.
// Where the screen's hue lies near each pixel, and how many firm pixels, as
// the boxes define them, counted pixel by pixel: areas of odd sizes (against
// the bands of rows and the words of columns the counts run in) with marks
// sparse, dense, in lines and at the corners; one object kept from area to
// area, its rows shared out in any order.
TEST(ScreenHueNear, BoxesHoldWhatTheyCountPixelByPixel) {
    struct Shape {
        int x0, y0, w, h;
    } shapes[] = {{0, 0, 1, 1}, {3, 5, 7, 3}, {0, 0, 64, 64}, {11, 2, 65, 129}, {1, 0, 130, 200}, {0, 7, 300, 9},
                  {5, 5, 17, 70}};
    // Shares of hued and firm pixels in thousandths; -1: lines; -2: corners.
    const int densities[] = {0, 8, 300, 970, 1000, -1, -2};
    const ParallelFor backwards = [](int count, const std::function<void(int)>& job) {
        for (int i = count - 1; i >= 0; --i) job(i);
    };
    ScreenHueNear hueNear;
    unsigned seed = 1;
    for (const Shape& shape : shapes)
        for (const int density : densities) {
            std::mt19937 random(seed++);
            const Rect area{shape.x0, shape.y0, shape.x0 + shape.w, shape.y0 + shape.h};
            hueNear.Begin(area);
            std::vector<uint8_t> hued(static_cast<size_t>(shape.w) * shape.h), firm(hued.size());
            for (int y = 0; y < shape.h; ++y)
                for (int x = 0; x < shape.w; ++x) {
                    const size_t i = static_cast<size_t>(y) * shape.w + x;
                    const bool corner = (x == 0 || x == shape.w - 1) && (y == 0 || y == shape.h - 1);
                    hued[i] = density >= 0 ? static_cast<int>(random() % 1000) < density
                              : density == -1 ? (x + 2 * y) % 37 == 0
                                              : corner;
                    firm[i] = density >= 0 ? !hued[i] && static_cast<int>(random() % 1000) < density
                              : density == -1 ? y % 13 == 4
                                              : corner;
                }
            for (int y = 0; y < shape.h; ++y) {
                std::copy_n(&hued[static_cast<size_t>(y) * shape.w], shape.w, hueNear.HuedRow(area.y0 + y));
                std::copy_n(&firm[static_cast<size_t>(y) * shape.w], shape.w, hueNear.FirmRow(area.y0 + y));
            }
            hueNear.Build(density % 2 == 0 ? ParallelFor(RunSerially) : backwards);
            auto box = [&](const std::vector<uint8_t>& marks, int x, int y, int reach) {
                int count = 0;
                for (int ny = std::max(0, y - reach); ny <= std::min(shape.h - 1, y + reach); ++ny)
                    for (int nx = std::max(0, x - reach); nx <= std::min(shape.w - 1, x + reach); ++nx)
                        count += marks[static_cast<size_t>(ny) * shape.w + nx];
                return count;
            };
            int wrong = 0;
            for (int y = 0; y < shape.h; ++y)
                for (int x = 0; x < shape.w; ++x) {
                    const int expected[3] = {box(hued, x, y, ScreenHueNear::kReach) > 0,
                                             box(hued, x, y, ScreenHueNear::kEdgeReach) > 0,
                                             box(firm, x, y, ScreenHueNear::kFirmReach)};
                    const int found[3] = {hueNear.NearRow(area.y0 + y)[x], hueNear.BesideRow(area.y0 + y)[x],
                                          hueNear.FirmAroundRow(area.y0 + y)[x]};
                    for (int k = 0; k < 3; ++k)
                        if (found[k] != expected[k] && ++wrong <= 3)
                            ADD_FAILURE() << shape.w << " x " << shape.h << ", density " << density << ": "
                                          << (k == 0 ? "near" : k == 1 ? "beside" : "firm around") << " at " << x
                                          << ", " << y << " is " << found[k] << ", not " << expected[k];
                }
        }
}

TEST(ScreenPlate, SitsAtTheNoisyScreensOwnMean) {
    const int w = 640, h = 384;
    constexpr int kBlock = BlockSums::kBlock;
    for (const bool blue : {false, true})
        for (const bool uneven : {false, true})
            for (const unsigned seed : {1u, 2u, 3u})
                for (const double deviation : {2.0, 3.5, 5.0}) {
                    std::mt19937 random(seed * 97 + (blue ? 7 : 0) + (uneven ? 3 : 0));
                    const std::array<double, 3> screen = RandomScreen(blue, random);
                    std::normal_distribution<double> noise(0.0, deviation);
                    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const double light = uneven ? 1.0 - 0.3 * x / w - 0.15 * y / h : 1.0;
                            for (int k = 0; k < 3; ++k)
                                rgb[(static_cast<size_t>(y) * w + x) * 3 + k] = static_cast<uint8_t>(
                                    std::clamp(std::lround(screen[k] * light + noise(random)), 0L, 255L));
                        }
                    const Image picture = AsTheCameraSendsIt(rgb, w, h);
                    Keyer keyer;
                    KeyPicture(picture, blue, 0, &keyer, true);
                    ASSERT_TRUE(keyer.Plate().Valid());
                    // The plate as the key samples it against the pixels
                    // themselves, over the blocks clear of the picture's border.
                    std::vector<float> plate(static_cast<size_t>(kPlatePlanes) * w), columns;
                    double lift[3] = {0, 0, 0};
                    int pixels = 0;
                    for (int y = kBlock; y < h - kBlock; ++y) {
                        keyer.Plate().SampleRow(y, plate.data(), columns, Kernels());
                        for (int x = kBlock; x < w - kBlock; ++x) {
                            const uint32_t p = picture.Row(y)[x];
                            const int own[3] = {ChannelB(p), ChannelG(p), ChannelR(p)};
                            for (int c = 0; c < 3; ++c) lift[c] += plate[static_cast<size_t>(c) * w + x] - own[c];
                            ++pixels;
                        }
                    }
                    for (int c = 0; c < 3; ++c)
                        EXPECT_NEAR(lift[c] / pixels, 0.0, 0.1)
                            << (blue ? "blue" : "green") << (uneven ? ", unevenly lit" : ", flat") << ", seed " << seed
                            << ", noise " << deviation << ", channel " << "bgr"[c];
                }
}

// A strip of screen two to three of the screen map's cells wide along one
// edge of the picture, beside a subject that fills the rest but for open
// screen at the far side and at one end, under a second light of another
// colour on the strip: the screen's hue there is known only from the strip
// itself, whose cells the picture's edge cuts the windows of. The strip keys
// clear and the subject stays opaque, at every edge, for both screens.
enum class PictureEdge { kLeft, kRight, kTop, kBottom };

struct EdgeStrip {
    PictureEdge edge;
    bool blue;
    unsigned seed;
};

struct EdgeStripScene {
    Image picture;
    // Per pixel: 1 = the strip's screen clear of the subject, 2 = the subject
    // well inside, 0 = the rest.
    std::vector<uint8_t> part;
};

EdgeStripScene ScreenStripAlongAnEdge(const EdgeStrip& c) {
    constexpr int kAlong = 960, kClear = 4;
    std::mt19937 random(c.seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    auto between = [&](double a, double b) { return a + (b - a) * share(random); };
    // Across the edge the picture ends anywhere within the map's last cell.
    const int across = 2 * static_cast<int>(between(340, 380));
    const bool upright = c.edge == PictureEdge::kLeft || c.edge == PictureEdge::kRight;
    const int w = upright ? across : kAlong, h = upright ? kAlong : across;
    const std::array<double, 3> paint = RandomScreen(c.blue, random);
    const double cloth[3] = {between(120, 200), between(60, 120), between(40, 90)};
    const int strip = static_cast<int>(between(2 * ScreenMap::kCellSize, 3 * ScreenMap::kCellSize));
    const int open = static_cast<int>(between(90, 130)), beyond = across - static_cast<int>(between(130, 170));
    // The second light: redder or bluer, on a soft-edged part of the strip
    // well away from the open screen.
    const double tint = between(0.1, 0.18) * (share(random) < 0.5 ? -1 : 1);
    const double tintAlong = between(0.55, 0.8), tintRadius = between(0.2, 0.3);
    const double fall = between(0.15, 0.3);
    std::normal_distribution<double> noise(0.0, between(0.8, 1.6));
    EdgeStripScene s{Image(w, h), std::vector<uint8_t>(static_cast<size_t>(w) * h, 0)};
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // u: in from the edge; v: along it.
            const int u = c.edge == PictureEdge::kLeft    ? x
                          : c.edge == PictureEdge::kRight ? w - 1 - x
                          : c.edge == PictureEdge::kTop   ? y
                                                          : h - 1 - y;
            const int v = upright ? y : x;
            const bool subject = u >= strip && u < beyond && v >= open;
            const double fu = static_cast<double>(u) / across, fv = static_cast<double>(v) / kAlong;
            const double light = 1.05 - fall * fv - 0.1 * fu;
            const double du = static_cast<double>(u) / kAlong, dv = fv - tintAlong;
            const double tinted = tint * std::clamp(1.5 - std::sqrt(du * du + dv * dv) / tintRadius, 0.0, 1.0);
            const double cast[3] = {1 + tinted, 1.0, 1 - tinted};  // r, g, b
            const size_t i = static_cast<size_t>(y) * w + x;
            for (int k = 0; k < 3; ++k) {
                const double level = subject ? cloth[k] : paint[k] * light * cast[k];
                rgb[3 * i + k] = static_cast<uint8_t>(std::clamp(std::lround(level + noise(random)), 0L, 255L));
            }
            if (u < strip - kClear && v >= open + kClear) s.part[i] = 1;
            if (u >= strip + kClear && u < beyond - kClear && v >= open + kClear) s.part[i] = 2;
        }
    s.picture = AsTheCameraSendsIt(rgb, w, h);
    return s;
}

TEST(Keyer, AScreenStripAlongThePicturesEdgeUnderASecondLightKeysClear) {
    const char* const edges[] = {"left", "right", "top", "bottom"};
    for (const bool blue : {false, true})
        for (const PictureEdge edge : {PictureEdge::kLeft, PictureEdge::kRight, PictureEdge::kTop, PictureEdge::kBottom})
            for (const unsigned seed : {1u, 2u, 3u, 4u}) {
                const EdgeStripScene s = ScreenStripAlongAnEdge(EdgeStrip{edge, blue, seed});
                const Image out = KeyPicture(s.picture, blue, 0, nullptr, true);
                int screen = 0, left = 0, subject = 0, holes = 0;
                for (int y = 0; y < s.picture.Height(); ++y)
                    for (int x = 0; x < s.picture.Width(); ++x) {
                        const int part = s.part[static_cast<size_t>(y) * s.picture.Width() + x];
                        const int a = static_cast<int>(out.Row(y)[x] >> 24);
                        if (part == 1) ++screen, left += a > 25 ? 1 : 0;
                        if (part == 2) ++subject, holes += a < 128 ? 1 : 0;
                    }
                const std::string what = std::string(blue ? "blue" : "green") + ", strip along the " +
                                         edges[static_cast<int>(edge)] + " edge, seed " + std::to_string(seed);
                EXPECT_LT(left, screen / 200) << left << " of " << screen << " pixels of the strip left, " << what;
                EXPECT_LT(holes, subject / 1000) << holes << " of " << subject << " subject pixels keyed out, " << what;
            }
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
