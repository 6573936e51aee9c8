/*
 * Checks the level arithmetic on its own, then the meter that applies it to 16-bit stereo buffers,
 * and last the byte ring for sound. The meter tests depend on the order of calls: a measurement
 * happens on each fourth buffer, and the value stays readable until the next one. Each block
 * therefore feeds buffers in counts that place the interesting one fourth.
 */
#include "audio_buffer.h"
#include "level_meter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

using compressor::LevelMeter;

// A 40 ms microphone buffer whose left samples are all `left` and right all `right`.
std::vector<uint8_t> Buffer(int16_t left, int16_t right, size_t pairs = 1764) {
    std::vector<int16_t> samples(pairs * 2);
    for (size_t i = 0; i < pairs; ++i) {
        // The left samples alternate in sign while the right ones are constant. Squaring drops the
        // sign, so either channel's RMS is the magnitude passed in.
        samples[2 * i] = static_cast<int16_t>(i % 2 ? left : -left);
        samples[2 * i + 1] = right;
    }
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

TEST(LevelMeter, LevelIsTheRmsInDecibelsAboveTen) {
    // The level is 20 x log10(rms / 10) cut toward zero: 15 gives 3.52 and so 3, 9 gives -0.92 and
    // so 0, 5 gives -6.02 and so -6. Rounding down would turn the last two into -1 and -7.
    struct Case {
        double rms;
        int level;
    } cases[] = {{10, 0}, {1, -20}, {100, 20}, {23170, 67}, {32767, 70}, {15, 3}, {9, 0}, {5, -6}};
    // The function takes the sum of squares and the sample count, so the wanted RMS is squared and
    // multiplied by 128.
    for (const Case& c : cases)
        EXPECT_EQ(compressor::LevelFromSquares(c.rms * c.rms * 128, 128), c.level) << c.rms;
    EXPECT_EQ(compressor::LevelFromSquares(0, 128), INT_MIN);  // silence
}

TEST(LevelMeter, MeasuresEveryFourthBufferFromItsFirst128Pairs) {
    LevelMeter meter;
    const std::vector<uint8_t> loud = Buffer(1000, 100), quiet = Buffer(10, 10);
    for (int i = 0; i < 3; ++i) {
        meter.OnBuffer(loud.data(), loud.size());
        EXPECT_EQ(meter.Left(), 0);
    }
    meter.OnBuffer(loud.data(), loud.size());
    EXPECT_EQ(meter.Left(), 40);
    EXPECT_EQ(meter.Right(), 20);
    for (int i = 0; i < 3; ++i) meter.OnBuffer(quiet.data(), quiet.size());
    EXPECT_EQ(meter.Left(), 40);  // buffers 1-3 after a measurement change nothing

    // Only the first 128 pairs count: a loud tail does not move the level.
    std::vector<uint8_t> tail = Buffer(10, 10);
    const std::vector<uint8_t> loud_tail = Buffer(30000, 30000);
    // 128 pairs of two 16-bit samples are 512 bytes. Everything after them is loud and would raise
    // the level far above 0 if it were read.
    std::copy(loud_tail.begin() + 512, loud_tail.end(), tail.begin() + 512);
    // The three quiet buffers above came first, so this is the fourth and gets measured.
    meter.OnBuffer(tail.data(), tail.size());
    EXPECT_EQ(meter.Left(), 0);
    EXPECT_EQ(meter.Right(), 0);

    const std::vector<uint8_t> silence = Buffer(0, 0);
    for (int i = 0; i < 4; ++i) meter.OnBuffer(silence.data(), silence.size());
    EXPECT_EQ(meter.Left(), INT_MIN);
    EXPECT_EQ(meter.Right(), INT_MIN);
}

TEST(LevelMeter, ShortBuffersAreReadOnlyAsFarAsTheyGo) {
    LevelMeter meter;
    const std::vector<uint8_t> shortest = Buffer(100, 100, 32);  // 128 bytes
    for (int i = 0; i < 4; ++i) meter.OnBuffer(shortest.data(), shortest.size());
    // 32 x 100 x 100 / 128 = 2500, whose root is 50, and 20 x log10(5) = 13.98. Dividing by the 32
    // pairs present would give 20.
    EXPECT_EQ(meter.Left(), 13);  // 32 of 128 pairs: RMS 50
    std::vector<uint8_t> none;
    // Four empty buffers leave the level as it was; they do not count as silence, which would read
    // INT_MIN.
    for (int i = 0; i < 4; ++i) meter.OnBuffer(none.data(), 0);
    EXPECT_EQ(meter.Left(), 13);
}

TEST(AudioBuffer, KeepsOrderAcrossTheRingsEndAndRefusesWhatDoesNotFit) {
    compressor::AudioBuffer buffer;
    buffer.Allocate(10);
    const uint8_t a[6] = {1, 2, 3, 4, 5, 6}, b[7] = {7, 8, 9, 10, 11, 12, 13};
    uint8_t out[10] = {};
    ASSERT_TRUE(buffer.Append(a, 6));
    // Leaves 5 and 6 in the ring with four free bytes behind them, so the next seven bytes must
    // continue at its start.
    ASSERT_TRUE(buffer.TakeFront(out, 4));
    ASSERT_TRUE(buffer.Append(b, 7));  // wraps
    EXPECT_EQ(buffer.Size(), 9u);
    // One byte is free, and two are refused as a whole: the nine bytes taken below hold no part of
    // them.
    EXPECT_FALSE(buffer.Append(a, 2));
    EXPECT_FALSE(buffer.TakeFront(out, 10));
    ASSERT_TRUE(buffer.TakeFront(out, 9));
    const uint8_t expected[9] = {5, 6, 7, 8, 9, 10, 11, 12, 13};
    EXPECT_EQ(std::memcmp(out, expected, 9), 0);
    EXPECT_TRUE(buffer.TakeFront(out, 0));
    buffer.Free();
    // Without storage a single byte no longer fits, while an append of nothing still succeeds.
    EXPECT_FALSE(buffer.Append(a, 1));
    EXPECT_TRUE(buffer.Append(a, 0));
}

}  // namespace
