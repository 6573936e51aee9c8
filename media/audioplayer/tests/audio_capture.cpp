/*
 * Reads the sound a test produced from a growing raw capture file and measures it. A test takes a
 * byte position with Mark or SettledMark, plays something, and passes the position to Since;
 * Audible then splits the samples into channels for ToneHz, ToneSteps and Rms. Nothing is kept
 * between calls: the path and the file size are looked up afresh.
 */
#include "audio_capture.h"

#include <windows.h>

#include <cmath>
#include <cstdlib>

namespace capture {

namespace {

std::wstring CapturePath() {
    const char* unix = getenv("STUDIO_AUDIO_FILE");
    if (unix == nullptr || *unix == 0) return std::wstring();
    std::wstring path = L"Z:";
    // Wine shows the Unix root as drive Z:, so /tmp/a.raw becomes Z:\tmp\a.raw.
    for (const char* c = unix; *c; ++c) path += *c == '/' ? L'\\' : wchar_t(*c);
    return path;
}

}  // namespace

bool Available() {
    return !CapturePath().empty();
}

size_t Mark() {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(CapturePath().c_str(), GetFileExInfoStandard, &data)) return 0;
    return (size_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

size_t SettledMark() {
    const size_t tail = 12000 * 8;  // a quarter second at the device rate
    const ULONGLONG until = GetTickCount64() + 5000;
    for (;;) {
        size_t size = Mark();
        if (size >= tail) {
            std::vector<float> last = Since(size - tail);
            // The length test keeps a failed or short read from passing as silence.
            if (last.size() * 4 >= tail && Audible(last).left.empty()) return size;
        }
        if (GetTickCount64() > until) return size;
        Sleep(50);
    }
}

std::vector<float> Since(size_t mark) {
    std::vector<float> samples;
    HANDLE file = CreateFileW(CapturePath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return samples;
    size_t size = Mark();
    if (size < mark) mark = 0;
    // A frame is two 4-byte floats; starting inside one would swap or garble the channels. A mark
    // of 1003 becomes 1000.
    mark -= mark % 8;
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(mark);
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    size_t frames = (size - mark) / 8;
    samples.resize(frames * 2);
    DWORD read = 0;
    if (frames > 0) ReadFile(file, samples.data(), DWORD(frames * 8), &read, nullptr);
    samples.resize(read / 4);
    CloseHandle(file);
    return samples;
}

Channels Audible(const std::vector<float>& interleaved) {
    Channels out;
    for (size_t i = 0; i + 1 < interleaved.size(); i += 2) {
        float l = interleaved[i], r = interleaved[i + 1];
        // The channels are judged together, so sound on one side keeps the frame in both lists and
        // they stay paired.
        if (std::fabs(l) + std::fabs(r) > 0.02f) {
            out.left.push_back(l);
            out.right.push_back(r);
        }
    }
    return out;
}

double ToneHz(const std::vector<float>& s, size_t from, size_t count) {
    // Compares with what is left instead of adding first, since from + count would overflow with
    // the default count.
    size_t end = count > s.size() - std::min(from, s.size()) ? s.size() : from + count;
    if (end <= from + 2) return 0.0;
    // Upward crossings with a little hysteresis, so that coding noise around
    // zero does not count.
    int crossings = 0;
    bool low = s[from] < 0.0f;
    size_t first = 0, last = 0;
    for (size_t i = from; i < end; ++i) {
        if (low && s[i] > 0.02f) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
            low = false;
        } else if (!low && s[i] < -0.02f) {
            low = true;
        }
    }
    if (crossings < 2) return 0.0;
    // N crossings enclose N - 1 periods: 11 crossings over 1200 samples give 10 * 48000 / 1200 =
    // 400 Hz.
    return (crossings - 1) * kDeviceRate / double(last - first);
}

double Rms(const std::vector<float>& s) {
    if (s.empty()) return 0.0;
    double sum = 0.0;
    for (float v : s) sum += double(v) * v;
    return std::sqrt(sum / s.size());
}

std::vector<double> ToneSteps(const std::vector<float>& s, size_t window) {
    std::vector<double> steps;
    // An incomplete last window is dropped: 2500 samples in windows of 1000 give two tones.
    for (size_t at = 0; at + window <= s.size(); at += window) steps.push_back(ToneHz(s, at, window));
    return steps;
}

}  // namespace capture
