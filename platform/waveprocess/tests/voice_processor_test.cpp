/*
 * Checks the processing chain through WaveStream, and the byte queue on its own. The level tests
 * build a signal, send it through the Process helper and measure windows of the output in dB. Each
 * run uses a fresh stream, so no adapted gain passes from one case to the next. The measured
 * windows start late enough for the gate and the gain to have reached the state being checked.
 */
#include "pcm_fifo.h"
#include "signals.h"
#include "wave_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace wavetest;

// Runs the PCM through a fresh stream in microphone-sized pieces.
std::vector<int16_t> Process(const std::vector<int16_t>& in) {
    // Keeping 60 seconds is more than any signal here lasts, so the queue drops nothing and the
    // amounts must match.
    waveprocess::WaveStream stream(kRate, 60);
    std::vector<int16_t> out(in.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(in.data());
    const size_t total = in.size() * 2;
    size_t taken = 0;
    // 7056 bytes are 1764 whole frames, 40 ms at 44100 Hz, so every Take empties what its Put
    // produced.
    for (size_t at = 0; at < total; at += 7056) {
        stream.Put(bytes + at, std::min<size_t>(7056, total - at));
        taken += stream.Take(reinterpret_cast<uint8_t*>(out.data()) + taken, total - taken);
    }
    EXPECT_EQ(taken, total);
    return out;
}

TEST(WaveStream, OutputHasTheInputsFormatAndAmountWhateverThePieces) {
    const std::vector<int16_t> in = Tone(1.0, -20, -26);
    const auto* bytes = reinterpret_cast<const uint8_t*>(in.data());
    const size_t total = in.size() * 2;
    waveprocess::WaveStream stream(kRate, 10);
    std::vector<uint8_t> out(total + 64);
    size_t put = 0, taken = 0, piece = 1;
    while (put < total) {
        const size_t n = std::min(piece, total - put);  // 1, 8, 15, ... bytes: frames split anywhere
        stream.Put(bytes + put, n);
        put += n;
        piece += 7;
        // Rounded down this is 1020 bytes. Later pieces are larger than that, so a backlog builds
        // up and the loop after this one drains it.
        const size_t capacity = 1023;  // not a whole number of sample frames
        const size_t got = stream.Take(out.data() + taken, capacity);
        EXPECT_EQ(got % 4, 0u);
        EXPECT_LE(got, capacity);
        taken += got;
    }
    while (size_t got = stream.Take(out.data() + taken, 1023)) taken += got;
    EXPECT_EQ(taken, total);
    // Same sample order: the processed tone keeps its left/right level difference.
    std::vector<int16_t> samples(total / 2);
    std::copy(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(total), reinterpret_cast<uint8_t*>(samples.data()));
    // One gain for both channels keeps the 6 dB between -20 and -26; swapped or shifted samples
    // would change it.
    EXPECT_NEAR(LevelDb(samples, 0, 0.5, 1.0) - LevelDb(samples, 1, 0.5, 1.0), 6.0, 0.1);
}

struct LevelCase {
    const char* name;
    bool noise;
    double in_db;
    double out_db;     // settled output level
    double tolerance;  // dB
};

// Each expected level is the input plus a limited gain: -40 dB wants +20 but gets +12, giving -28,
// and -8 wants -12 but gets -6, giving -14. The noise never opens the gate, so -65 falls by 24 to
// -89, where the RMS is only about 1.2 sample steps and rounding shows.
TEST(VoiceProcessor, SettledLevels) {
    const LevelCase cases[] = {
        {"room noise is gated", true, -65, -89, 2.0},
        {"voice at the target passes", false, -20, -20, 0.5},
        {"quiet voice comes up", false, -30, -20, 0.7},
        {"distant voice rises by 12 dB at most", false, -40, -28, 0.7},
        {"loud voice comes down by 6 dB at most", false, -8, -14, 0.7},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int16_t> in = c.noise ? Noise(5.0, c.in_db) : Tone(5.0, c.in_db, c.in_db);
        const std::vector<int16_t> out = Process(in);
        // A full 12 dB rise takes 2 seconds at 6 dB a second, so the last half second is settled.
        EXPECT_NEAR(LevelDb(out, 0, 4.5, 5.0), c.out_db, c.tolerance);
        EXPECT_NEAR(LevelDb(out, 1, 4.5, 5.0), c.out_db, c.tolerance);
    }
}

TEST(VoiceProcessor, GainMovesAtMostSixDecibelsASecond) {
    const std::vector<int16_t> out = Process(Tone(3.0, -40, -40));
    // The first 50 ms are left out because the detector and gate are still opening.
    double previous = LevelDb(out, 0, 0.05, 0.3);
    EXPECT_NEAR(previous, -40, 1.5);
    for (double t = 0.3; t + 0.25 <= 3.0; t += 0.25) {
        const double level = LevelDb(out, 0, t, t + 0.25);
        EXPECT_GE(level, previous - 0.05);
        // 6 dB a second allows 1.5 dB between windows 0.25 s apart; the other 0.2 is slack for
        // measuring.
        EXPECT_LE(level - previous, 6.0 * 0.25 + 0.2) << "at " << t << " s";
        previous = level;
    }
    EXPECT_NEAR(LevelDb(out, 0, 2.6, 2.9), -28, 0.5);  // +12 dB reached after some 2 s
}

TEST(VoiceProcessor, PausesNeitherRaiseTheGainNorCutTheVoice) {
    std::vector<int16_t> in = Tone(2.0, -20, -20);
    Append(in, Noise(3.0, -75));
    Append(in, Tone(2.0, -20, -20));
    const std::vector<int16_t> out = Process(in);
    // -75 less the gate's 24 dB is about -99. The window starts 1.5 s into the pause, well after
    // the hold and the 150 ms release.
    EXPECT_LT(LevelDb(out, 0, 3.5, 5.0), -95.0);               // the pause is turned down
    // The detector needs about 83 ms to fall from -20 to -56 dB, and until then the gain may still
    // creep up by at most 0.5 dB. After that it is frozen for the pause.
    EXPECT_NEAR(LevelDb(out, 0, 5.05, 5.5), -20.0, 1.0);       // and the voice returns as it was
}

TEST(VoiceProcessor, PeaksStayBelowMinusOneDbfsWithoutWrapping) {
    // Full-scale square wave: the gain starts at 0 dB, so only the limiter keeps it in range.
    std::vector<int16_t> in(static_cast<size_t>(kRate) * 2 * 2);
    for (size_t i = 0; i < in.size() / 2; ++i) {
        // 50 frames per half wave make a tone of 441 Hz.
        const int16_t v = (i / 50) % 2 ? -32768 : 32767;
        in[2 * i] = v;
        in[2 * i + 1] = v;
    }
    const std::vector<int16_t> out = Process(in);
    for (size_t i = 0; i < in.size(); ++i) {
        // The ceiling of 0.8912509 times 32768 rounds to 29205.
        ASSERT_LE(std::abs(static_cast<int>(out[i])), 29205) << i;
        if (std::abs(static_cast<int>(out[i])) > 100) {
            // A sample that wrapped around would have the opposite sign to its input.
            ASSERT_EQ(out[i] > 0, in[i] > 0) << i;
        }
    }
}

TEST(WaveStream, ResetForgetsPendingSoundAndAdaptedGain) {
    waveprocess::WaveStream stream(kRate, 10);
    const std::vector<int16_t> quiet = Tone(3.0, -40, -40);
    // One byte short of the last frame, so 3 bytes are being carried when Reset runs.
    stream.Put(reinterpret_cast<const uint8_t*>(quiet.data()), quiet.size() * 2 - 1);
    // 3 seconds at 6 dB a second are enough to reach the +12 dB cap.
    EXPECT_GT(stream.Processor().Level().GainDb(), 11.0);
    stream.Reset();
    EXPECT_EQ(stream.Pending(), 0u);
    EXPECT_EQ(stream.Processor().Level().GainDb(), 0.0);
    const int16_t frame[2] = {1000, -1000};  // the split byte of before is gone too
    stream.Put(reinterpret_cast<const uint8_t*>(frame), 4);
    EXPECT_EQ(stream.Pending(), 4u);
}

TEST(PcmFifo, KeepsTheNewestBytesUpToItsLimitInWholeUnits) {
    waveprocess::PcmFifo fifo(10, 4);  // 8 usable bytes
    uint8_t data[12];
    for (int i = 0; i < 12; ++i) data[i] = static_cast<uint8_t>(i);
    fifo.Append(data, 4);
    fifo.Append(data + 4, 8);
    EXPECT_EQ(fifo.Size(), 8u);
    EXPECT_EQ(fifo.DroppedBytes(), 4u);
    uint8_t out[12] = {};
    // A capacity of 7 holds one unit of 4: bytes 4 to 7 leave and 8 to 11 stay.
    EXPECT_EQ(fifo.Take(out, 7), 4u);
    EXPECT_EQ(out[0], 4);
    // The new data loses its first 4 bytes and the 4 still waiting go too, so the output starts at
    // 4 again.
    fifo.Append(data, 12);  // more than the limit at once
    EXPECT_EQ(fifo.Take(out, 12), 8u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[7], 11);
    EXPECT_EQ(fifo.Size(), 0u);
}

}  // namespace
