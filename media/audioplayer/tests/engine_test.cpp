// The playback engine's parts: sample scaling and channel choice, the sound
// output's effects as this system offers them and its writer's stop, the music
// device graph, and the download progress figures.
#include "engine/device_graph.h"
#include "engine/sample_output.h"
#include "engine/sound_output.h"
#include "player/download_progress.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <thread>
#include <uuids.h>
#include <vfwmsgs.h>
#include <vector>

namespace {

using engine::ConvertFrame;
using engine::ScaleSample;
using engine::SoundOutput;

// Declare it before anything that holds COM objects: locals are destroyed in reverse order, so
// CoUninitialize then runs last, also when a failed ASSERT leaves the test early.
struct ComScope {
    ComScope() { CoInitialize(nullptr); }
    ~ComScope() { CoUninitialize(); }
};

// The largest fixed-point value below 1.0. It rounds to 32768 at 16 bits, so the expected 32767
// depends on the limiter as well.
const mad_fixed_t kFullScale = MAD_F_ONE - 1;

// MAD_F_ONE is 2^28, so one 16-bit step is 2^28 / 2^15 = 8192 units and 4096 is exactly half a
// step. The row with -(MAD_F_ONE / 2) - 8192 at volume 50 starts from -16385 steps; half of that
// is -8192.5, which truncates to -8192.
TEST(SampleOutput, ScalesRoundsAndLimits) {
    struct Case {
        mad_fixed_t sample;
        int volume;
        short expected;
    } cases[] = {
        {kFullScale, 100, 32767},
        {-MAD_F_ONE, 100, -32768},
        {MAD_F_ONE * 4, 100, 32767},          // beyond full scale: clipped
        {-MAD_F_ONE * 4, 100, -32768},
        {MAD_F_ONE / 2, 100, 16384},
        {MAD_F_ONE / 2, 50, 8192},            // half volume halves the sample
        {MAD_F_ONE / 2, 0, 0},
        {MAD_F_ONE / 2, 300, 32767},          // amplified and limited
        {-(MAD_F_ONE / 2), 300, -32768},
        {4095, 100, 0},                       // rounding: below half a step
        {4096, 100, 1},
        {-(MAD_F_ONE / 2) - 8192, 50, -8192},
        {-(MAD_F_ONE / 2), 199, -32604},      // -16,384 x 1.99 = -32,604.16, truncated toward zero
    };
    for (const Case& c : cases) EXPECT_EQ(ScaleSample(c.sample, c.volume), c.expected) << c.sample << " " << c.volume;
}

struct Pair {
    short left, right;
};

// Runs three samples per channel through ConvertFrame at volume 100 and reassembles its
// little-endian bytes, left before right. The result is empty when ConvertFrame reports no bytes
// written.
std::vector<Pair> Convert(int channels, int mode, bool dual) {
    static mad_fixed_t left[3] = {MAD_F_ONE / 4, MAD_F_ONE / 8, 0};
    static mad_fixed_t right[3] = {-(MAD_F_ONE / 4), MAD_F_ONE / 16, MAD_F_ONE / 2};
    // Both channels are handed over even when channels is 1. Their samples differ, so a wrong read
    // of the second one would show in the pairs.
    const mad_fixed_t* ch[2] = {left, right};
    BYTE out[3 * 4];
    DWORD n = ConvertFrame(ch, channels, 3, 100, mode, dual, out);
    std::vector<Pair> pairs;
    for (DWORD i = 0; i + 4 <= n; i += 4)
        pairs.push_back({short(out[i] | (out[i + 1] << 8)), short(out[i + 2] | (out[i + 3] << 8))});
    return pairs;
}

// Without dual, mode 0 puts the left channel on both sides, mode 1 the right, and mode 2 keeps
// stereo. With dual set the mode no longer matters for two channels, which is why even mode 5
// gives left and right.
TEST(SampleOutput, ChoosesChannelsByTrackMode) {
    const short L[3] = {8192, 4096, 0};
    const short R[3] = {-8192, 2048, 16384};
    struct Case {
        int channels, mode;
        bool dual;
        const short* left;
        const short* right;
    } cases[] = {
        {2, 0, false, L, L}, {2, 1, false, R, R}, {2, 2, false, L, R},
        {2, 0, true, L, R},  {2, 1, true, L, R},  {2, 5, true, L, R},
        // A single-channel frame has only its first channel.
        {1, 0, false, L, L}, {1, 1, false, L, L}, {1, 2, false, L, L}, {1, 0, true, L, L},
    };
    for (const Case& c : cases) {
        auto pairs = Convert(c.channels, c.mode, c.dual);
        // Has to stop the test here, because the loop below reads three pairs.
        ASSERT_EQ(pairs.size(), 3u) << c.channels << " " << c.mode << " " << c.dual;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pairs[i].left, c.left[i]) << c.channels << " " << c.mode << " " << c.dual << " " << i;
            EXPECT_EQ(pairs[i].right, c.right[i]) << c.channels << " " << c.mode << " " << c.dual << " " << i;
        }
    }
    EXPECT_TRUE(Convert(2, 3, false).empty());  // another mode writes nothing
    EXPECT_TRUE(Convert(2, -1, false).empty());
}

TEST(DownloadProgress, WorksInSixtyFourBits) {
    // 43,000,000 x 100 does not fit 32 bits.
    auto p = player::ProgressOf(43000000ULL, 50000000ULL);
    EXPECT_EQ(p.percent, 86u);
    EXPECT_EQ(p.remainder, 0u);
    // The remainder belongs to the multiplied value: 3,000,000,001 x 100 = 300,000,000,100, which
    // is 75 x 4,000,000,000 with 100 left over.
    p = player::ProgressOf(3000000001ULL, 4000000000ULL);
    EXPECT_EQ(p.percent, 75u);
    EXPECT_EQ(p.remainder, 100u);
    p = player::ProgressOf(10000, 100000);
    EXPECT_EQ(p.percent, 10u);
}

// Which effects exist depends on the system, so the number of bands is printed and not checked,
// and the reverb values are compared only where a reverb was obtained.
TEST(SoundOutput, ObtainsTheEffectsThisSystemOffers) {
    ComScope com;
    SoundOutput out;
    ASSERT_EQ(out.SetUp(44100), SoundOutput::kOk);
    int bands = 0;
    for (int i = 0; i < SoundOutput::kEqualiserBands; ++i) bands += out.HasEqualiserBand(i) ? 1 : 0;
    printf("note: equaliser bands obtained: %d of 10; room reverb: %s\n", bands, out.HasReverb() ? "yes" : "no");
    if (out.HasReverb()) {
        DSFXI3DL2Reverb params;
        ASSERT_TRUE(out.GetReverbParameters(&params));
        EXPECT_FLOAT_EQ(params.flDecayTime, 0.1f);
        EXPECT_FLOAT_EQ(params.flDecayHFRatio, 2.0f);
        EXPECT_EQ(params.lReflections, 1000);
        EXPECT_EQ(params.lReverb, -10000);
        EXPECT_FLOAT_EQ(params.flHFReference, 20000.0f);
        // Changes only the local copy. The 1000 expected below must therefore come from the second
        // GetReverbParameters call and cannot be left over from the first.
        params.lReflections = -500;
        // A preset (which this system may refuse), then the reflections forced up again.
        out.SetEnvironment(DSFX_I3DL2_ENVIRONMENT_PRESET_CONCERTHALL);
        ASSERT_TRUE(out.GetReverbParameters(&params));
        EXPECT_EQ(params.lReflections, 1000);
    }
    out.SetEqualiserBand(3, 440.0f, 12.0f, 6.0f);  // no effect when the band is missing
    // An index outside the bands has to be ignored just as a missing band is; the test has no
    // value to compare and relies on the call returning.
    out.SetEqualiserBand(42, 440.0f, 12.0f, 6.0f);
    out.Release();
}

TEST(SoundOutput, PlaysWithoutEffectsTheSystemLacks) {
    ComScope com;
    // A made-up class id that stands for an effect the system does not have. In the chains below
    // the first id is the equaliser and the second the reverb.
    const GUID missing = {0x1badbeef, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    struct Case {
        engine::EffectChain chain;
        bool equaliser, reverb;
    } cases[] = {
        {{missing, missing}, false, false},
        {{GUID_DSFX_STANDARD_PARAMEQ, missing}, true, false},
    };
    for (const Case& c : cases) {
        SoundOutput out;
        ASSERT_EQ(out.SetUp(44100, c.chain), SoundOutput::kOk);
        SoundOutput reference;
        ASSERT_EQ(reference.SetUp(44100), SoundOutput::kOk);
        // Only what the system has can be missing: compare with the full chain.
        EXPECT_EQ(out.HasEqualiserBand(0), c.equaliser && reference.HasEqualiserBand(0));
        EXPECT_EQ(out.HasReverb(), c.reverb && reference.HasReverb());
        reference.Release();
        out.Start();
        // Two segments go through: the buffer plays.
        std::vector<BYTE> pcm(SoundOutput::kSegmentBytes * 2 + 400, 0);
        // The three writes add up to two segments and 998 bytes. Once both whole segments have
        // gone to the buffer, only those 998 remain staged, below one segment.
        out.Write(pcm.data(), SoundOutput::kSegmentBytes - 1);
        out.Write(pcm.data(), SoundOutput::kSegmentBytes - 1);
        out.Write(pcm.data(), 1000);
        EXPECT_LT(out.StagedBytes(), SoundOutput::kSegmentBytes);
        out.Release();
    }
}

// Checks that Release, called from another thread, frees a writer blocked inside Write.
TEST(SoundOutput, AWriterWaitingOnAStoppedBufferLeavesWhenReleased) {
    ComScope com;
    SoundOutput out;
    ASSERT_EQ(out.SetUp(44100), SoundOutput::kOk);
    out.Start();
    out.Pause();  // no notification comes while the buffer is stopped
    std::vector<BYTE> pcm(SoundOutput::kSegmentBytes, 0);
    // Manual reset, so once the writer has set the event it stays set for the later wait.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread writer([&] {
        // More segments than notifications could be waiting.
        for (int i = 0; i < 8; ++i) out.Write(pcm.data(), SoundOutput::kSegmentBytes - 1);
        SetEvent(done);
    });
    // The timeout is the wanted result: a writer that finished this early would never have been
    // blocked, and the check after Release would prove nothing.
    EXPECT_EQ(WaitForSingleObject(done, 1500), WAIT_TIMEOUT);  // it waits for the buffer
    out.Release();
    EXPECT_EQ(WaitForSingleObject(done, 10000), WAIT_OBJECT_0);
    // The thread uses out, pcm and done by reference, so it must have ended before the handle is
    // closed and the locals go.
    writer.join();
    CloseHandle(done);
}

TEST(DeviceGraph, BuildsOnceAndReleasesTheEarlierGraph) {
    ComScope com;
    {
        // Lives in its own scope so that its destructor has run before the last count is checked.
        engine::DeviceGraph graph;
        ASSERT_EQ(graph.Build(), 0);
        EXPECT_TRUE(graph.IsBuilt());
        EXPECT_EQ(engine::CMySourceFilter::s_live, 1);
        ASSERT_EQ(graph.Build(), 0);
        // Still 1 after a second Build: the first graph's filter is gone and not merely replaced.
        EXPECT_EQ(engine::CMySourceFilter::s_live, 1);
        graph.Release();
        EXPECT_FALSE(graph.IsBuilt());
        EXPECT_EQ(engine::CMySourceFilter::s_live, 0);
        // The graph stays built when the scope ends, so the final 0 depends on the destructor
        // releasing it.
        ASSERT_EQ(graph.Build(), 0);
    }
    EXPECT_EQ(engine::CMySourceFilter::s_live, 0);
}

TEST(DeviceGraph, PinOffersStereoPcmAtTheModuleRate) {
    ComScope com;
    HRESULT hr = S_OK;
    auto* filter = new engine::CMySourceFilter(&hr);
    // Objects of the DirectShow base classes start with a reference count of zero. This reference
    // keeps the filter alive, and the Release at the end deletes it.
    filter->AddRef();
    auto* pin = static_cast<engine::CAudioOut*>(filter->GetPin(0));
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(engine::g_pinSampleRate, 44100u);
    CMediaType mt;
    EXPECT_EQ(pin->GetMediaType(-1, &mt), E_INVALIDARG);
    // VFW_S_NO_MORE_ITEMS is a success code, so a FAILED test would miss the end of the list;
    // exact values are compared for that reason.
    EXPECT_EQ(pin->GetMediaType(1, &mt), VFW_S_NO_MORE_ITEMS);
    EXPECT_EQ(pin->GetMediaType(&mt), E_UNEXPECTED);
    ASSERT_EQ(pin->GetMediaType(0, &mt), S_OK);
    const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(mt.Format());
    // 18 bytes is a bare WAVEFORMATEX with nothing after it. The byte rate below follows from the
    // other fields: 2 channels x 2 bytes = 4 per frame, and 44100 x 4 = 176400.
    ASSERT_EQ(mt.FormatLength(), 18u);
    EXPECT_EQ(wf->nChannels, 2);
    EXPECT_EQ(wf->nSamplesPerSec, 44100u);
    EXPECT_EQ(wf->nAvgBytesPerSec, 176400u);
    EXPECT_EQ(wf->nBlockAlign, 4);
    EXPECT_EQ(wf->wBitsPerSample, 16);
    EXPECT_EQ(pin->CheckMediaType(&mt), S_OK);
    CMediaType video(&MEDIATYPE_Video);
    EXPECT_EQ(pin->CheckMediaType(&video), E_INVALIDARG);
    PIN_INFO info;
    ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
    EXPECT_STREQ(info.achName, L"Audio Output");
    // QueryPinInfo returns the filter with a reference added; without this Release the filter
    // would outlive the test.
    info.pFilter->Release();
    filter->Release();
}

}  // namespace
