/*
 * Runs one song on its own thread: libmad asks OnInput for bytes, hands decoded frames to OnOutput
 * and reports damage to OnError, until one of them returns MAD_FLOW_STOP. Seeks reach the thread
 * as a byte offset in m_seekRequest, taken at the next input step; downloads still in progress
 * make that step wait for data. After the loop, Run releases the descriptions and files, sets the
 * session's done event and, at a natural end, calls FinishSession. The done event must be set
 * before FinishSession, which takes the control lock and may wait on that event.
 */
#include "engine/sample_output.h"
#include "mpa/mpa_exception.h"
#include "player/decode_session.h"
#include "player/music_player.h"

#include <stdio.h>
#include <string.h>

namespace player {

namespace {
const DWORD kDataAhead = 8192;  // bytes a download must be ahead of the reader
const DWORD kWaitSliceMs = 50;
// Where the second file of a dual-track song lives: this text, then the main
// file's name.
const wchar_t kSecondTrackPrefix[] = L"d:\\audio\\r\\am";

// A failed query gives 0, which WaitForData takes as nothing to read yet.
unsigned long long FileSize(HANDLE file) {
    LARGE_INTEGER size;
    return GetFileSizeEx(file, &size) ? static_cast<unsigned long long>(size.QuadPart) : 0;
}

HANDLE OpenForReading(const std::wstring& path) {
    // Write sharing lets a download keep appending to the file while it is played.
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
}  // namespace

// The decode thread of one session: libmad's input, output and error steps.
class DecodeRun {
public:
    DecodeRun(MusicPlayer& player, std::shared_ptr<DecodeSession> session)
        : p(player), s(std::move(session)) {}

    DWORD Run();

private:
    static enum mad_flow Input(void* data, struct mad_stream* stream) {
        return static_cast<DecodeRun*>(data)->OnInput(stream);
    }
    static enum mad_flow Output(void* data, struct mad_header const*, struct mad_pcm* pcm) {
        return static_cast<DecodeRun*>(data)->OnOutput(pcm);
    }
    static enum mad_flow Error(void* data, struct mad_stream* stream, struct mad_frame*) {
        return static_cast<DecodeRun*>(data)->OnError(stream);
    }

    // The session's own flag is needed beside the player's state: a thread that outlived its stop
    // would otherwise read the playing state of a later song as its own.
    bool Stopping() const { return s->Cancelled() || p.m_state == QEL_PLAYER_STOPPED; }
    bool DownloadOver() const {
        return p.m_downloadComplete || WaitForSingleObject(p.m_downloadDone, 0) == WAIT_OBJECT_0;
    }
    bool OpenFiles();
    bool WaitForPendingSeek();
    bool WaitForData(HANDLE file);
    enum mad_flow OnInput(struct mad_stream* stream);
    enum mad_flow OnOutput(const struct mad_pcm* pcm);
    enum mad_flow OnError(struct mad_stream* stream);

    MusicPlayer& p;
    std::shared_ptr<DecodeSession> s;
};

bool DecodeRun::OpenFiles() {
    s->mainFile = OpenForReading(s->path);
    if (s->mainFile == INVALID_HANDLE_VALUE) return false;
    if (p.m_dualTrack) {
        // Only the name after the last backslash is kept, and it joins the prefix directly:
        // song.mp3 becomes amsong.mp3.
        size_t slash = s->path.find_last_of(L'\\');
        std::wstring second = kSecondTrackPrefix + (slash == std::wstring::npos ? s->path : s->path.substr(slash + 1));
        try {
            // Parsed before the lock is taken, so that other threads wait just for the pointer to
            // move. Handles left open by a failure here are closed by the session's destructor.
            std::unique_ptr<CMPAFile> description(new CMPAFile(second.c_str(), 0, p.m_substituted));
            EnterCriticalSection(&p.m_descLock);
            s->descriptions[1] = std::move(description);
            LeaveCriticalSection(&p.m_descLock);
        } catch (CMPAException&) {
            return false;
        }
        s->secondFile = OpenForReading(second);
        if (s->secondFile == INVALID_HANDLE_VALUE) return false;
    }
    return true;
}

DWORD DecodeRun::Run() {
    if (!OpenFiles()) {
        // Set first, since a stop may hold the control lock while it waits for this event;
        // FinishSession needs that lock.
        SetEvent(s->done);
        p.FinishSession(s, false);
        return 2;
    }
    if (!p.m_downloadMode) {
        p.m_totalBytes[0] = FileSize(s->mainFile);
        if (p.m_dualTrack) p.m_totalBytes[1] = FileSize(s->secondFile);
    }
    if (!s->Cancelled()) {
        p.NotifyPosition(static_cast<int>(p.m_songLength), 0, 1);
        SetEvent(p.m_decodeRunning);
    }
    s->readingFile = s->mainFile;

    struct mad_decoder decoder;
    mad_decoder_init(&decoder, this, &DecodeRun::Input, nullptr, nullptr, &DecodeRun::Output, &DecodeRun::Error,
                     nullptr);
    mad_decoder_run(&decoder, MAD_DECODER_MODE_SYNC);
    mad_decoder_finish(&decoder);

    const bool naturalEnd = !Stopping();
    if (naturalEnd) p.NotifyState(QEL_PLAYER_STOPPED);
    // The position reads as the end of the song, unless another song has begun.
    if (p.m_currentSession == s.get()) {
        ResetEvent(p.m_decodeRunning);
        EnterCriticalSection(&p.m_seekLock);
        // One frame past the length: 180 s at 26.122 ms a frame gives 6890 + 1.
        p.m_frameCounter = static_cast<unsigned int>(p.m_songLength * 1000.0 / p.m_msPerFrame) + 1;
        LeaveCriticalSection(&p.m_seekLock);
    }
    // AvailableTimeMs and LookUpFrame use the descriptions under this lock from other threads.
    EnterCriticalSection(&p.m_descLock);
    s->descriptions[0].reset();
    s->descriptions[1].reset();
    LeaveCriticalSection(&p.m_descLock);
    for (HANDLE* f : {&s->mainFile, &s->secondFile}) {
        if (*f != INVALID_HANDLE_VALUE) CloseHandle(*f);
        *f = INVALID_HANDLE_VALUE;
    }
    // What is staged plays out before the thread reports its end, so that the
    // stop that follows never releases the output under the writer.
    if (naturalEnd && !p.m_outputUnavailable) {
        static const BYTE silence[engine::SoundOutput::kSegmentBytes] = {};
        p.m_output.Write(silence, sizeof silence);
    }
    SetEvent(s->done);
    if (naturalEnd) p.FinishSession(s, true);
    return 1;
}

bool DecodeRun::WaitForPendingSeek() {
    while (p.m_pendingSeek) {
        if (Stopping()) return false;
        const unsigned int target = p.m_pendingMs;
        if (p.AvailableTimeMs() >= target + 2.0) {
            // Cleared before the call because Seek may defer again and set it; clearing afterwards
            // would lose that request.
            p.m_pendingSeek = false;
            if (p.Seek(target, 0) == SeekResult::kBeyondEnd) return false;
            p.NotifyState(QEL_PLAYER_PLAYING);
            return true;
        }
        // A download that ended short of the point never brings it: the song
        // ends as a seek past its end would end it.
        if (DownloadOver()) {
            p.m_pendingSeek = false;
            return false;
        }
        WaitForSingleObject(p.m_downloadProgress, kWaitSliceMs);
    }
    return true;
}

bool DecodeRun::WaitForData(HANDLE file) {
    bool waited = false;
    for (;;) {
        if (Stopping()) return false;
        unsigned long long size = FileSize(file);
        // With 100,000 bytes in the file and the reader at 95,000, 5,000 are ahead and the thread
        // waits. Once the download is over, whatever remains is read without this margin.
        unsigned long long ahead = size > s->readOffset ? size - s->readOffset : 0;
        if (ahead >= kDataAhead || DownloadOver()) break;
        if (!waited) {
            p.NotifyState(QEL_PLAYER_PAUSED);
            waited = true;
        }
        WaitForSingleObject(p.m_downloadProgress, kWaitSliceMs);
    }
    if (waited) p.NotifyState(QEL_PLAYER_PLAYING);
    return true;
}

enum mad_flow DecodeRun::OnInput(struct mad_stream* stream) {
    if (!WaitForPendingSeek()) return MAD_FLOW_STOP;
    HANDLE file = (p.m_dualTrack && p.m_trackMode == engine::kTrackLeft) ? s->secondFile : s->mainFile;

    DWORD tail = 0;
    // The bytes from next_frame on belong to a frame libmad could not finish. They move to the
    // front and the new bytes follow: a tail of 600 leaves 1448 to read. Source and target may
    // overlap, hence memmove.
    if (stream->next_frame != nullptr) {
        tail = static_cast<DWORD>(stream->bufend - stream->next_frame);
        memmove(s->input, stream->next_frame, tail);
    }
    // A tail this long leaves no room for new bytes, so decoding could not advance.
    if (tail >= DecodeSession::kInputBytes) return MAD_FLOW_STOP;
    DWORD readSize = DecodeSession::kInputBytes - tail;

    unsigned long long seekTo = MusicPlayer::kNoSeek;
    EnterCriticalSection(&p.m_seekLock);
    // Taken and cleared in one locked step, so a seek posted meanwhile is kept for the next call.
    std::swap(seekTo, p.m_seekRequest);
    LeaveCriticalSection(&p.m_seekLock);
    if (seekTo != MusicPlayer::kNoSeek) {
        s->readOffset = seekTo;
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(seekTo);
        SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
        // Bytes from before the jump must not be joined to those after it, so both the tail and
        // the decoder's held-back bytes are dropped. Clearing endReached allows reading again
        // after the end was met.
        tail = 0;
        readSize = DecodeSession::kInputBytes;
        s->storedDecoder.Reset();
        s->endReached = false;
    } else if (file != s->readingFile) {
        // The track mode changed without a seek: go on at the same place.
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(s->readOffset);
        SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    }
    s->readingFile = file;

    if (p.m_downloadMode && !WaitForData(file)) return MAD_FLOW_STOP;

    const bool substituted = p.m_substituted;
    BYTE* target = substituted ? s->stored : s->input + tail;
    DWORD read = 0;
    if (!ReadFile(file, target, readSize, &read, nullptr)) read = 0;
    // A failed read is treated as the end. The first empty read supplies the padded last bytes,
    // the next one stops the run.
    if (read == 0) {
        if (s->endReached) return MAD_FLOW_STOP;
        // The end: libmad decodes the last frame once it is followed by its guard bytes.
        s->endReached = true;
        if (substituted) tail += s->storedDecoder.Flush(s->input + tail);
        memset(s->input + tail, 0, MAD_BUFFER_GUARD);
        mad_stream_buffer(stream, s->input, tail + MAD_BUFFER_GUARD);
        return Stopping() ? MAD_FLOW_STOP : MAD_FLOW_CONTINUE;
    }
    s->readOffset += read;
    // The decoder may hold bytes back, so the plain count can differ from the bytes read;
    // readOffset counts the latter.
    DWORD plain = substituted ? s->storedDecoder.Decode(s->stored, read, s->input + tail) : read;
    s->validBytes = tail + plain;
    mad_stream_buffer(stream, s->input, s->validBytes);
    return Stopping() ? MAD_FLOW_STOP : MAD_FLOW_CONTINUE;
}

enum mad_flow DecodeRun::OnOutput(const struct mad_pcm* pcm) {
    // Checked again after the wait because a stop may have come during the pause.
    if (Stopping() || !s->WaitWhilePaused() || Stopping()) return MAD_FLOW_STOP;
    const mad_fixed_t* channels[2] = {pcm->samples[0], pcm->samples[1]};
    DWORD bytes = engine::ConvertFrame(channels, pcm->channels, pcm->length, p.m_volume, p.m_trackMode,
                                       p.m_dualTrack, s->pcm);
    if (!p.m_outputUnavailable) {
        p.m_output.Write(s->pcm, bytes);
        // The write may have spanned a stop, and the frame counter may by now belong to another
        // song.
        if (s->Cancelled()) return MAD_FLOW_STOP;
        EnterCriticalSection(&p.m_seekLock);
        unsigned int frames = ++p.m_frameCounter;
        LeaveCriticalSection(&p.m_seekLock);
        p.NotifyPosition(0, static_cast<int>(frames * p.m_msPerFrame / 1000.0), 0);
    }
    return Stopping() ? MAD_FLOW_STOP : MAD_FLOW_CONTINUE;
}

enum mad_flow DecodeRun::OnError(struct mad_stream* stream) {
    fprintf(stderr, "decoding error 0x%04x (%s) at byte offset %u\n", static_cast<unsigned>(stream->error),
            mad_stream_errorstr(stream), static_cast<unsigned>(stream->this_frame - s->input));
    // The run goes on with the next frame, so a damaged one does not end the song.
    return MAD_FLOW_CONTINUE;
}

DWORD WINAPI DecodeThreadProc(LPVOID param) {
    // Play allocated this shared pointer for the thread, which frees it; the copy inside run keeps
    // the session alive until the thread returns.
    std::unique_ptr<std::shared_ptr<DecodeSession>> holder(static_cast<std::shared_ptr<DecodeSession>*>(param));
    DecodeRun run(MusicPlayer::Instance(), *holder);
    holder.reset();
    return run.Run();
}

}  // namespace player
