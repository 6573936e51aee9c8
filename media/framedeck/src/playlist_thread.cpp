// The playlist thread: pumps the decode step while a source plays and asks
// the caller what comes next when it ends.
#include <cstring>

#include "player_core.h"

namespace vezevaruri {

namespace {

constexpr DWORD kPlaylistPollMs = 40;

}  // namespace

void PlayerCore::StartPlaylistThread() {
    if (playlist_running_ || !next_ || !decode_callback_) return;
    if (playlist_.joinable()) playlist_.join();  // one that ended by itself
    playlist_running_ = true;
    playlist_ = std::thread(&PlayerCore::PlaylistLoop, this);
}

void PlayerCore::PlaylistLoop() {
    for (;;) {
        if (state_ == kStopped) break;
        FRAME_TYPE kind = FRAME_TYPE_ANY;
        long length = 0;
        if (DecodeStep(kind, nullptr, length, decode_callback_) >= 0) continue;

        // The source has ended: let the output play what it holds.
        if (play_ && output_) {
            while (state_ != kStopped &&
                   ((video_index_ >= 0 && output_->video_queue().Count() > 0) ||
                    (audio_index_ >= 0 && output_->audio_queue().Count() > 0)))
                Sleep(kPlaylistPollMs);
        }
        if (state_ == kStopped) break;

        long startFrame = -1;
        long endFrame = -1;
        FRAME_TYPE type = FRAME_TYPE_VIDEO;
        const char* next = next_ ? next_(id_, startFrame, endFrame, type, user_) : nullptr;
        if (!next || !*next) {
            // End of the playlist: the player stops and lets go of the source.
            std::unique_ptr<PlaybackOutput> closing;
            {
                std::lock_guard<std::mutex> guard(lifecycle_);
                closing = TeardownLocked();
            }
            break;
        }
        if (std::strcmp(next, "pause") == 0) {
            Sleep(kPlaylistPollMs);
            continue;
        }
        std::string path;
        if (std::strcmp(next, "loop") == 0) {
            if (state_ == kStopped) break;
            if (state_ == kPaused || seek_pending_paused_ == 1) {
                Sleep(kPlaylistPollMs);
                continue;
            }
            path = path_;
        } else {
            if (state_ == kStopped) break;
            path = next;
        }
        if (!Restart(path, startFrame, endFrame)) break;
    }
    playlist_running_ = false;
}

bool PlayerCore::Restart(const std::string& path, long startFrame, long endFrame) {
    StartRequest request;
    unsigned stops = 0;
    std::unique_ptr<PlaybackOutput> closing;
    {
        std::lock_guard<std::mutex> guard(lifecycle_);
        if (state_ == kStopped) return false;  // stop_editor came first
        switching_ = true;
        request = request_;
        request.path = path;
        request.start_frame = startFrame;
        request.end_frame = endFrame;
        request.audio_device = audio_device_;
        request.rect = &rect_;
        request.force = true;
        stops = stops_;
        wanted_ = kStopped;
        closing = TeardownLocked();
    }
    // The old output's threads end outside the lock: their callbacks may call the player.
    closing.reset();
    int rc = -1;
    {
        std::lock_guard<std::mutex> guard(lifecycle_);
        if (stops_ == stops) {
            rc = StartLocked(request, nullptr);
            if (rc < 0) closing = TeardownLocked();
        }
        switching_ = false;
    }
    return rc == 0;
}

}  // namespace vezevaruri
