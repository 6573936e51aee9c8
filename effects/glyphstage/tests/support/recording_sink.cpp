/*
 * Stands in for the engine's layers: each call is logged, applied to a model of its layer and then
 * passed to the forward sink if there is one. Enter and Leave bracket the whole call, forwarding
 * included, so that two threads inside at once are noticed. The mutex guards only the log and the
 * models, and readers get copies, so a test can inspect them while another thread draws.
 */
#include "recording_sink.h"

#include <algorithm>
#include <cstring>

namespace glyphstage_test {

int LayerModel::Alpha(int px, int py) const {
    if (px < 0 || py < 0 || px >= width || py >= height) return 0;
    return pixels[(static_cast<size_t>(py) * width + px) * 4 + 3];
}

// A column counts once, at its first pixel with alpha above zero.
int LayerModel::InkedColumns() const {
    int inked = 0;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (Alpha(x, y) != 0) {
                ++inked;
                break;
            }
    return inked;
}

void RecordingSink::Enter() {
    // fetch_add returns the earlier count, so anything above zero means another call is still
    // inside. The flag is never reset.
    if (inside_.fetch_add(1) > 0) overlapped_ = true;
    // Sleeping before the mutex is taken leaves the other thread free to enter and be counted.
    if (duration_ > 0) Sleep(duration_);
}

void RecordingSink::Leave() { inside_.fetch_sub(1); }

void RecordingSink::Copy(int layer, int width, int height, int columns, const uint8_t* bgra) {
    Enter();
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // The log keeps the arguments as given, including columns beyond the width and layers
        // outside 2 to 7.
        calls_.push_back({LayerCall::kCopy, layer, width, height, columns});
        if (layer >= 2 && layer <= 7) {
            LayerModel& m = layers_[layer];
            // A new size discards the old picture, so columns not copied now are transparent; at
            // the same size they keep their old pixels.
            if (m.width != width || m.height != height) {
                m.width = width;
                m.height = height;
                m.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
            }
            const int copied = std::clamp(columns, 0, width);
            for (int y = 0; y < height; ++y)
                std::memcpy(m.pixels.data() + static_cast<size_t>(y) * width * 4, bgra + static_cast<size_t>(y) * width * 4,
                            static_cast<size_t>(copied) * 4);
        }
    }
    if (forward_ != nullptr) forward_->Copy(layer, width, height, columns, bgra);
    Leave();
}

void RecordingSink::Show(int layer, bool on) {
    Enter();
    {
        std::lock_guard<std::mutex> hold(mutex_);
        calls_.push_back({LayerCall::kShow, layer, 0, 0, 0, 0, 0, on});
        if (layer >= 2 && layer <= 7) layers_[layer].shown = on;
    }
    if (forward_ != nullptr) forward_->Show(layer, on);
    Leave();
}

void RecordingSink::Place(int layer, int x, int y, bool show) {
    Enter();
    {
        std::lock_guard<std::mutex> hold(mutex_);
        calls_.push_back({LayerCall::kPlace, layer, 0, 0, 0, x, y, show});
        if (layer >= 2 && layer <= 7) {
            layers_[layer].x = x;
            layers_[layer].y = y;
            layers_[layer].shown = show;
        }
    }
    if (forward_ != nullptr) forward_->Place(layer, x, y, show);
    Leave();
}

std::vector<LayerCall> RecordingSink::Calls() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return calls_;
}

std::vector<LayerCall> RecordingSink::Calls(LayerCall::Kind kind, int layer) const {
    std::vector<LayerCall> found;
    // Calls() takes the mutex itself, and it is not recursive, so it must not be held here.
    for (const LayerCall& c : Calls())
        if (c.kind == kind && c.layer == layer) found.push_back(c);
    return found;
}

void RecordingSink::ClearCalls() {
    std::lock_guard<std::mutex> hold(mutex_);
    // Only the log is emptied; the layer pictures stay.
    calls_.clear();
}

LayerModel RecordingSink::Layer(int layer) const {
    std::lock_guard<std::mutex> hold(mutex_);
    return layer >= 2 && layer <= 7 ? layers_[layer] : LayerModel();
}

}  // namespace glyphstage_test
