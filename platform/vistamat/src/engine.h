// The engine: every layer, the keyer, the layout, the two output windows and the
// composition pump behind the exported functions.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "auto_key.h"
#include "caption_layers.h"
#include "compositor.h"
#include "engine_options.h"
#include "frame_slot.h"
#include "keyer.h"
#include "layout.h"
#include "level_meter.h"
#include "output_window.h"
#include "picture_overlays.h"
#include "screen_map.h"
#include "skin_smoothing.h"
#include "tone_curves.h"
#include "worker_pool.h"

namespace vistamat {

using FrameHook = void (*)(unsigned char* frame);
using LevelGetter = int (*)();
using SaveData = void (*)(unsigned char* frame);

class Engine {
public:
    static constexpr int kMaxInputSide = 8192;
    static constexpr int kHookWidth = 1920;
    static constexpr int kHookHeight = 1080;

    // The process's engine (created on first use, never destroyed: worker threads
    // must not be joined while the process is ending).
    static Engine& Instance();

    bool Exited() const { return exited_.load(std::memory_order_acquire); }

    // Layer inputs (any thread).
    void CopyFirstVideo(int w, int h, const uint8_t* yuyv);
    void CopySecondVideo(int w, int h, const uint8_t* pixels, bool slide);
    void CopyBackground(int w, int h, const uint8_t* yuyv);
    void CopyFront(int w, int h, const uint8_t* yuyv);
    void ClearFront();

    // Picture overlays and switches.
    void SelectPicture(int id);
    void CopyPicture(int id, int w, int h, int x, int y, const uint8_t* bgra);
    void ShowPicture(bool shown);
    void DeletePicture();
    void ClearPictureSelection();
    void ResizePicture(int step);
    void DragPicture(int x, int y);
    void PickPicture(int x, int y);
    void SetSecondPreset(int preset);
    void ShowSecondVideo(bool shown);
    void HideFirstVideo(bool hidden);
    void SetUpright(bool upright);

    // Caption layers.
    void CopyCaption(int layer, int w, int h, int columns, const uint8_t* bgra);
    void ShowCaption(int layer, bool shown);
    void PlaceCaption(int layer, int x, int y, bool shown);

    // Keying.
    void SetKeyValues(int maxValue, int minValue, int bridge, int top, int bottom, int left, int right);
    void SetBlueScreen(bool blue);
    void SetKeying(bool on);
    void SetColourRemoval(bool on);
    AutoKeyResult AutoKey();
    void SetCurve(ToneCurves::Curve curve, int index, uint8_t value);
    void SetBeauty(bool on);

    // Layout.
    CameraLayout& Layout() { return layout_; }  // under StateLock()
    std::unique_lock<std::mutex> StateLock() { return std::unique_lock<std::mutex>(stateMutex_); }

    // Output and callbacks.
    void SetPreview(HWND window, int x, int y, int w, int h);
    void SetPreviewDestination(int x, int y, int w, int h);
    void SetFullScreen(HWND window);
    void SetFrameHook(FrameHook hook);
    void SetLevelGetters(LevelGetter left, LevelGetter right);
    void SetSaveData(SaveData callback);
    void Grab();

    // Start and end.
    void OpenIcon(const std::string& path, bool lit);
    void StartWorkers();
    void ReadOptions();
    void Exit();

    // For tests: the kernel set in use and a copy of the last composed canvas.
    const KernelSet& KernelsInUse() const { return kernels_; }

private:
    Engine();

    struct Settings {
        KeySettings key;
        bool beauty = false;
        bool firstShown = true;
        bool secondShown = true;
        bool upright = true;
        int secondPreset = 0;
        FrameHook hook = nullptr;
        LevelGetter left = nullptr, right = nullptr;
        SaveData saveData = nullptr;
    };
    struct ThreadScratch {
        SamplerScratch sampler;
        KeyScratch key;
    };

    // Grab steps (under frameMutex_).
    void Compose();
    void Release();
    const Image* PrepareFirstVideo(SlotFrame& frame, const Settings& s, const CameraLayout& layout,
                                   SceneLayers& scene);
    void FinishBand(const Settings& s, bool previewReady, bool fullReady, int y0, int y1);
    void RenderWindows(bool previewReady, bool fullReady);
    template <class Job>
    void RunBands(int rows, int bandRows, const Job& job);

    const KernelSet& kernels_;
    std::atomic<bool> exited_{false};

    // Small state, guarded by stateMutex_ (held briefly by every caller).
    std::mutex stateMutex_;
    Settings settings_;
    CameraLayout layout_;
    ToneCurves curves_;
    uint64_t curvesVersion_ = 0;
    PictureOverlays overlays_;
    CaptionLayers captions_;
    OutputWindow preview_, full_;
    EngineOptions options_;
    std::atomic<int> secondPreset_{0};
    std::atomic<bool> hookSet_{false};
    bool workersStarted_ = false;

    // Frames from the producers, and the producers' scratch pictures (used only
    // under their slot's producer lock).
    FrameSlot firstVideo_, secondVideo_, background_, front_;
    Image backgroundSource_, frontSource_;

    // Consumer side, guarded by frameMutex_ (grabvideo, autotestkey, ExitSystem).
    std::recursive_mutex frameMutex_;  // callbacks of grabvideo may call the engine again
    bool grabbing_ = false;
    WorkerPool pool_;
    std::vector<ThreadScratch> scratch_;
    std::vector<uint8_t> curveTable_;
    uint64_t curveTableVersion_ = ~0ull;
    bool curvesIdentity_ = true;
    Keyer keyer_;
    // What the first video's working copy was last made with (frame hook path).
    struct ProcessedKey {
        uint64_t serial = 0, curves = 0;
        bool beauty = false;
        FrameHook hook = nullptr;
        bool operator==(const ProcessedKey& o) const {
            return serial == o.serial && curves == o.curves && beauty == o.beauty && hook == o.hook;
        }
    };
    ProcessedKey processed_;
    SkinSmoothing skinSmoothing_;
    Image working_, keyed_, upright_, canvas_;
    std::vector<int32_t> personSpans_;
    std::vector<uint8_t> i420_;
    LevelMeter meter_;
};

}  // namespace vistamat
