// MP3 decoding to 16-bit PCM: the music player's path (2048-byte reads, libmad,
// the player's sample scaling and channel choice, for a plain and a stored
// song) against FFmpeg's mp3 decoder (ffmpeg.exe -benchmark) on the same
// file, in CPU seconds. Goal: at most 1.5 times FFmpeg's CPU time, and far
// above real time.
#include "engine/sample_output.h"
#include "ffmpeg_encoder.h"
#include "stored_file.h"
#include "stored_form.h"

#include <windows.h>

#include <mad.h>
#include <stdio.h>
#include <string>
#include <vector>

namespace {

const double kSongSeconds = 240.0;
const int kRuns = 3;

double Seconds(const FILETIME& t) {
    return (double(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) * 1e-7;
}

double ThreadCpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    return Seconds(kernel) + Seconds(user);
}

// The player's decode path over a whole file, writing the PCM nowhere.
struct DecodePath {
    HANDLE file;
    bool stored;
    storedform::StreamDecoder decoder;
    BYTE input[2048 + storedform::kStartBytes + MAD_BUFFER_GUARD];
    BYTE raw[2048];
    BYTE pcm[1152 * 4];
    bool ended = false;
    unsigned long long pcmBytes = 0;

    static enum mad_flow Input(void* data, struct mad_stream* stream) {
        auto* self = static_cast<DecodePath*>(data);
        DWORD tail = 0;
        if (stream->next_frame != nullptr) {
            tail = DWORD(stream->bufend - stream->next_frame);
            memmove(self->input, stream->next_frame, tail);
        }
        DWORD read = 0;
        BYTE* target = self->stored ? self->raw : self->input + tail;
        if (!ReadFile(self->file, target, 2048 - tail, &read, nullptr) || read == 0) {
            if (self->ended) return MAD_FLOW_STOP;
            self->ended = true;
            memset(self->input + tail, 0, MAD_BUFFER_GUARD);
            mad_stream_buffer(stream, self->input, tail + MAD_BUFFER_GUARD);
            return MAD_FLOW_CONTINUE;
        }
        DWORD plain = self->stored ? self->decoder.Decode(self->raw, read, self->input + tail) : read;
        mad_stream_buffer(stream, self->input, tail + plain);
        return MAD_FLOW_CONTINUE;
    }
    static enum mad_flow Output(void* data, struct mad_header const*, struct mad_pcm* pcm) {
        auto* self = static_cast<DecodePath*>(data);
        const mad_fixed_t* channels[2] = {pcm->samples[0], pcm->samples[1]};
        self->pcmBytes += engine::ConvertFrame(channels, pcm->channels, pcm->length, 100, engine::kTrackStereo, false,
                                               self->pcm);
        return MAD_FLOW_CONTINUE;
    }
    static enum mad_flow Error(void*, struct mad_stream*, struct mad_frame*) { return MAD_FLOW_CONTINUE; }
};

// CPU seconds of the fastest of the runs.
double PlayerPathSeconds(const wchar_t* path, bool stored, unsigned long long* pcmBytes) {
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        DecodePath d;
        d.stored = stored;
        d.file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (d.file == INVALID_HANDLE_VALUE) return -1.0;
        const double start = ThreadCpuSeconds();
        struct mad_decoder decoder;
        mad_decoder_init(&decoder, &d, &DecodePath::Input, nullptr, nullptr, &DecodePath::Output, &DecodePath::Error,
                         nullptr);
        mad_decoder_run(&decoder, MAD_DECODER_MODE_SYNC);
        mad_decoder_finish(&decoder);
        const double spent = ThreadCpuSeconds() - start;
        CloseHandle(d.file);
        if (spent < best) best = spent;
        *pcmBytes = d.pcmBytes;
    }
    return best;
}

// FFmpeg's CPU seconds (user + system, from -benchmark) of the fastest run.
double FfmpegSeconds(const std::string& path) {
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        std::string output;
        if (!testsongs::RunFfmpeg("-benchmark -i " + path + " -c:a pcm_s16le -f null -", &output)) return -1.0;
        size_t at = output.find("bench: utime=");
        if (at == std::string::npos) return -1.0;
        double user = 0.0, system = 0.0;
        if (sscanf(output.c_str() + at, "bench: utime=%lfs stime=%lfs", &user, &system) != 2) return -1.0;
        if (user + system < best) best = user + system;
    }
    return best;
}

}  // namespace

int main() {
    // Music-like content: a chord with a beat and some noise, so that the coder works.
    char source[512];
    snprintf(source, sizeof source,
             "-f lavfi -i \"aevalsrc=0.2*sin(2*PI*220*t)+0.15*sin(2*PI*277*t)*abs(sin(PI*2*t))+0.1*sin(2*PI*330*t)"
             "+0.05*(random(0)-0.5)|0.2*sin(2*PI*330*t)+0.1*sin(2*PI*415*t)+0.05*(random(1)-0.5):s=44100:d=%g:c=stereo\" "
             "-c:a libmp3lame -b:a 192k -id3v2_version 0 bench_song.mp3",
             kSongSeconds);
    std::string log;
    if (!testsongs::RunFfmpeg(source, &log)) {
        fprintf(stderr, "could not encode the benchmark song:\n%s\n", log.c_str());
        return 1;
    }
    std::string error;
    if (!storedform::StoreFile(L"bench_song.mp3", L"bench_song.xm", &error)) {
        fprintf(stderr, "could not store the benchmark song: %s\n", error.c_str());
        return 1;
    }
    unsigned long long pcmBytes = 0;
    const double player = PlayerPathSeconds(L"bench_song.mp3", false, &pcmBytes);
    const double playerStored = PlayerPathSeconds(L"bench_song.xm", true, &pcmBytes);
    const double ffmpeg = FfmpegSeconds("bench_song.mp3");
    if (player <= 0.0 || ffmpeg <= 0.0) {
        fprintf(stderr, "a measurement failed (player %.3f s, ffmpeg %.3f s)\n", player, ffmpeg);
        return 1;
    }
    const double audio = pcmBytes / 4.0 / 44100.0;
    printf("MP3 decode to 16-bit PCM, %.0f s of 192 kbit/s stereo (fastest of %d runs, CPU seconds)\n", audio, kRuns);
    printf("  player path, plain MP3   %7.3f s   %6.0fx real time\n", player, audio / player);
    printf("  player path, stored song %7.3f s   %6.0fx real time\n", playerStored, audio / playerStored);
    printf("  ffmpeg -benchmark (mp3)  %7.3f s   %6.0fx real time\n", ffmpeg, audio / ffmpeg);
    printf("  ratio player / ffmpeg    %7.2f      (goal: at most 1.5)\n", player / ffmpeg);
    printf("  ratio stored / ffmpeg    %7.2f\n", playerStored / ffmpeg);
    return 0;
}
