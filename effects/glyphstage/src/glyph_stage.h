// The lyric renderer's state and its operations: one lyric, its tables, the
// displays that draw it, and the render thread that draws 25 frames a second.
//
// Every export runs on the host's user-interface thread; frames run on the render
// thread. One lock is held for each frame and by the operations that change what a
// frame reads (opening, position, stop, modes, layout), so neither side sees the
// other half done. The render thread never waits for the user-interface thread:
// the engine copies pictures during the call and returns.
#pragma once

#include <afx.h>
#include <afxmt.h>

#include <atomic>

#include "caption_display.h"
#include "layer_layout.h"
#include "layer_sink.h"
#include "line_painter.h"
#include "lyric_tables.h"
#include "single_line_display.h"
#include "stage_pictures.h"
#include "two_line_display.h"

namespace glyphstage {

enum LyricState {
    LYRIC_STOPPED = 0,  // no render thread
    LYRIC_PLAYING = 1,  // frames are drawn
    LYRIC_PAUSED = 2,   // the thread keeps its pace, nothing is drawn
};

class GlyphStage {
public:
    static constexpr int kFramesPerSecond = 25;

    explicit GlyphStage(LayerSink& sink);
    ~GlyphStage();
    GlyphStage(const GlyphStage&) = delete;
    GlyphStage& operator=(const GlyphStage&) = delete;

    // Script reading.
    int Open(const CString& path, const CString& title, const CString& singer);
    int TotalLines();
    int MidWordTime();

    // Playback.
    void Initialize();
    int Play();
    int Pause();
    void Stop();
    int SetPosition(int ms);
    void SetLandscape(bool landscape);
    void ShowCaptions(bool show);
    void SetSingleLine(bool single);
    void SetMvMode(bool on);

    // Playback from song time 0 without the thread: what Play does from stopped
    // before it starts the render thread.
    void BeginPlayback();
    // One frame at song time `timeMs`: what the render thread does each tick.
    void DrawFrame(int timeMs);

    // Views of the state (for checks; take no lock).
    LyricState State() const { return static_cast<LyricState>(state_.load()); }
    const LyricTables& Tables() const { return tables_; }
    const TwoLineDisplay& TwoLines() const { return twoLines_; }
    const SingleLineDisplay& SingleLine() const { return singleLine_; }
    const CaptionDisplay& Caption() const { return caption_; }
    DWORD StartTick() const { return startTick_.load(); }

private:
    static unsigned __stdcall RenderThreadMain(void* self);
    void RenderLoop();
    void RenderOneFrame();
    void JoinRenderThread();
    void SetLyricPositions(const LayerLayout& layout);
    void PlaceLayers(const LayerLayout& layout, bool show);

    LayerSink& sink_;
    CCriticalSection lock_;
    std::atomic<int> state_{LYRIC_STOPPED};
    std::atomic<DWORD> startTick_{0};
    HANDLE thread_ = nullptr;
    int songTimeMs_ = 0;
    bool singleLineMode_ = false;
    bool mvMode_ = false;
    LayerLayout lyricLayout_ = kLandscapeLayout;  // layers 5 to 7 follow it
    bool landscape_ = true;
    LyricTables tables_;
    LinePainter painter_;
    StagePictures pictures_;
    TwoLineDisplay twoLines_;
    SingleLineDisplay singleLine_;
    CaptionDisplay caption_;
};

}  // namespace glyphstage
