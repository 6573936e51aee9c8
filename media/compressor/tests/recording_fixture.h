// Inputs for the recording tests: generated video frames and PCM buffers, WAV
// files for the capture layer's test microphone, and the library's log.
#pragma once

#include "ICaptureMpeg.h"
#include "media_fixture.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace recording {

constexpr int kRate = 44100;
constexpr int kBufferPairs = 1764;  // 40 ms, one video frame's worth

// Planar YUV 4:2:0 frame whose luma is testmedia::FrameLuma(index).
inline std::vector<uint8_t> YuvFrame(int width, int height, int index) {
    std::vector<uint8_t> frame(static_cast<size_t>(width * height * 3 / 2), 128);
    std::memset(frame.data(), testmedia::FrameLuma(index), static_cast<size_t>(width * height));
    return frame;
}

// BGRA frame of grey `grey`.
inline std::vector<uint8_t> BgraFrame(int width, int height, int grey) {
    std::vector<uint8_t> frame(static_cast<size_t>(width * height * 4), static_cast<uint8_t>(grey));
    for (size_t i = 3; i < frame.size(); i += 4) frame[i] = 255;
    return frame;
}

// One 40 ms buffer (number `index` of a continuous 440 Hz tone) with the
// channels at mean-square levels `left_db` and `right_db` dBFS.
inline std::vector<uint8_t> ToneBuffer(int index, double left_db = -20, double right_db = -26) {
    std::vector<int16_t> samples(kBufferPairs * 2);
    const double pi = std::acos(-1.0);
    const double left = 32768 * std::sqrt(2.0) * std::pow(10.0, left_db / 20);
    const double right = 32768 * std::sqrt(2.0) * std::pow(10.0, right_db / 20);
    for (int i = 0; i < kBufferPairs; ++i) {
        const double s = std::sin(2 * pi * 440.0 * (index * kBufferPairs + i) / kRate);
        samples[static_cast<size_t>(2 * i)] = static_cast<int16_t>(std::lround(left * s));
        samples[static_cast<size_t>(2 * i + 1)] = static_cast<int16_t>(std::lround(right * s));
    }
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

inline std::vector<uint8_t> SilentBuffer() { return std::vector<uint8_t>(kBufferPairs * 4, 0); }

// A 16-bit stereo 44,100 Hz WAV file of the samples.
inline bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data);
    const bool ok = std::fwrite(samples.data(), 2, samples.size(), f) == samples.size();
    return std::fclose(f) == 0 && ok;
}

// Waits up to `seconds` for `done`.
inline bool WaitFor(const std::function<bool()>& done, double seconds = 30) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        Sleep(10);
    }
    return true;
}

// One frame or PCM buffer, with the further arguments the studio passes.
inline HRESULT PutFrame(ICaptureMpeg* c, const std::vector<uint8_t>& frame) {
    return c->PutVideoFrame(frame.data(), static_cast<int>(frame.size()), nullptr, 0, 0, 0, 0, false, false, 0, 0,
                            0, 0);
}

inline HRESULT PutAudio(ICaptureMpeg* c, const std::vector<uint8_t>& pcm) {
    return c->PutAudioData(pcm.data(), static_cast<int>(pcm.size()), nullptr, 4, 1280, 720, 0, true, true, 0, 0, 1,
                           3);
}

inline std::string ReadText(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

inline bool WriteText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(text.data(), 1, text.size(), f);
    return std::fclose(f) == 0;
}

inline size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace recording
