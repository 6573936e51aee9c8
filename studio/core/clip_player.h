// A clip player of the studio: one media player that plays a clip or a
// network source and hands every decoded video frame at once to a frame sink,
// normally one layer input of the keying engine. Its playback state lives in
// PlayStates() under the player's id. Players are made and destroyed only
// while no player plays (the program's four live from start to exit), so the
// callbacks read the map without a lock.
#pragma once

#include <afx.h>

#include "framedeck/DEruzir.h"
#include "play_state.h"

// Message posted to the notify window after a seek: wParam 0, lParam the frame.
constexpr UINT WM_CLIP_PLAYER_SEEK = 0x721;

class ClipPlayer {
public:
    // Takes the next player id (21 for the first player of the process) and
    // registers the callbacks with a new media player; output size 1080 x 1920.
    ClipPlayer();
    // Stops the clip (no callback runs afterwards) and forgets the state.
    ~ClipPlayer();
    ClipPlayer(const ClipPlayer&) = delete;
    ClipPlayer& operator=(const ClipPlayer&) = delete;

    // Stops whatever played and starts `path` (looping when the loop flag is
    // set). keepSize keeps the player's output size; otherwise the file's size,
    // its width rounded up to a multiple of 8, becomes it. Returns the file's
    // count of video frames, or -1.0 when the source cannot be started.
    double Open(CString path, bool audio, bool keepSize, VIDEO_FMT format);
    void Stop();
    bool Pause();
    bool Resume();
    void SetVolume(int volume);
    int GetVolume();
    void Seek(long frame);
    int StartSeek(bool seeking);
    int GetPosition();
    void SetLoop();
    bool IsLoop();
    // The output size for the next Open that keeps the size.
    void SetSize(int width, int height);
    void SetOwnerWindow(HWND window);
    void SetFrameSink(FrameSink sink);
    int GetFrameData(FRAME_TYPE type, BYTE* buffer, long& length);

    // The state of a player id, with a default state inserted when it has none.
    static PlayState& GetPlayState(int id);

    // The media player's callbacks, on its threads.
    static char* OnStreamEnd(int id, long& startFrame, long& endFrame, FRAME_TYPE& type, void* user);
    static int OnVideoFrame(int id, FRAME_TYPE type, BYTE* data, long length, void* user);

    int Id() const { return id_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    HWND OwnerWindow() const { return owner_window_; }
    vezevaruri::DEruzir& Editor() { return editor_; }

private:
    // The state of this player, or null when it has none.
    PlayState* State();

    int id_;
    int width_ = 1080;
    int height_ = 1920;
    HWND owner_window_ = nullptr;
    vezevaruri::DEruzir editor_;
};
