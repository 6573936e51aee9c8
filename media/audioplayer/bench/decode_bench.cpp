// MP3 decoding to 16-bit PCM: the music player's path (2048-byte reads, libmad,
// the player's sample scaling and channel choice, for a plain and a stored
// song) against the floor our code can reach, libmad alone decoding the same
// file from memory to the same PCM in a plain loop (goal: the player within
// 1.1 times it), and against FFmpeg's mp3 decoder (ffmpeg.exe -benchmark) on
// the same file, in CPU seconds.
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

// FNV-1a over the PCM, to show that the player and the floor give the same samples.
const unsigned long long kHashStart = 14695981039346656037ULL;
unsigned long long Hash(unsigned long long h, const BYTE* p, DWORD n) {
    for (DWORD i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
    return h;
}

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
    unsigned long long pcmHash = kHashStart;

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
        const DWORD bytes = engine::ConvertFrame(channels, pcm->channels, pcm->length, 100, engine::kTrackStereo,
                                                 false, self->pcm);
        self->pcmBytes += bytes;
        self->pcmHash = Hash(self->pcmHash, self->pcm, bytes);
        return MAD_FLOW_CONTINUE;
    }
    static enum mad_flow Error(void*, struct mad_stream*, struct mad_frame*) { return MAD_FLOW_CONTINUE; }
};

// CPU seconds of the fastest of the runs.
double PlayerPathSeconds(const wchar_t* path, bool stored, unsigned long long* pcmBytes,
                         unsigned long long* pcmHash) {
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
        *pcmHash = d.pcmHash;
    }
    return best;
}

// libmad's fixed-point sample rounded to 16 bits and clipped, as plainly as it goes.
inline short Plain16(mad_fixed_t sample) {
    long long s = static_cast<long long>(sample) + (1LL << (MAD_F_FRACBITS - 16));
    if (s >= MAD_F_ONE) s = MAD_F_ONE - 1;
    if (s < -MAD_F_ONE) s = -MAD_F_ONE;
    return static_cast<short>(s >> (MAD_F_FRACBITS + 1 - 16));
}

// The floor: libmad's frame decoder and synthesis over the file held in
// memory, writing interleaved 16-bit stereo, nothing else. CPU seconds of the
// fastest of the runs.
double LibmadFloorSeconds(const wchar_t* path, unsigned long long* pcmBytes, unsigned long long* pcmHash) {
    std::vector<BYTE> file;
    if (!storedform::ReadWholeFile(path, &file)) return -1.0;
    file.resize(file.size() + MAD_BUFFER_GUARD, 0);
    std::vector<BYTE> pcm(1152 * 4);
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        unsigned long long bytes = 0, hash = kHashStart;
        const double start = ThreadCpuSeconds();
        struct mad_stream stream;
        struct mad_frame frame;
        struct mad_synth synth;
        mad_stream_init(&stream);
        mad_frame_init(&frame);
        mad_synth_init(&synth);
        mad_stream_buffer(&stream, file.data(), static_cast<unsigned long>(file.size()));
        for (;;) {
            if (mad_frame_decode(&frame, &stream) == -1) {
                if (MAD_RECOVERABLE(stream.error)) continue;
                break;  // the end of the buffer
            }
            mad_synth_frame(&synth, &frame);
            const mad_fixed_t* left = synth.pcm.samples[0];
            const mad_fixed_t* right = synth.pcm.channels > 1 ? synth.pcm.samples[1] : left;
            short* out = reinterpret_cast<short*>(pcm.data());
            for (unsigned i = 0; i < synth.pcm.length; ++i) {
                out[2 * i] = Plain16(left[i]);
                out[2 * i + 1] = Plain16(right[i]);
            }
            const DWORD n = synth.pcm.length * 4;
            bytes += n;
            hash = Hash(hash, pcm.data(), n);
        }
        mad_synth_finish(&synth);
        mad_frame_finish(&frame);
        mad_stream_finish(&stream);
        const double spent = ThreadCpuSeconds() - start;
        if (spent < best) best = spent;
        *pcmBytes = bytes;
        *pcmHash = hash;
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
    unsigned long long pcmBytes = 0, pcmHash = 0, floorBytes = 0, floorHash = 0, storedBytes = 0, storedHash = 0;
    const double player = PlayerPathSeconds(L"bench_song.mp3", false, &pcmBytes, &pcmHash);
    const double playerStored = PlayerPathSeconds(L"bench_song.xm", true, &storedBytes, &storedHash);
    const double floor = LibmadFloorSeconds(L"bench_song.mp3", &floorBytes, &floorHash);
    const double ffmpeg = FfmpegSeconds("bench_song.mp3");
    if (player <= 0.0 || floor <= 0.0 || ffmpeg <= 0.0) {
        fprintf(stderr, "a measurement failed (player %.3f s, libmad %.3f s, ffmpeg %.3f s)\n", player, floor, ffmpeg);
        return 1;
    }
    const double audio = pcmBytes / 4.0 / 44100.0;
    printf("MP3 decode to 16-bit PCM, %.0f s of 192 kbit/s stereo (fastest of %d runs, CPU seconds)\n", audio, kRuns);
    printf("  player path, plain MP3   %7.3f s   %6.0fx real time\n", player, audio / player);
    printf("  player path, stored song %7.3f s   %6.0fx real time\n", playerStored, audio / playerStored);
    printf("  libmad alone (the floor) %7.3f s   %6.0fx real time\n", floor, audio / floor);
    printf("  ffmpeg -benchmark (mp3)  %7.3f s   %6.0fx real time\n", ffmpeg, audio / ffmpeg);
    printf("  the same PCM: player and floor %s, stored song and plain %s\n",
           pcmBytes == floorBytes && pcmHash == floorHash ? "yes" : "NO",
           storedBytes == pcmBytes && storedHash == pcmHash ? "yes" : "NO");
    printf("  ratio player / floor     %7.2f      (goal: at most 1.1)\n", player / floor);
    printf("  ratio stored / floor     %7.2f\n", playerStored / floor);
    printf("  ratio player / ffmpeg    %7.2f      (FFmpeg's decoder is not one the player may use)\n",
           player / ffmpeg);
    printf("  ratio stored / ffmpeg    %7.2f\n", playerStored / ffmpeg);
    return 0;
}
