// The keying engine's composed canvas, read back through its save-data callback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyphstage_test {

struct Rgb {
    int r, g, b;
};

class EngineCanvas {
public:
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 1920;

    // Black background, no video layers, empty caption layers.
    static void ResetEngine();
    // Composes one frame and keeps it.
    static EngineCanvas Grab();

    Rgb At(int x, int y) const;
    // Pixels of a box whose colour is near the given one (each channel within 60).
    int CountNear(int x0, int y0, int x1, int y1, Rgb colour) const;
    // Saves the canvas in build/screenshots/.
    bool SaveScreenshot(const std::wstring& name) const;

private:
    std::vector<uint8_t> yuv_;
};

}  // namespace glyphstage_test
