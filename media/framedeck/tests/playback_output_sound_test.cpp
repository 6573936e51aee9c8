// The output's sound path: every queued byte reaches the frame callback,
// however the device's buffers fall across the blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include "playback_output.h"

namespace vezevaruri {
namespace {

constexpr int kBlockSamples = 1024;  // one AAC frame at 44.1 kHz
constexpr int kBlockBytes = kBlockSamples * 4;

int KeepSound(int, FRAME_TYPE type, BYTE* data, long length, void* user) {
    if (type == FRAME_TYPE_AUDIO) {
        auto* sound = static_cast<std::vector<uint8_t>*>(user);
        sound->insert(sound->end(), data, data + length);
    }
    return 0;
}

void QueueRamp(PlaybackOutput& output, int blocks) {
    for (int b = 0; b < blocks; ++b) {
        AVFrame* block = av_frame_alloc();
        block->format = AV_SAMPLE_FMT_S16;
        block->nb_samples = kBlockSamples;
        av_channel_layout_default(&block->ch_layout, 2);
        ASSERT_GE(av_frame_get_buffer(block, 0), 0);
        for (int i = 0; i < kBlockBytes; ++i) block->data[0][i] = uint8_t((b * kBlockBytes + i) % 251);
        output.QueueAudio(block);
        av_frame_free(&block);
    }
}

TEST(PlaybackOutputSound, EveryQueuedByteReachesTheCallback) {
    struct Case {
        const char* name;
        int silent_pull;  // bytes the device takes before any block is queued
        int pull;         // the device's buffer size from then on
    } cases[] = {
        {"buffers as long as a block", 0, kBlockBytes},
        {"half blocks", 0, kBlockBytes / 2},
        {"odd buffers", 0, 3000},
        {"buffers longer than a block", 0, 5000},
        // The decoder starts late: a short silence block shifts every later
        // block against the device's buffers.
        {"silence first, then whole buffers", 1024, kBlockBytes},
    };
    constexpr int kBlocks = 8;
    for (const Case& c : cases) {
        std::vector<uint8_t> sound;
        PlaybackOutput output(nullptr, &KeepSound, 1, &sound);
        output.SetUpVideo(0, 16, 16, nullptr, 1.0 / 25, 1.0 / 25, 16, 16);
        std::vector<Uint8> device(size_t(kBlocks + 2) * kBlockBytes);
        if (c.silent_pull > 0) output.FillAudio(device.data(), c.silent_pull);
        QueueRamp(output, kBlocks);
        for (int guard = 0; guard < 1000 && output.audio_queue().Count() > 0; ++guard)
            output.FillAudio(device.data(), c.pull);
        // The device may stop anywhere in the last block: one more buffer ends it.
        if (sound.size() < size_t(kBlocks) * kBlockBytes) output.FillAudio(device.data(), kBlockBytes);
        output.Close();
        EXPECT_EQ(sound.size(), size_t(kBlocks) * kBlockBytes) << c.name;  // silence is not handed over
        bool inOrder = true;
        for (size_t i = 0; i < sound.size() && inOrder; ++i) inOrder = sound[i] == uint8_t(i % 251);
        EXPECT_TRUE(inOrder) << c.name;
    }
}

}  // namespace
}  // namespace vezevaruri
