/*
 * Takes video frames, pictures and captions from their producers and, on each Grab, composes them
 * into one canvas for the preview, the full-screen window and a save callback. The video producers
 * convert their frames on their own threads and leave them in slots; Grab picks up what the slots
 * hold. Compose copies the settings under the state lock, keys and turns the first video, then
 * composes and outputs in bands of rows on the worker pool. frameMutex_ guards the grab's pictures
 * and the pool, and where both locks are needed it is taken before the state lock.
 */
#include "engine.h"

#include <algorithm>
#include <cstring>

#include "tga_reader.h"

namespace vistamat {
namespace {

// The side limit also keeps size arithmetic in range: 8192 x 8192 pixels at 4 bytes are 268435456
// bytes, which still fits a 32-bit int.
bool ValidFrame(int w, int h, const void* pixels) {
    return pixels && w > 0 && h > 0 && w <= Engine::kMaxInputSide && h <= Engine::kMaxInputSide;
}

// Rows per work item of each step: small enough to spread over the workers,
// large enough that handing them out costs nothing.
constexpr int kComposeBand = 48;  // even: row pairs of the planar copy and the halving stay together
// Also the band size of the BandChain in PrepareFirstVideo, where a band waits for the ones beside
// it.
constexpr int kKeyBand = 32;
constexpr int kOutputBand = 48;
// States of a first-video frame's working copy (SlotFrame::placedFor).
constexpr int kUnprocessed = -1, kFreshCopy = 0, kProcessed = 1;
// Transparent gaps of the front overlay shorter than this are blended through.
constexpr int kRunGap = 16;

// An area of the upright picture in the coordinates of the picture as delivered,
// for a picture turned a quarter turn clockwise (delivered height h).
Rect ToDelivered(const Rect& upright, int h) {
    // Ends are exclusive, so the two x bounds swap roles: with h = 1080, upright columns 100..300
    // become delivered rows 780..980, and upright rows become delivered columns unchanged. An
    // empty area gives the default Rect instead of being turned.
    if (upright.Empty()) return Rect{};
    return Rect{upright.y0, h - upright.x1, upright.y1, h - upright.x0};
}

}  // namespace

// The local static is initialised once even when several threads make the first call together, so
// callers need no lock of their own.
Engine& Engine::Instance() {
    static Engine* engine = new Engine();
    return *engine;
}

// One scratch entry exists from the start because RunBands indexes scratch_ by pool slot, and a
// grab may come before StartWorkers. The canvas starts as opaque black.
Engine::Engine() : kernels_(Kernels()) {
    scratch_.resize(1);
    canvas_.Resize(kCanvasWidth, kCanvasHeight);
    canvas_.Fill(0xFF000000u);
    full_.AllowDirect(true);
}

// Splits `rows` into bands and hands each to the job as a half-open range with the scratch of the
// slot it runs on, so jobs need no lock for scratch. The last band may be shorter: 1080 rows in
// bands of 48 give 23 items, the last being 1056..1080. Jobs run side by side and must write to
// separate memory.
template <class Job>
void Engine::RunBands(int rows, int bandRows, const Job& job) {
    if (rows <= 0) return;
    const int items = (rows + bandRows - 1) / bandRows;
    pool_.Run(items, [&](int item, int slot) {
        const int y0 = item * bandRows;
        job(y0, std::min(rows, y0 + bandRows), scratch_[slot]);
    });
}

// ---- Layer inputs ----------------------------------------------------------

void Engine::CopyFirstVideo(int w, int h, const uint8_t* yuyv) {
    if (Exited() || !ValidFrame(w, h, yuyv)) return;
    // Read without the state lock, so this is a hint. If a hook is set after this point, the frame
    // is marked kUnprocessed and PrepareFirstVideo makes the copy itself.
    const bool hooked = hookSet_.load(std::memory_order_relaxed) && w == kHookWidth && h == kHookHeight;
    firstVideo_.Produce([&](SlotFrame& frame) {
        frame.image.Resize(w, h);
        // The frame hook changes its picture in place: give it a copy made here,
        // on the producer's thread, so that the frame as delivered stays (row by
        // row, while the converted row is still in the cache).
        if (hooked) frame.placed.Resize(w, h);
        for (int y = 0; y < h; ++y) {
            // Input rows are packed at two bytes per pixel with no padding between them.
            kernels_.yuyvToBgra(yuyv + static_cast<size_t>(y) * w * 2, frame.image.Row(y), w);
            if (hooked) std::memcpy(frame.placed.Row(y), frame.image.Row(y), sizeof(uint32_t) * w);
        }
        frame.placedFor = hooked ? kFreshCopy : kUnprocessed;
        return true;
    });
}

// Stores the frame at its own size and, beside it, the part visible on the canvas already scaled
// for the current preset. Input rows are packed, with 4 bytes per pixel for a slide and 3
// otherwise.
void Engine::CopySecondVideo(int w, int h, const uint8_t* pixels, bool slide) {
    if (Exited() || !ValidFrame(w, h, pixels)) return;
    const int bytes = slide ? 4 : 3;
    const int preset = secondPreset_.load(std::memory_order_relaxed);
    secondVideo_.Produce([&](SlotFrame& frame) {
        frame.image.Resize(w, h);
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = pixels + static_cast<size_t>(y) * w * bytes;
            if (slide)
                kernels_.bgrxToBgra(row, frame.image.Row(y), w);
            else
                kernels_.bgrToBgra(row, frame.image.Row(y), w);
        }
        // Scale it here, on the producer's thread, for the place it stands now;
        // grabvideo scales again only when the place changes.
        const LayerSampler sampler(w, h, SecondVideoPlacement(w, h, preset), kCanvasWidth, kCanvasHeight);
        // For this slot placedFor holds the preset that `placed` was scaled for. Presets run from
        // 0 to 3, so -1 matches none and Compose falls back to sampling `image`; it stays -1 when
        // nothing lands on the canvas.
        frame.placedFor = -1;
        if (!sampler.Empty()) {
            // Holds just the rows and columns the sampler covers; placedX and placedY below record
            // where that piece starts on the canvas.
            frame.placed.Resize(sampler.XEnd() - sampler.XBegin(), sampler.YEnd() - sampler.YBegin());
            // A local scratch, because the entries of scratch_ belong to the pool's slots and a
            // producer thread has none.
            SamplerScratch scratch;
            for (int y = sampler.YBegin(); y < sampler.YEnd(); ++y)
                sampler.SampleRow(frame.image, y, frame.placed.Row(y - sampler.YBegin()), scratch, kernels_);
            frame.placedX = sampler.XBegin();
            frame.placedY = sampler.YBegin();
            frame.placedFor = preset;
        }
        return true;
    });
}

namespace {

// Converts a YUV 4:2:2 frame and scales it to cover the canvas; `onBlack`: drawn
// on black, its coverage is its brightest channel. `source` is the producer's own
// scratch picture.
void FitToCanvas(int w, int h, const uint8_t* yuyv, bool onBlack, Image& source, Image& out, const KernelSet& k) {
    out.Resize(kCanvasWidth, kCanvasHeight);
    const bool direct = w == kCanvasWidth && h == kCanvasHeight;
    // A frame that already has the canvas size is converted straight into `out`, which saves the
    // scaling pass and leaves `source` untouched.
    Image& converted = direct ? out : source;
    converted.Resize(w, h);
    for (int y = 0; y < h; ++y) {
        k.yuyvToBgra(yuyv + static_cast<size_t>(y) * w * 2, converted.Row(y), w);
        if (direct && onBlack) k.coverageFromBlack(out.Row(y), w);  // while the row is in the cache
    }
    if (direct) return;
    ResampleInto(converted, out, FitPlacement(w, h, 0, 0, kCanvasWidth, kCanvasHeight, Fit::kCover), k);
    // Coverage is taken after scaling here, from the scaled colours, while the direct path has
    // already done it row by row.
    if (onBlack) k.coverageFromBlack(out.Data(), kCanvasWidth * kCanvasHeight);
}

}  // namespace

void Engine::CopyBackground(int w, int h, const uint8_t* yuyv) {
    if (Exited() || !ValidFrame(w, h, yuyv)) return;
    background_.Produce([&](SlotFrame& frame) {
        // backgroundSource_ may be shared between calls because it is touched just inside Produce,
        // under the slot's producer lock; frontSource_ is used the same way.
        FitToCanvas(w, h, yuyv, false, backgroundSource_, frame.image, kernels_);
        return true;
    });
}

void Engine::CopyFront(int w, int h, const uint8_t* yuyv) {
    if (Exited() || !ValidFrame(w, h, yuyv)) return;
    front_.Produce([&](SlotFrame& frame) {
        FitToCanvas(w, h, yuyv, true, frontSource_, frame.image, kernels_);
        // Found once per delivered frame on the producer's thread; every grab that shows this
        // frame reuses the runs.
        FindCoveredRuns(frame.image, kRunGap, frame.covered);
        return true;
    });
}

void Engine::ClearFront() {
    if (!Exited()) front_.Clear();
}

// ---- Picture overlays and switches -------------------------------------------

void Engine::SelectPicture(int id) {
    auto lock = StateLock();
    overlays_.Select(id);
}

void Engine::CopyPicture(int id, int w, int h, int x, int y, const uint8_t* bgra) {
    if (Exited() || !ValidFrame(w, h, bgra)) return;
    {
        // The state lock covers the description alone. The pixels are copied after it is released,
        // so a large picture does not hold up the other setters or the start of a grab. When
        // Describe returns false the pixels are dropped.
        auto lock = StateLock();
        if (!overlays_.Describe(id, w, h, x, y)) return;
    }
    overlays_.CopyPixels(id, w, h, bgra, kernels_);
}

void Engine::ShowPicture(bool shown) {
    auto lock = StateLock();
    overlays_.SetShown(shown);
}

void Engine::DeletePicture() {
    int id;
    {
        auto lock = StateLock();
        id = overlays_.DeleteSelected();
    }
    // Emptying the pixels may wait for a producer: never while holding the state lock.
    overlays_.ClearPixels(id);
}

void Engine::ClearPictureSelection() {
    auto lock = StateLock();
    overlays_.ClearSelection();
}

void Engine::ResizePicture(int step) {
    auto lock = StateLock();
    overlays_.Resize(step);
}

void Engine::DragPicture(int x, int y) {
    auto lock = StateLock();
    overlays_.Drag(x, y);
}

void Engine::PickPicture(int x, int y) {
    auto lock = StateLock();
    overlays_.Pick(x, y);
}

void Engine::SetSecondPreset(int preset) {
    // Values outside 0..3 are ignored and the old preset stays. The preset is atomic rather than
    // part of the locked settings so that CopySecondVideo can read it without the state lock.
    if (preset >= 0 && preset <= 3) secondPreset_.store(preset, std::memory_order_relaxed);
}

void Engine::ShowSecondVideo(bool shown) {
    auto lock = StateLock();
    settings_.secondShown = shown;
}

void Engine::HideFirstVideo(bool hidden) {
    auto lock = StateLock();
    settings_.firstShown = !hidden;
}

void Engine::SetUpright(bool upright) {
    auto lock = StateLock();
    settings_.upright = upright;
}

// ---- Caption layers ------------------------------------------------------------

void Engine::CopyCaption(int layer, int w, int h, int columns, const uint8_t* bgra) {
    if (Exited() || !ValidFrame(w, h, bgra)) return;
    captions_.Copy(layer, w, h, columns, bgra, kernels_);
}

void Engine::ShowCaption(int layer, bool shown) {
    auto lock = StateLock();
    captions_.SetShown(layer, shown);
}

void Engine::PlaceCaption(int layer, int x, int y, bool shown) {
    auto lock = StateLock();
    captions_.Place(layer, x, y, shown);
}

// ---- Keying ------------------------------------------------------------------

void Engine::SetKeyValues(int maxValue, int minValue, int bridge, int top, int bottom, int left, int right) {
    // All seven values are stored and clamped under one lock, so a grab copying the settings sees
    // neither a half-changed set nor unclamped values.
    auto lock = StateLock();
    KeySettings& k = settings_.key;
    k.maxValue = maxValue;
    k.minValue = minValue;
    k.bridgeValue = bridge;
    k.cutTop = top;
    k.cutBottom = bottom;
    k.cutLeft = left;
    k.cutRight = right;
    k.Clamp();
}

void Engine::SetBlueScreen(bool blue) {
    auto lock = StateLock();
    settings_.key.blue = blue;
}

void Engine::SetKeying(bool on) {
    auto lock = StateLock();
    settings_.key.keying = on;
}

void Engine::SetColourRemoval(bool on) {
    auto lock = StateLock();
    settings_.key.removeColour = on;
}

void Engine::SetCurve(ToneCurves::Curve curve, int index, uint8_t value) {
    auto lock = StateLock();
    curves_.Set(curve, index, value);
    // The new version tells Compose and AutoKey to rebuild their copy of the table; several
    // changes between two grabs cost one rebuild.
    ++curvesVersion_;
}

void Engine::SetBeauty(bool on) {
    auto lock = StateLock();
    settings_.beauty = on;
}

// Measures the latest first-video frame for keying. It returns the default result, with the screen
// colour filled in, after Exit, from inside a grab, or when there is no frame.
AutoKeyResult Engine::AutoKey() {
    std::lock_guard<std::recursive_mutex> frames(frameMutex_);
    bool blue;
    {
        auto lock = StateLock();
        blue = settings_.key.blue;
        // curveTableVersion_ starts at the highest 64-bit value while curvesVersion_ starts at 0,
        // so the first pass here or in Compose always fills the table.
        if (curveTableVersion_ != curvesVersion_) {
            curveTable_.assign(curves_.Combined(), curves_.Combined() + 768);
            curvesIdentity_ = curves_.Identity();
            curveTableVersion_ = curvesVersion_;
        }
    }
    AutoKeyResult none;
    none.blue = blue;
    // The recursive mutex lets a callback on the grabbing thread get this far; without the
    // grabbing_ test it could overwrite working_ while the grab is using it.
    if (Exited() || grabbing_) return none;  // not from inside grabvideo's callbacks
    const SlotFrame* frame = firstVideo_.Acquire();
    if (!frame) return none;
    const Image* picture = &frame->image;
    // Grabs key pixels that have been through the tone curves, so the measurement uses curved
    // pixels too. Identity curves skip the copy.
    if (!curvesIdentity_) {
        working_.Resize(picture->Width(), picture->Height());
        for (int y = 0; y < picture->Height(); ++y)
            kernels_.applyCurves(picture->Row(y), working_.Row(y), picture->Width(), curveTable_.data());
        picture = &working_;
    }
    return MeasureKey(*picture, blue, kernels_);
}

// ---- Output and callbacks --------------------------------------------------------

void Engine::SetPreview(HWND window, int x, int y, int w, int h) {
    // Waits for a running grab, so the window and source area do not change between preparing and
    // painting. The recursive mutex lets a callback on the grabbing thread pass.
    std::lock_guard<std::recursive_mutex> frames(frameMutex_);
    if (Exited()) return;
    preview_.SetWindow(window);
    preview_.SetSource(x, y, w, h);
}

void Engine::SetPreviewDestination(int x, int y, int w, int h) {
    std::lock_guard<std::recursive_mutex> frames(frameMutex_);
    if (Exited()) return;
    preview_.SetDestination(x, y, w, h);
}

void Engine::SetFullScreen(HWND window) {
    std::lock_guard<std::recursive_mutex> frames(frameMutex_);
    if (Exited()) return;
    full_.SetWindow(window);
}

void Engine::SetFrameHook(FrameHook hook) {
    auto lock = StateLock();
    // Tested under the state lock on purpose. Release clears the callbacks under the same lock
    // after exited_ is set, so a hook stored just before is cleared and a later one is refused;
    // the other callback setters rely on this too.
    if (Exited()) return;
    settings_.hook = hook;
    hookSet_.store(hook != nullptr, std::memory_order_relaxed);
}

void Engine::SetLevelGetters(LevelGetter left, LevelGetter right) {
    auto lock = StateLock();
    if (!Exited()) {
        settings_.left = left;
        settings_.right = right;
    }
}

void Engine::SetSaveData(SaveData callback) {
    auto lock = StateLock();
    if (!Exited()) settings_.saveData = callback;
}

// Runs the first video through curves, hook, beauty, keying and turning, each step reading the
// picture the one before left, and enters the result in the scene. Steps without work are skipped,
// so with all of them off the scene points straight at the frame. Returns null and leaves the
// scene without a person when no part lands on the canvas.
const Image* Engine::PrepareFirstVideo(SlotFrame& frame, const Settings& s, const CameraLayout& layout,
                                       SceneLayers& scene) {
    const Image& source = frame.image;
    const int w = source.Width(), h = source.Height();
    // Placement works on the upright size: a 1920 x 1080 frame that has to be turned is placed as
    // 1080 x 1920.
    const int uw = s.upright ? w : h, uh = s.upright ? h : w;
    LayerSampler sampler(uw, uh, layout.Place(uw, uh), kCanvasWidth, kCanvasHeight);
    if (sampler.Empty()) return nullptr;
    // Only the source area the sampler reads has to be prepared; the non-hook path and the turning
    // below are limited to it.
    const Rect uprightArea = sampler.SourceArea();
    const Rect area = s.upright ? uprightArea : ToDelivered(uprightArea, h);

    // The frame hook and the picture filters work on a copy: the frame itself may
    // be shown again by the next grab.
    const bool hook = s.hook && w == kHookWidth && h == kHookHeight;
    const Image* picture = &source;
    // The hook and beauty change `placed` in place, so a finished copy must not go through them
    // twice. When frame, curves, beauty and hook are unchanged, the copy from the earlier grab is
    // reused and the hook is not called again.
    if (hook) {
        // The whole frame, once per frame and settings: tone curves, the hook, beauty.
        const ProcessedKey key{frame.serial, curveTableVersion_, s.beauty, s.hook};
        if (frame.placedFor != kProcessed || !(key == processed_)) {
            const bool fresh = frame.placedFor == kFreshCopy;
            frame.placed.Resize(w, h);
            // A fresh copy made by the producer can be used as it is unless curves apply. In the
            // other cases `placed` is written again from the untouched source, which also removes
            // the marks of an earlier hook run.
            if (!fresh || !curvesIdentity_)
                RunBands(h, kKeyBand, [&](int y0, int y1, ThreadScratch&) {
                    for (int y = y0; y < y1; ++y) {
                        if (curvesIdentity_)
                            std::memcpy(frame.placed.Row(y), source.Row(y), sizeof(uint32_t) * w);
                        else
                            kernels_.applyCurves(source.Row(y), frame.placed.Row(y), w, curveTable_.data());
                    }
                });
            // Called on the grabbing thread with the whole frame at four bytes per pixel, after
            // the curves and before beauty. The state lock is not held here.
            s.hook(reinterpret_cast<unsigned char*>(frame.placed.Data()));
            if (s.beauty) skinSmoothing_.Apply(frame.placed, Rect{0, 0, w, h});
            frame.placedFor = kProcessed;
            processed_ = key;
        }
        picture = &frame.placed;
    } else if (!curvesIdentity_ || s.beauty) {
        // Sized like the frame so that coordinates stay the same, but just `area` is filled.
        // Pixels outside it may be left from earlier frames, so the steps after this must keep to
        // `area`.
        working_.Resize(w, h);
        const Rect& copied = area;
        RunBands(copied.Height(), kKeyBand, [&](int y0, int y1, ThreadScratch&) {
            for (int y = copied.y0 + y0; y < copied.y0 + y1; ++y) {
                const uint32_t* in = source.Row(y) + copied.x0;
                uint32_t* out = working_.Row(y) + copied.x0;
                if (curvesIdentity_)
                    std::memcpy(out, in, sizeof(uint32_t) * copied.Width());
                else
                    kernels_.applyCurves(in, out, copied.Width(), curveTable_.data());
            }
        });
        picture = &working_;
        if (s.beauty) skinSmoothing_.Apply(working_, area);
    }

    const Image* layer = picture;
    if (s.key.keying) {
        keyed_.Resize(w, h);
        const Rect uprightKept = s.key.KeptArea(uw, uh);
        // The cuts are set in upright terms while the keyer works on the picture as delivered, so
        // both areas are turned back first.
        const Rect kept = s.upright ? uprightKept : ToDelivered(uprightKept, h);
        const Rect uprightShown = s.key.ShownArea(uw, uh);
        const Rect shown = s.upright ? uprightShown : ToDelivered(uprightShown, h);
        const ParallelFor onPool = [&](int count, const std::function<void(int)>& job) {
            pool_.Run(count, [&](int item, int) { job(item); });
        };
        // The order matters: Begin sets up the frame, every band is classified before Finish, and
        // keying starts after Finish. Rows passed to the keyer count from 0 to RowCount, not from
        // the top of the picture.
        keyer_.Begin(*picture, area, kept, shown, s.key, keyed_, kernels_, onPool);
        RunBands(keyer_.RowCount(), kKeyBand,
                 [&](int y0, int y1, ThreadScratch& t) { keyer_.ClassifyRows(y0, y1, t.key, kernels_); });
        keyer_.Finish(onPool);
        // A band is firmed up as soon as it and the bands beside it are keyed.
        const int rows = keyer_.RowCount(), bands = (rows + kKeyBand - 1) / kKeyBand;
        BandChain keyThenFirmUp(bands, {0, 1});
        // One item per slot, and each takes steps from the shared chain instead of owning a fixed
        // band. Step 0 keys a band and step 1 firms it up, so both kinds of work overlap without a
        // full wait between them.
        pool_.Run(pool_.Slots(), [&](int, int slot) {
            keyThenFirmUp.Work([&](int step, int band) {
                const int y0 = band * kKeyBand, y1 = std::min(rows, y0 + kKeyBand);
                if (step == 0)
                    keyer_.KeyRows(y0, y1, scratch_[slot].key, kernels_);
                else
                    keyer_.FirmUpRows(y0, y1);
            });
        });
        // Runs after the chain has finished, when all rows are keyed and firmed up.
        keyer_.RepeatEdgeIntoCuts();
        layer = &keyed_;
    }
    if (!s.upright) {
        // Turn the used part a quarter turn clockwise: upright (x, y) = delivered (y, h - 1 - x).
        upright_.Resize(uw, uh);
        const Image& delivered = *layer;
        // Each delivered row becomes one upright column, so bands write to the same upright rows
        // but to different pixels. With h = 1080, delivered (5, 0) goes to upright (1079, 5).
        RunBands(area.Height(), kKeyBand, [&](int y0, int y1, ThreadScratch&) {
            constexpr int kTile = 32;
            // Works in strips of 32 columns: neighbouring source pixels land in different upright
            // rows, and a strip keeps the number of rows being written small enough for the cache.
            for (int tx = area.x0; tx < area.x1; tx += kTile)
                for (int sy = area.y0 + y0; sy < area.y0 + y1; ++sy) {
                    const uint32_t* row = delivered.Row(sy);
                    const int ux = h - 1 - sy;
                    for (int sx = tx; sx < std::min(area.x1, tx + kTile); ++sx) upright_.Row(sx)[ux] = row[sx];
                }
        });
        layer = &upright_;
    }
    // The scene borrows this picture, which is the frame's own or one of the engine's members, so
    // it holds good for the current grab alone.
    scene.person = layer;
    scene.personSampler = sampler;
    scene.personOpaque = !s.key.keying;
    if (s.key.keying) {
        // Where the keyed person is transparent the compositor has nothing to do.
        personSpans_.resize(static_cast<size_t>(uh) * 2);
        RunBands(uprightArea.Height(), kKeyBand, [&](int y0, int y1, ThreadScratch&) {
            FindCoveredSpans(*layer, uprightArea, uprightArea.y0 + y0, uprightArea.y0 + y1, personSpans_);
        });
        scene.personSpans = &personSpans_;
    }
    return layer;
}

// Called by the worker that has just composed rows y0..y1. Both bounds must be even, because rows
// are taken in pairs; a band of 48 ensures this up to the last band, which ends at the canvas
// height.
void Engine::FinishBand(const Settings& s, bool previewReady, bool fullReady, int y0, int y1) {
    // While the band's rows are still in the cache: the planar copy for the
    // recorder and the halved rows of the windows' pictures.
    if (s.saveData) {
        uint8_t* yPlane = i420_.data();
        // Layout of the buffer: the full Y plane, then U and V, each of half width and half
        // height. Canvas rows 10 and 11 therefore share chroma row 5.
        uint8_t* uPlane = yPlane + kCanvasWidth * kCanvasHeight;
        uint8_t* vPlane = uPlane + (kCanvasWidth / 2) * (kCanvasHeight / 2);
        for (int y = y0; y < y1; y += 2)
            kernels_.toI420Rows(canvas_.Row(y), canvas_.Row(y + 1), yPlane + y * kCanvasWidth,
                                yPlane + (y + 1) * kCanvasWidth, uPlane + (y / 2) * (kCanvasWidth / 2),
                                vPlane + (y / 2) * (kCanvasWidth / 2), kCanvasWidth);
    }
    // Band 48..96 fills halved rows 24..48, so bands do not overlap in the halved picture either.
    if (previewReady && preview_.HalfRows() > 0) preview_.HalveRows(canvas_, y0 / 2, y1 / 2, kernels_);
    if (fullReady && !full_.Direct() && full_.HalfRows() > 0) full_.HalveRows(canvas_, y0 / 2, y1 / 2, kernels_);
}

// Renders the windows' pictures after all bands are composed, as RenderRows is given the whole
// canvas. A direct full-screen window is left out and is painted from the canvas in Compose.
void Engine::RenderWindows(bool previewReady, bool fullReady) {
    struct Task {
        OutputWindow* window;
        int y0, y1;
    };
    // The bands of both windows go into one list, so workers done with one window carry on with
    // the other.
    std::vector<Task> tasks;
    auto add = [&](OutputWindow& window) {
        for (int y = 0; y < window.Rows(); y += kOutputBand)
            tasks.push_back(Task{&window, y, std::min(window.Rows(), y + kOutputBand)});
    };
    if (previewReady) add(preview_);
    if (fullReady && !full_.Direct()) add(full_);
    pool_.Run(static_cast<int>(tasks.size()), [&](int item, int slot) {
        const Task& t = tasks[item];
        t.window->RenderRows(canvas_, t.y0, t.y1, scratch_[slot].sampler, kernels_);
    });
}

void Engine::Grab() {
    if (Exited()) return;
    // Exit may have run while this thread waited for the mutex, hence the second test of Exited
    // below.
    std::lock_guard<std::recursive_mutex> frames(frameMutex_);
    // A callback of this very grab calling grabvideo again does nothing.
    if (Exited() || grabbing_) return;
    grabbing_ = true;
    Compose();
    grabbing_ = false;
    // ExitSystem called from a callback ends the engine once the frame is done.
    if (Exited()) Release();
}

// One grab from settings to output: gather the inputs, build the scene, compose and finish the
// bands, render the windows, then paint and call back.
void Engine::Compose() {
    Settings s;
    CameraLayout layout;
    std::vector<PictureOverlays::Placed> overlays;
    std::vector<CaptionLayers::Placed> captions;
    {
        // Everything the setters can change is copied here and the lock let go. The callbacks
        // further down may call setters, and stateMutex_ is not recursive, so holding it would
        // lock the thread against itself.
        auto lock = StateLock();
        s = settings_;
        // SetSecondPreset writes the atomic and not settings_, so the copy is brought up to date
        // here.
        s.secondPreset = secondPreset_.load(std::memory_order_relaxed);
        layout = layout_;
        if (curveTableVersion_ != curvesVersion_) {
            curveTable_.assign(curves_.Combined(), curves_.Combined() + 768);
            curvesIdentity_ = curves_.Identity();
            curveTableVersion_ = curvesVersion_;
        }
        overlays = overlays_.Acquire();
        captions = captions_.Acquire();
    }
    SlotFrame* first = firstVideo_.Acquire();
    const SlotFrame* second = secondVideo_.Acquire();
    const SlotFrame* background = background_.Acquire();
    const SlotFrame* front = front_.Acquire();

    SceneLayers scene;
    if (background) scene.background = &background->image;
    if (second && s.secondShown) {
        // The producer's scaled copy fits the current preset, so it is placed by its offset alone.
        // Otherwise the preset has changed since delivery, or no copy was made, and the full frame
        // is sampled.
        if (second->placedFor == s.secondPreset) {
            Placement p;
            p.offsetX = second->placedX;
            p.offsetY = second->placedY;
            scene.second = &second->placed;
            scene.secondSampler =
                LayerSampler(second->placed.Width(), second->placed.Height(), p, kCanvasWidth, kCanvasHeight);
        } else {
            const Image& image = second->image;
            scene.second = &image;
            scene.secondSampler = LayerSampler(image.Width(), image.Height(),
                                               SecondVideoPlacement(image.Width(), image.Height(), s.secondPreset),
                                               kCanvasWidth, kCanvasHeight);
        }
    }
    if (first && s.firstShown) PrepareFirstVideo(*first, s, layout, scene);
    if (front) {
        scene.front = &front->image;
        scene.frontRuns = &front->covered;
    }
    // Order in the list is order on the canvas: captions are added after the overlays and so cover
    // them.
    for (const auto& o : overlays)
        scene.pictures.push_back(
            {o.image, LayerSampler(o.image->Width(), o.image->Height(), o.placement, kCanvasWidth, kCanvasHeight)});
    for (const auto& c : captions) {
        Placement p;
        p.offsetX = c.x;
        p.offsetY = c.y;
        scene.pictures.push_back(
            {c.image, LayerSampler(c.image->Width(), c.image->Height(), p, kCanvasWidth, kCanvasHeight)});
    }

    // Asked once and kept, so that halving, rendering and painting agree about each window
    // throughout the grab.
    const bool previewReady = preview_.Prepare();
    const bool fullReady = full_.Prepare();
    // Must have its size before the bands run, since the workers write through its data pointer.
    // The factor 3/2 is one full plane plus two quarter planes: 1920 x 1080 would need 3110400
    // bytes.
    if (s.saveData) i420_.resize(static_cast<size_t>(kCanvasWidth) * kCanvasHeight * 3 / 2);
    RunBands(kCanvasHeight, kComposeBand, [&](int y0, int y1, ThreadScratch& t) {
        ComposeRows(scene, canvas_, y0, y1, t.sampler, kernels_);
        FinishBand(s, previewReady, fullReady, y0, y1);
    });
    RenderWindows(previewReady, fullReady);
    if (previewReady) {
        // The level getters are called just when the preview is ready, and a missing one counts as
        // level 0. The meter goes into the preview's rendered picture before painting, so it
        // appears neither on the canvas nor in the saved frame.
        const int left = s.left ? s.left() : 0;
        const int right = s.right ? s.right() : 0;
        meter_.Draw(preview_.Picture(), preview_.Scale(), left, right, kernels_);
        preview_.Paint(canvas_);
    }
    if (fullReady) full_.Paint(canvas_);
    // The buffer is written again by the next grab that saves and dropped by Release, so the
    // callback must copy what it wants to keep. It runs with frameMutex_ held and delays the end
    // of the grab.
    if (s.saveData) s.saveData(i420_.data());
}

// ---- Start and end -------------------------------------------------------------

void Engine::OpenIcon(const std::string& path, bool lit) {
    // The file is read before the lock is taken, so that slow storage does not hold up a grab.
    const Image picture = ReadTga(path);
    std::lock_guard<std::recursive_mutex> frames(frameMutex_);
    if (!Exited()) meter_.SetPicture(lit, picture, kernels_);
}

void Engine::StartWorkers() {
    std::lock_guard<std::recursive_mutex> frames(frameMutex_);
    if (Exited()) return;
    workersStarted_ = true;
    pool_.Start(options_.WorkerThreads());
    // Follows Start, as the number of slots depends on the pool; a slot without its own scratch
    // entry would make RunBands index past the end.
    scratch_.resize(pool_.Slots());
}

void Engine::ReadOptions() {
    std::lock_guard<std::recursive_mutex> frames(frameMutex_);
    if (Exited()) return;
    options_ = EngineOptions::Read();
    // Before StartWorkers the options are just stored; afterwards the pool is started again with
    // the new thread count and the scratch is matched to it.
    if (workersStarted_) {
        pool_.Start(options_.WorkerThreads());
        scratch_.resize(pool_.Slots());
    }
}

// The flag is set before waiting for the mutex, so new frames and grabs are turned away at once.
// From inside a callback the recursive mutex lets this through while grabbing_ is set, and Grab
// releases afterwards.
void Engine::Exit() {
    exited_.store(true, std::memory_order_release);
    std::lock_guard<std::recursive_mutex> frames(frameMutex_);
    if (!grabbing_) Release();
}

// Can run twice: when Exit on another thread waits for a running grab, that Grab releases first
// and Exit does so again. Each step must therefore bear being repeated. The caller holds
// frameMutex_.
void Engine::Release() {
    // The workers stop first, because their jobs use the scratch and pictures dropped below.
    pool_.Stop();
    scratch_.assign(1, ThreadScratch{});
    for (FrameSlot* slot : {&firstVideo_, &secondVideo_, &background_, &front_}) slot->Release();
    overlays_.Release();
    captions_.Release();
    working_ = Image{};
    keyed_ = Image{};
    upright_ = Image{};
    canvas_ = Image{};
    i420_ = std::vector<uint8_t>{};
    keyer_ = Keyer{};
    preview_.Release();
    full_.Release();
    meter_.Release();
    auto lock = StateLock();
    settings_.hook = nullptr;
    settings_.left = settings_.right = nullptr;
    settings_.saveData = nullptr;
}

}  // namespace vistamat
