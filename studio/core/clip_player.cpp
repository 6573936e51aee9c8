#include "clip_player.h"

#include "ansi_text.h"
#include "closing_flag.h"
#include "log_file.h"
#include "start_attempts.h"

using vezevaruri::DEruzir;

namespace {

// Each player takes the next id: the first player of the process gets 21.
int g_lastPlayerId = 20;

// Settling time around stopping what played before an Open.
constexpr DWORD kStopSettleMs = 50;

char g_loopAnswer[] = "loop";

// The media player wants a second frame callback that it never calls.
int IgnoreFrame(int, FRAME_TYPE, BYTE*, long, void*) { return 0; }

}  // namespace

ClipPlayer::ClipPlayer() : id_(++g_lastPlayerId) {
    GetPlayState(id_);
    editor_.register_callback(&ClipPlayer::OnStreamEnd, &IgnoreFrame, &ClipPlayer::OnVideoFrame, nullptr);
}

ClipPlayer::~ClipPlayer() {
    editor_.stop_editor();
    PlayStates().erase(id_);
}

PlayState& ClipPlayer::GetPlayState(int id) { return PlayStates()[id]; }

PlayState* ClipPlayer::State() {
    const auto found = PlayStates().find(id_);
    return found == PlayStates().end() ? nullptr : &found->second;
}

double ClipPlayer::Open(CString path, bool audio, bool keepSize, VIDEO_FMT format) {
    PlayState* state = State();
    if (!state) return -1.0;

    editor_.pause_editor();
    Sleep(kStopSettleMs);
    editor_.stop_editor();
    Sleep(kStopSettleMs);

    // Nothing plays now: no callback reads the state while it is rewritten.
    state->open_attempts = 0;
    state->audio = audio;
    state->path = path;
    state->position = 0;
    state->width = width_;
    state->height = height_;
    state->format = format;

    const CStringA ansiPath = ToThreadAnsi(path);
    auto start = [&] {
        if (!keepSize) {
            // A file that cannot be probed leaves 0 x 0: the media player then
            // decodes at the source's own size.
            vezevaruri::FILE_INFO info = {};
            DEruzir::get_file_info(ansiPath.GetString(), &info);
            width_ = (info.width + 7) / 8 * 8;
            height_ = info.height;
            state->width = width_;
            state->height = height_;
        }
        CLogFile::WriteLog(L"open start_editor");
        const int device = state->audio ? DEruzir::get_default_audio_output_device() : -1;
        return editor_.start_editor(id_, ansiPath.GetString(), true, nullptr, nullptr, device, -1, -1,
                                    FRAME_TYPE_VIDEO, state->width, state->height, VIDEO_FMT(state->format),
                                    false);
    };
    if (RunStartAttempts(state->open_attempts, start, [](DWORD ms) { Sleep(ms); }) != 0) return -1.0;

    CLogFile::WriteLog(L"open get_file_total_video_frames");
    const long frames = DEruzir::get_file_total_video_frames(ansiPath.GetString());
    CLogFile::WriteLog(L"open end");
    return double(frames);
}

void ClipPlayer::Stop() {
    editor_.stop_editor();
    // Cleared once the player has stopped, so that no frame delivered while
    // it was stopping counts on.
    if (PlayState* state = State()) state->position = 0;
}

bool ClipPlayer::Pause() { return editor_.pause_editor() == 0; }

bool ClipPlayer::Resume() { return editor_.resume_editor() == 0; }

void ClipPlayer::SetVolume(int volume) {
    if (PlayState* state = State()) state->volume = volume;
    editor_.set_volume(volume);
}

int ClipPlayer::GetVolume() { return editor_.get_volume(); }

void ClipPlayer::Seek(long frame) {
    editor_.seek_frame(frame, FRAME_TYPE_VIDEO);
    PlayState* state = State();
    if (!state) return;
    state->position = int(frame);
    // A null window would post to this thread's own queue instead.
    if (state->notify_window) PostMessage(state->notify_window, WM_CLIP_PLAYER_SEEK, 0, LPARAM(int(state->position)));
}

int ClipPlayer::StartSeek(bool seeking) { return editor_.start_seek(seeking); }

int ClipPlayer::GetPosition() {
    PlayState* state = State();
    return state ? int(state->position) : 0;
}

void ClipPlayer::SetLoop() {
    if (PlayState* state = State()) state->loop = true;
}

bool ClipPlayer::IsLoop() {
    PlayState* state = State();
    return state && state->loop;
}

void ClipPlayer::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void ClipPlayer::SetOwnerWindow(HWND window) {
    owner_window_ = window;
    if (PlayState* state = State()) state->notify_window = window;
}

void ClipPlayer::SetFrameSink(FrameSink sink) {
    if (PlayState* state = State()) state->frame_sink = sink;
}

int ClipPlayer::GetFrameData(FRAME_TYPE type, BYTE* buffer, long& length) {
    return editor_.get_frame_data(type, buffer, length);
}

// The callbacks only look entries up: the map changes only while no player plays.
char* ClipPlayer::OnStreamEnd(int id, long&, long&, FRAME_TYPE&, void*) {
    if (IsProgramClosing()) return nullptr;
    const auto found = PlayStates().find(id);
    if (found == PlayStates().end() || !found->second.loop) return nullptr;
    found->second.position = 0;
    return g_loopAnswer;
}

int ClipPlayer::OnVideoFrame(int id, FRAME_TYPE type, BYTE* data, long, void*) {
    const FrameDeliveryScope delivery;
    if (!delivery.Admitted()) return -1;
    if (type != FRAME_TYPE_VIDEO) return 0;
    const auto found = PlayStates().find(id);
    if (found == PlayStates().end()) return 0;
    PlayState& state = found->second;
    if (state.frame_sink) state.frame_sink(state.width, state.height, data);
    state.position.Add(1);
    return 0;
}
