// DEruzir's members: each acts on the object's player.
#include "framedeck/DEruzir.h"
#include "player_core.h"

namespace vezevaruri {

DEruzir::DEruzir() : core_(new PlayerCore) {}

// Release() reports whether this object held the last reference; while another DEruzir shares the
// core, the core stays alive.
DEruzir::~DEruzir() {
    if (core_->Release()) delete core_;
}

// Assignment shares the player instead of copying it: afterwards both objects act on one core, so
// stopping or seeking through either affects both. The core held before is deleted only if its
// Release() returns true.
DEruzir& DEruzir::operator=(const DEruzir& other) {
    // Objects that already share a core, self-assignment included, leave the reference count
    // untouched.
    if (core_ != other.core_) {
        other.core_->AddRef();
        if (core_->Release()) delete core_;
        core_ = other.core_;
    }
    return *this;
}

// The first FRAME_DATA_CALLBACK is unnamed and dropped; only the second one reaches the core,
// together with the same user pointer that next gets.
int DEruzir::register_callback(NEXT_MEDIA_CALLBACK next, FRAME_DATA_CALLBACK, FRAME_DATA_CALLBACK frame,
                               void* user) {
    return core_->RegisterCallbacks(next, frame, user);
}

int DEruzir::register_drop_frame_callback(DROP_FRAME_CALLBACK drop, void* user) {
    return core_->RegisterDropCallback(drop, user);
}

// Packs the arguments into one StartRequest for the core. A null path gives -1 before the core is
// touched, so whatever it was doing goes on. A null target or rect is not refused here, and the
// FRAME_TYPE argument is ignored.
int DEruzir::start_editor(int id, const char* path, bool play, HWND target, RECT* rect, int audioDevice,
                          long startFrame, long endFrame, FRAME_TYPE, int outWidth, int outHeight,
                          VIDEO_FMT format, bool force) {
    if (!path) return -1;
    StartRequest request;
    request.id = id;
    request.path = path;
    request.play = play;
    request.target = target;
    request.rect = rect;
    request.audio_device = audioDevice;
    request.start_frame = startFrame;
    request.end_frame = endFrame;
    request.out_width = outWidth;
    request.out_height = outHeight;
    request.format = format;
    request.force = force;
    return core_->Start(request);
}

int DEruzir::pause_editor() { return core_->Pause(); }
int DEruzir::resume_editor() { return core_->Resume(); }
int DEruzir::stop_editor() { return core_->StopEditor(); }
// The frame type is ignored here, whereas seek_time hands its mode on to the core.
int DEruzir::seek_frame(long frame, FRAME_TYPE) { return core_->SeekFrame(frame); }
int DEruzir::seek_time(long ms, FRAME_TYPE mode) { return core_->SeekTime(ms, mode); }
int DEruzir::start_seek(bool seeking) { return core_->StartSeek(seeking); }

void DEruzir::set_volume(int volume) { core_->SetVolume(volume); }
int DEruzir::get_volume() { return core_->GetVolume(); }
void DEruzir::set_playback_speed(float speed) { core_->SetSpeed(speed); }
float DEruzir::get_playback_speed() { return core_->GetSpeed(); }
long DEruzir::get_frame_position(FRAME_TYPE) { return core_->FramePosition(); }

// Here the caller names the type of frame it wants; the overload below takes whichever type comes
// and returns that type instead of a status.
int DEruzir::get_frame_data(FRAME_TYPE type, BYTE* buffer, long& length) {
    return core_->PullFrame(type, buffer, length);
}

FRAME_TYPE DEruzir::get_frame_data(BYTE* buffer, long& length) { return core_->PullAnyFrame(buffer, length); }

int DEruzir::get_editor_id() { return core_->id(); }
int DEruzir::get_editor_need_play() { return core_->play() ? 1 : 0; }
HWND DEruzir::get_editor_wnd_target() { return core_->target(); }
RECT* DEruzir::get_editor_target_rect() { return core_->target_rect(); }
int DEruzir::get_editor_out_width() { return core_->out_width(); }
int DEruzir::get_editor_out_height() { return core_->out_height(); }
int DEruzir::get_current_audio_output_device() { return core_->audio_device(); }

}  // namespace vezevaruri
