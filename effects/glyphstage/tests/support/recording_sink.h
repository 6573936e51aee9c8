// A layer sink for the tests: records every call, keeps each layer's picture the
// way the engine does (the first `columns` columns replaced), can pass the calls on
// to the real engine, and notices calls made at the same time from two threads.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "layer_sink.h"

namespace glyphstage_test {

struct LayerCall {
    enum Kind { kCopy, kShow, kPlace };
    Kind kind;
    int layer;
    int width = 0, height = 0, columns = 0;
    int x = 0, y = 0;
    bool on = false;
};

struct LayerModel {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    int x = 0, y = 0;
    bool shown = true;

    // Alpha of a pixel, 0 outside the picture.
    int Alpha(int px, int py) const;
    // Columns holding any pixel that is not transparent.
    int InkedColumns() const;
    bool Empty() const { return InkedColumns() == 0; }
};

class RecordingSink : public glyphstage::LayerSink {
public:
    explicit RecordingSink(glyphstage::LayerSink* forward = nullptr) : forward_(forward) {}

    using LayerSink::Copy;
    void Copy(int layer, int width, int height, int columns, const uint8_t* bgra) override;
    void Show(int layer, bool on) override;
    void Place(int layer, int x, int y, bool show) override;

    std::vector<LayerCall> Calls() const;
    std::vector<LayerCall> Calls(LayerCall::Kind kind, int layer) const;
    void ClearCalls();
    LayerModel Layer(int layer) const;

    // Each call then lasts this long, so that calls from two threads would meet.
    void SetCallDuration(DWORD ms) { duration_ = ms; }
    bool CallsOverlapped() const { return overlapped_; }

private:
    void Enter();
    void Leave();

    glyphstage::LayerSink* forward_;
    mutable std::mutex mutex_;
    std::vector<LayerCall> calls_;
    LayerModel layers_[8];
    std::atomic<int> inside_{0};
    std::atomic<bool> overlapped_{false};
    std::atomic<DWORD> duration_{0};
};

}  // namespace glyphstage_test
