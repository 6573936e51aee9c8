/*
 * Writes the media files the player tests open and records what the player hands back through its
 * callbacks. Media::Write makes the clips in the working directory; the cut and encrypted files
 * are derived from clips written earlier in the same run. A Recorder passes itself as the user
 * pointer, so the static callbacks find their object again and store frames, lengths and thread
 * ids under one lock for the test to read. The wait helpers poll that state until playback has
 * ended or time runs out.
 */
#include "player_fixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/aes.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include "media_fixture.h"
#include "media_settings.h"

namespace playertest {

const char* const Media::kClip = "clip.avi";
const char* const Media::kLongClip = "long.avi";
const char* const Media::kAvClip = "av.mp4";
const char* const Media::kAvBFrames = "av-bframes.mp4";
const char* const Media::kTone = "tone.wav";
const char* const Media::kBigBlocks = "bigblocks.mkv";
const char* const Media::kStill = "still.png";
const char* const Media::kH264 = "h264.mp4";
const char* const Media::kNotMedia = "notes.avi";
const char* const Media::kCutHeader = "cut-header.avi";
const char* const Media::kCutBody = "cut-body.avi";
const char* const Media::kEncrypted = "clip.tgb";

namespace {

// A file that cannot be opened reads as an empty string, which EncryptFile treats as failure.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Takes exactly 32 digits, two per byte: "1f" becomes 31.
bool FromHex(const std::string& hex, uint8_t out[16]) {
    if (hex.size() != 32) return false;
    for (int i = 0; i < 16; ++i) out[i] = uint8_t(std::stoi(hex.substr(size_t(i) * 2, 2), nullptr, 16));
    return true;
}

// PCM whose packets hold 48,000 samples each: decoded blocks of 192,000
// bytes, the largest the pull path has to carry.
bool WriteBigBlockPcm(const std::string& path, double seconds) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, nullptr, path.c_str()) < 0) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    AVStream* stream = avformat_new_stream(out, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->sample_rate = 44100;
    enc->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&enc->ch_layout, 2);
    enc->time_base = AVRational{1, 44100};
    // From here each step runs only while ok holds, and the cleanup at the end runs either way.
    bool ok = avcodec_open2(enc, codec, nullptr) >= 0;
    ok = ok && avcodec_parameters_from_context(stream->codecpar, enc) >= 0;
    stream->time_base = enc->time_base;
    ok = ok && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(out, nullptr) >= 0;
    const int perPacket = 48000;
    const int64_t total = int64_t(seconds * 44100);
    AVPacket* packet = av_packet_alloc();
    // 14 seconds are 617,400 samples: twelve full packets and a last one of 41,400.
    for (int64_t done = 0; ok && done < total; done += perPacket) {
        const int n = int(std::min<int64_t>(perPacket, total - done));
        ok = av_new_packet(packet, n * 4) >= 0;
        int16_t* s = reinterpret_cast<int16_t*>(packet->data);
        // The index counts 16-bit values over the whole file, so the ramp runs on across packets:
        // the second one starts at 96,000 % 30,011 - 15,000 = -9,033. A reader can tell the
        // position from a value within one ramp period.
        for (int i = 0; ok && i < n * 2; ++i) s[i] = int16_t((done * 2 + i) % 30011 - 15000);  // a ramp
        packet->pts = packet->dts = done;
        packet->duration = n;
        packet->stream_index = stream->index;
        // Writing the header may replace the stream's time base with one the container prefers, so
        // the sample-based times are converted after it.
        av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
        // The muxer takes over the packet's data and leaves the packet blank, ready for
        // av_new_packet in the next round.
        ok = ok && av_interleaved_write_frame(out, packet) >= 0;
    }
    ok = ok && av_write_trailer(out) >= 0;
    av_packet_free(&packet);
    avcodec_free_context(&enc);
    avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

}  // namespace

bool EncryptFile(const std::string& from, const std::string& to, const std::string& keyHex,
                 const std::string& ivHex) {
    uint8_t key[16];
    uint8_t iv[16];
    if (!FromHex(keyHex, key) || !FromHex(ivHex, iv)) return false;
    std::string plain = ReadAll(from);
    if (plain.empty()) return false;
    // Padding is added even to a whole number of blocks: 30 bytes get 2 bytes of value 2, 32 bytes
    // get 16 of value 16. The last byte thus tells how much to strip.
    const size_t pad = 16 - plain.size() % 16;
    plain.append(pad, char(pad));
    std::string cipher(plain.size(), '\0');
    AVAES* aes = av_aes_alloc();
    av_aes_init(aes, key, 128, 0);
    // The length is counted in 16-byte blocks, not bytes. Passing an iv selects CBC, and the call
    // overwrites that local array as it goes.
    av_aes_crypt(aes, reinterpret_cast<uint8_t*>(&cipher[0]), reinterpret_cast<const uint8_t*>(plain.data()),
                 int(plain.size() / 16), iv, 0);
    av_free(aes);
    WriteAll(to, cipher);
    return true;
}

// Stops at the first file that fails and leaves those already written. The order matters:
// kLongClip must exist before it is cut and kClip before it is encrypted.
bool Media::Write(std::string* error) {
    testmedia::ClipRecipe clip;
    clip.frames = 25;
    if (!testmedia::WriteClip(kClip, clip, error)) return false;
    clip.frames = 100;
    if (!testmedia::WriteClip(kLongClip, clip, error)) return false;
    testmedia::ClipRecipe av = clip;
    av.frames = 50;
    av.audio_codec = "aac";
    if (!testmedia::WriteClip(kAvClip, av, error)) return false;
    av.b_frames = 2;
    if (!testmedia::WriteClip(kAvBFrames, av, error)) return false;
    testmedia::ClipRecipe tone;
    tone.video_codec.clear();
    tone.audio_codec = "pcm_s16le";
    tone.sample_rate = 48000;
    if (!testmedia::WriteClip(kTone, tone, error)) return false;
    testmedia::ClipRecipe still;
    still.video_codec = "png";
    still.frames = 1;
    if (!testmedia::WriteClip(kStill, still, error)) return false;
    testmedia::ClipRecipe h264;
    h264.video_codec = "libx264";
    if (!testmedia::WriteClip(kH264, h264, error)) return false;
    if (!WriteBigBlockPcm(kBigBlocks, 14.0)) {
        *error = "big-block PCM";
        return false;
    }
    WriteAll(kNotMedia, "These are notes, not a video.\n");
    const std::string whole = ReadAll(kLongClip);
    WriteAll(kCutHeader, whole.substr(0, 200));
    WriteAll(kCutBody, whole.substr(0, whole.size() / 2));
    const vezevaruri::EncryptionSettings keys = vezevaruri::ReadEncryptionSettings();
    if (!EncryptFile(kClip, kEncrypted, keys.key_hex, keys.iv_hex)) {
        *error = "encryption";
        return false;
    }
    return true;
}

// Frame n is expected at luma 16 + 7n. Adding 3 before dividing absorbs coding error of up to 3
// either way: 27 to 33 all give frame 2.
int FrameIndexOfLuma(int luma) { return ((luma - 16) + 3) / 7; }

void Recorder::Register(vezevaruri::DEruzir& player) {
    player.register_callback(&Recorder::OnNext, nullptr, &Recorder::OnFrame, this);
}

std::vector<int> Recorder::Frames() {
    std::lock_guard<std::mutex> guard(lock);
    return frames;
}

std::vector<long> Recorder::Lengths() {
    std::lock_guard<std::mutex> guard(lock);
    return lengths;
}

std::vector<DWORD> Recorder::Threads() {
    std::lock_guard<std::mutex> guard(lock);
    return threads;
}

// Resets only what was recorded; closed, after_close, yuyv and answer keep their values.
void Recorder::Clear() {
    std::lock_guard<std::mutex> guard(lock);
    frames.clear();
    lengths.clear();
    threads.clear();
    video = 0;
    audio_blocks = 0;
    audio_bytes = 0;
    next_calls = 0;
}

int Recorder::OnFrame(int, FRAME_TYPE type, BYTE* data, long length, void* user) {
    Recorder* self = static_cast<Recorder*>(user);
    if (self->closed) ++self->after_close;
    if (type == FRAME_TYPE_AUDIO) {
        ++self->audio_blocks;
        self->audio_bytes += length;
        return 0;
    }
    std::lock_guard<std::mutex> guard(self->lock);
    // In YUYV the first byte is the luma of the top left pixel; other formats record -1.
    self->frames.push_back(self->yuyv ? FrameIndexOfLuma(data[0]) : -1);
    self->lengths.push_back(length);
    self->threads.push_back(GetCurrentThreadId());
    // Counted after the entries are stored, so a test that has seen the count finds the frame in
    // the lists.
    ++self->video;
    return 0;
}

char* Recorder::OnNext(int, long&, long&, FRAME_TYPE&, void* user) {
    Recorder* self = static_cast<Recorder*>(user);
    if (self->closed) ++self->after_close;
    ++self->next_calls;
    std::lock_guard<std::mutex> guard(self->lock);
    // The returned pointer must outlive this call, so it points into a member copy, which stays
    // valid until the next call replaces it. An empty answer returns null.
    self->reply = self->answer;
    return self->reply.empty() ? nullptr : &self->reply[0];
}

// next_calls is not reset here, so a recorder used for a second playlist needs Clear first.
bool WaitForPlaylistEnd(vezevaruri::DEruzir& player, Recorder& recorder) {
    // Without a playback output the volume reads 0: the source is released.
    if (!WaitFor([&] { return recorder.next_calls > 0 && player.get_volume() == 0; })) return false;
    return player.stop_editor() == -1;
}

// The condition is tested before the clock, so it runs at least once even with zero seconds.
bool WaitFor(const std::function<bool()>& condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        SleepMs(10);
    }
    return true;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace playertest
