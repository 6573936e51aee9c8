/*
 * Runs the lyric on two threads: the caller's thread changes state, layout and mode, while a
 * render thread turns the tick count into song time and draws frames at a steady pace. `state_`
 * steers the render loop, which idles while paused and ends when stopped; `lock_` guards what
 * frames and calls share. Initialize comes before Play, since it sets the font, positions and
 * pictures. No call may wait for the render thread while holding the lock, because a frame needs
 * the lock to finish.
 */
#include "glyph_stage.h"

#include <process.h>

#include <algorithm>

namespace glyphstage {

GlyphStage::GlyphStage(LayerSink& sink) : sink_(sink) {}

GlyphStage::~GlyphStage() {
    // The state goes first: the wait has no time limit and ends only once the loop has seen
    // LYRIC_STOPPED.
    state_ = LYRIC_STOPPED;
    JoinRenderThread();
}

void GlyphStage::Initialize() {
    CSingleLock hold(&lock_, TRUE);
    // A running thread ends at its next frame; Play waits for it before starting anew.
    state_ = LYRIC_STOPPED;
    singleLineMode_ = false;
    mvMode_ = false;
    painter_.SetFont(L"黑体", 70.0f);
    painter_.SetColours(LyricColours());
    landscape_ = true;
    SetLyricPositions(kLandscapeLayout);
    // Needs the font set above; likewise the count-down strip below needs the pictures loaded.
    painter_.MeasureCharacter(tables_.charWidth, tables_.charHeight);
    pictures_.Load();
    twoLines_.CountdownStrip().Build(pictures_.symbol);
    PlaceLayers(kLandscapeLayout, true);
}

int GlyphStage::Play() {
    const int state = state_;
    if (state == LYRIC_PLAYING) return 1;
    // The render thread has kept running through the pause. Song time comes from `startTick_`,
    // which a pause leaves alone: after 3 s without SetPosition the lyric would jump 3 s ahead.
    if (state == LYRIC_PAUSED) {
        state_ = LYRIC_PLAYING;  // the caller has set the position
        return 1;
    }
    // A thread ended by Initialize still has its handle, which is waited for and closed here.
    JoinRenderThread();
    // Sets LYRIC_PLAYING before the thread exists; a loop that started in the stopped state would
    // return at once.
    BeginPlayback();
    thread_ = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RenderThreadMain, this, 0, nullptr));
    if (thread_ == nullptr) {
        state_ = LYRIC_STOPPED;
        return 0;
    }
    return 1;
}

void GlyphStage::BeginPlayback() {
    CSingleLock hold(&lock_, TRUE);
    caption_.SetFontName(L"黑体");
    startTick_ = GetTickCount();
    twoLines_.Reset();
    singleLine_.Reset();
    caption_.Hide();
    state_ = LYRIC_PLAYING;
    if (!CaptionDisplay::UsesBanner(tables_.title)) caption_.DrawColumns(tables_);
}

int GlyphStage::Pause() {
    if (state_ != LYRIC_PLAYING) return 0;
    state_ = LYRIC_PAUSED;
    Sleep(40);
    // Waits for a frame in progress; later ones see the new state and leave the time alone.
    CSingleLock hold(&lock_, TRUE);
    return songTimeMs_;
}

void GlyphStage::Stop() {
    state_ = LYRIC_STOPPED;
    JoinRenderThread();

    CSingleLock hold(&lock_, TRUE);
    tables_.title.Empty();
    tables_.singer.Empty();
    tables_.lineText.clear();
    caption_.Hide();
    twoLines_.ClearPictures();
    twoLines_.CountdownStrip().ClearStrips();
    singleLine_.ClearPictures();
    caption_.Banner().Clear();
    caption_.Columns().Clear();
    const std::pair<int, const Picture*> emptied[] = {
        {kTopLineLayer, &twoLines_.TopUnsung()},      {kBottomLineLayer, &twoLines_.BottomUnsung()},
        {kTitleBarLayer, &caption_.Banner()},         {kSingleLineLayer, &singleLine_.Unsung()},
        {kTitleColumnLayer, &caption_.Columns()},     {kCountdownLayer, &twoLines_.CountdownStrip().Working()},
    };
    // The blank picture goes out before hiding, so a layer switched on later shows no old text.
    for (const auto& [layer, picture] : emptied) {
        sink_.CopyWhole(layer, *picture);
        sink_.Show(layer, false);
    }
}

int GlyphStage::SetPosition(int ms) {
    if (state_ == LYRIC_PLAYING) {
        state_ = LYRIC_PAUSED;
        Sleep(50);
    }
    CSingleLock hold(&lock_, TRUE);
    ms = std::max(ms, 0);
    twoLines_.Reposition(tables_, ms);
    // At tick 100000 with `ms` 30000 the origin becomes 70000, so a frame drawn now would get
    // 30000; unsigned arithmetic keeps this right when the tick counter wraps.
    startTick_ = GetTickCount() - static_cast<DWORD>(ms);
    return static_cast<int>(startTick_.load());
}

void GlyphStage::SetLandscape(bool landscape) {
    CSingleLock hold(&lock_, TRUE);
    landscape_ = landscape;
    const LayerLayout& layout = landscape ? kLandscapeLayout : kPortraitLayout;
    SetLyricPositions(layout);
    PlaceLayers(layout, true);
}

void GlyphStage::ShowCaptions(bool show) {
    CSingleLock hold(&lock_, TRUE);
    LayerLayout layout = lyricLayout_;
    // The switch's own places for the captions fit the landscape canvas only;
    // on the portrait canvas (1080 wide) the vertical caption would land at
    // x = 1520, outside the picture, so there the portrait places hold.
    const LayerLayout& captions = landscape_ ? kCaptionSwitchLayout : kPortraitLayout;
    layout.titleBar = captions.titleBar;
    layout.singleLine = captions.singleLine;
    layout.titleColumn = captions.titleColumn;
    PlaceLayers(layout, show);
}

void GlyphStage::SetSingleLine(bool single) {
    {
        CSingleLock hold(&lock_, TRUE);
        singleLineMode_ = single;
    }
    // The lock is free during the wait, so a frame begun in the old mode can finish before its
    // layers are emptied.
    Sleep(100);
    CSingleLock hold(&lock_, TRUE);
    if (single) {
        // The two-line display's layers are emptied and switched off.
        twoLines_.ClearPictures();
        caption_.Banner().Clear();
        sink_.CopyWhole(kTopLineLayer, twoLines_.TopUnsung());
        sink_.CopyWhole(kBottomLineLayer, twoLines_.BottomUnsung());
        sink_.CopyWhole(kTitleBarLayer, caption_.Banner());
        for (int layer : {kTopLineLayer, kBottomLineLayer, kTitleBarLayer}) sink_.Show(layer, false);
    } else {
        singleLine_.ClearPictures();
        caption_.Columns().Clear();
        sink_.CopyWhole(kSingleLineLayer, singleLine_.Unsung());
        sink_.CopyWhole(kTitleColumnLayer, caption_.Columns());
        for (int layer : {kSingleLineLayer, kTitleColumnLayer}) sink_.Show(layer, false);
    }
}

void GlyphStage::SetMvMode(bool on) {
    CSingleLock hold(&lock_, TRUE);
    mvMode_ = on;
}

void GlyphStage::DrawFrame(int timeMs) {
    // RenderOneFrame already holds this lock, so it has to be one that its owner may take again.
    CSingleLock hold(&lock_, TRUE);
    songTimeMs_ = timeMs;
    const FrameContext f{tables_, sink_, timeMs};
    if (singleLineMode_) {
        caption_.Frame(f, true, pictures_);
        singleLine_.Frame(f, painter_, mvMode_);
    } else {
        twoLines_.Frame(f, painter_, [&] { caption_.Frame(f, false, pictures_); });
    }
}

unsigned __stdcall GlyphStage::RenderThreadMain(void* self) {
    static_cast<GlyphStage*>(self)->RenderLoop();
    return 0;
}

void GlyphStage::RenderLoop() {
    LARGE_INTEGER frequency, due, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&due);
    // At 10,000,000 counts a second and 25 frames this is 400,000 counts, or 40 ms.
    const LONGLONG step = frequency.QuadPart / kFramesPerSecond;
    while (state_ != LYRIC_STOPPED) {
        if (state_ == LYRIC_PLAYING) RenderOneFrame();
        // An absolute due time: the pace does not drift with the frames' cost.
        due.QuadPart += step;
        QueryPerformanceCounter(&now);
        // A late frame skips the sleep, and the following ones run back to back until the due time
        // is ahead again.
        if (due.QuadPart > now.QuadPart) Sleep(static_cast<DWORD>((due.QuadPart - now.QuadPart) * 1000 / frequency.QuadPart));
    }
}

void GlyphStage::RenderOneFrame() {
    CSingleLock hold(&lock_, TRUE);
    // Pause or Stop may have changed the state between the loop's test and the lock.
    if (state_ != LYRIC_PLAYING) return;
    DrawFrame(static_cast<int>(GetTickCount() - startTick_.load()));
}

void GlyphStage::JoinRenderThread() {
    if (thread_ == nullptr) return;
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
}

// Only these three positions are kept; ShowCaptions fills in the others itself.
void GlyphStage::SetLyricPositions(const LayerLayout& layout) {
    lyricLayout_.countdown = layout.countdown;
    lyricLayout_.topLine = layout.topLine;
    lyricLayout_.bottomLine = layout.bottomLine;
}

void GlyphStage::PlaceLayers(const LayerLayout& layout, bool show) {
    for (int layer = kTitleBarLayer; layer <= kBottomLineLayer; ++layer) {
        const LayerPosition at = layout.Of(layer);
        sink_.Place(layer, at.x, at.y, show);
    }
}

}  // namespace glyphstage
