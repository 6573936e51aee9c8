/*
 * Feeds PcmAssembler samples as a capture source would and drains its fixed-size buffers until
 * NextBuffer returns null. The tests compare sample order when the format already matches, level
 * and channel balance when rate and layout are converted, and which formats IsValidPcmFormat
 * accepts.
 */
#include "pcm_assembler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace qcap {
namespace {

TEST(PcmAssembler, SlotFormatIsCutIntoWholeBuffersInOrder) {
    const PcmFormat format{2, 44100, 7056};
    PcmAssembler assembler(format);
    // 10,000 stereo sample frames counting up, pushed in uneven pieces.
    std::vector<int16_t> all(20000);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int16_t>(i);
    std::vector<int16_t> received;
    // Counted in 16-bit values, adding up to 20,000; each is even, so halving it gives whole
    // stereo frames: 500, 1501, 8, 4500 and 3491.
    const size_t pieces[] = {1000, 3002, 16, 9000, 6982};
    size_t at = 0;
    for (size_t piece : pieces) {
        const std::vector<int16_t> part(all.begin() + at, all.begin() + at + piece);
        at += piece;
        ASSERT_TRUE(assembler.Push(InterleavedSamples(AV_SAMPLE_FMT_S16, 2, 44100, static_cast<int>(piece / 2),
                                                      reinterpret_cast<const uint8_t*>(part.data()))));
        // Drained in a loop because one push can complete several buffers: 980 bytes are left
        // before the 9000 piece, whose 18,000 bytes make 18,980, enough for two buffers with 4,868
        // over.
        while (const uint8_t* buffer = assembler.NextBuffer()) {
            const auto* samples = reinterpret_cast<const int16_t*>(buffer);
            received.insert(received.end(), samples, samples + 7056 / 2);
        }
    }
    // 40,000 bytes hold five whole buffers; the rest waits for more.
    ASSERT_EQ(received.size(), 5u * 7056 / 2);
    // The sixteen-bit counter makes a lost, repeated or swapped sample show up at its index.
    for (size_t i = 0; i < received.size(); ++i) ASSERT_EQ(received[i], static_cast<int16_t>(i)) << i;
    assembler.Reset();
    EXPECT_EQ(assembler.NextBuffer(), nullptr);
}

TEST(PcmAssembler, OtherRatesAndLayoutsAreConverted) {
    // One second of a mono float tone at 48 kHz becomes about one second of
    // 16-bit stereo at 44.1 kHz, with the tone on both channels.
    const PcmFormat format{2, 44100, 7056};
    PcmAssembler assembler(format);
    std::vector<float> tone(48000);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * static_cast<float>(std::sin(i * 2 * 3.14159265 * 441 / 48000));
    ASSERT_TRUE(assembler.Push(
        InterleavedSamples(AV_SAMPLE_FMT_FLT, 1, 48000, 48000, reinterpret_cast<const uint8_t*>(tone.data()))));
    int buffers = 0;
    double peak_left = 0, peak_right = 0, difference = 0;
    while (const uint8_t* buffer = assembler.NextBuffer()) {
        const auto* samples = reinterpret_cast<const int16_t*>(buffer);
        for (int i = 0; i < 7056 / 2; i += 2) {
            peak_left = std::max(peak_left, std::abs(static_cast<double>(samples[i])));
            peak_right = std::max(peak_right, std::abs(static_cast<double>(samples[i + 1])));
            difference = std::max(difference, std::abs(static_cast<double>(samples[i] - samples[i + 1])));
        }
        ++buffers;
    }
    EXPECT_GE(buffers, 23);  // 25 buffers of 40 ms, less the resampler's delay
    EXPECT_LE(buffers, 25);
    // With a peak of 0.5 this expects about 11,585; the wide margin leaves room for resampling.
    EXPECT_NEAR(peak_left, 0.5 * 32767 / std::sqrt(2.0), 1500);  // mono spreads at -3 dB
    EXPECT_LE(difference, 1);
    EXPECT_NEAR(peak_right, peak_left, 1);
}

TEST(PcmAssembler, FormatsOutsideTheRangeAreRefused) {
    // In turn: no channels, too many channels, too low a rate, an empty buffer, 7055 bytes that do
    // not divide into 4-byte stereo frames, and a negative size.
    const PcmFormat bad[] = {{0, 44100, 7056}, {9, 44100, 7056}, {2, 4000, 7056},
                             {2, 44100, 0},    {2, 44100, 7055}, {2, 44100, -4}};
    for (const PcmFormat& format : bad) EXPECT_FALSE(IsValidPcmFormat(format)) << format.channels;
    EXPECT_TRUE(IsValidPcmFormat({2, 44100, 7056}));
    // One mono 16-bit sample is already a whole frame, so two bytes are enough.
    EXPECT_TRUE(IsValidPcmFormat({1, 8000, 2}));
}

}  // namespace
}  // namespace qcap
