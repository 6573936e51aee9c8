// Each third-party library does real work under Wine: encode and decode media,
// open the audio outputs, decode PNG and MP3, read a zip entry, stretch audio
// and parse XML. A failure names the library whose recipe broke.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "media_fixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <SDL2/SDL.h>
#include <curl/curl.h>
#include <mad.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <png.h>
#include <portaudio.h>
#include <soundtouch/SoundTouch.h>
#include <tinyxml.h>
#include <zlib.h>

namespace {

// GetTempPathA ends its path with a backslash, so the name can be appended directly. The process
// id keeps two simultaneous runs from writing to the same file; tests within one run differ by the
// name they pass.
std::string TempPath(const char* name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + "studio-smoke-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Decodes every video frame of a file and returns the centre luma of each.
std::vector<int> DecodeLumas(const std::string& path, int* width, int* height) {
    // Failures aren't reported: an unreadable file or unusable decoder leaves the list empty, and
    // width and height are written only once a frame comes out. Callers notice by comparing the
    // frame count.
    std::vector<int> lumas;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return lumas;
    avformat_find_stream_info(fmt, nullptr);
    const AVCodec* codec = nullptr;
    // Also picks the matching decoder into codec. A negative index means no usable video stream,
    // which is why index is tested before it subscripts streams.
    const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (index >= 0 && avcodec_parameters_to_context(ctx, fmt->streams[index]->codecpar) >= 0 &&
        avcodec_open2(ctx, codec, nullptr) >= 0) {
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // Every decoder used here gives planar YUV: the luma plane is read as is.
        auto drain = [&] {
            while (avcodec_receive_frame(ctx, frame) >= 0) {
                *width = frame->width;
                *height = frame->height;
                // Rows are linesize bytes apart, which may exceed the width because of padding.
                // With height 4, width 6 and linesize 64 the centre is byte 2 * 64 + 3 = 131.
                lumas.push_back(frame->data[0][(frame->height / 2) * frame->linesize[0] + frame->width / 2]);
            }
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            // Draining after each accepted packet empties the decoder's output, so that it can
            // take the next packet.
            if (pkt->stream_index == index && avcodec_send_packet(ctx, pkt) >= 0) drain();
            av_packet_unref(pkt);
        }
        // A null packet puts the decoder into flush mode. Codecs that reorder frames hold some
        // back until then, and without this step the last ones would be missing from the count.
        avcodec_send_packet(ctx, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&pkt);
    }
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return lumas;
}

}  // namespace

TEST(FFmpeg, EncodesH264WithAudioAndDecodesEveryFrameBack) {
    const std::string path = TempPath("clip.mp4");
    testmedia::ClipRecipe form;
    form.video_codec = "libx264";
    form.audio_codec = "aac";
    form.frames = 20;
    std::string error;
    ASSERT_TRUE(testmedia::WriteClip(path, form, &error)) << error;

    int width = 0, height = 0;
    const std::vector<int> lumas = DecodeLumas(path, &width, &height);
    ASSERT_EQ(lumas.size(), 20u);
    EXPECT_EQ(width, form.width);
    EXPECT_EQ(height, form.height);
    // Frames leave the decoder in display order, so lumas[i] belongs to the i-th frame written.
    // The margin of 3 allows for lossy coding.
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(lumas[i], testmedia::FrameLuma(i), 3) << "frame " << i;
    DeleteFileA(path.c_str());
}

TEST(FFmpeg, EncodesTheRecordingFormats) {
    struct Case { const char* file; const char* video; const char* audio; };
    const Case cases[] = {
        {"a.mpg", "mpeg1video", "mp2"}, {"b.wmv", "wmv2", "wmav2"}, {"c.avi", "mpeg4", "libmp3lame"},
        {"d.mkv", "libx264", "aac"},    {"e.mov", "mpeg4", "aac"},  {"f.flv", "flv", "libmp3lame"},
    };
    for (const Case& c : cases) {
        const std::string path = TempPath(c.file);
        testmedia::ClipRecipe form;
        form.video_codec = c.video;
        form.audio_codec = c.audio;
        form.frames = 10;
        std::string error;
        // Non-fatal checks let the remaining formats run when one fails. If the clip can't be
        // opened, the frame count below is 0 instead of 10.
        EXPECT_TRUE(testmedia::WriteClip(path, form, &error)) << c.file << ": " << error;
        int width = 0, height = 0;
        EXPECT_EQ(DecodeLumas(path, &width, &height).size(), 10u) << c.file;
        DeleteFileA(path.c_str());
    }
}

TEST(FFmpeg, ResamplesAudio) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* swr = nullptr;
    ASSERT_EQ(swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 44100, &stereo, AV_SAMPLE_FMT_FLT,
                                  48000, 0, nullptr), 0);
    ASSERT_EQ(swr_init(swr), 0);
    std::vector<float> in(4800 * 2, 0.25f);
    std::vector<int16_t> out(8000 * 2);
    const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(in.data())};
    uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(out.data())};
    // Counts are per channel: 4800 samples at 48000 Hz last 0.1 s, which is 4410 at 44100 Hz. The
    // resampler's filter keeps a few back until a flush, hence the looser bound of 4000.
    const int got = swr_convert(swr, dst, 8000, src, 4800);
    EXPECT_GT(got, 4000);
    swr_free(&swr);
}

TEST(FFmpeg, ScalesAndConvertsPictures) {
    // A grey 1920 x 1080 YUYV picture down to 1280 x 720 BGR24.
    std::vector<uint8_t> yuyv(1920 * 1080 * 2);
    for (size_t i = 0; i < yuyv.size(); i += 2) {
        yuyv[i] = 126;      // Y: (126 - 16) * 255 / 219 = 128 in full range
        yuyv[i + 1] = 128;  // U or V: no colour
    }
    SwsContext* sws = sws_getContext(1920, 1080, AV_PIX_FMT_YUYV422, 1280, 720, AV_PIX_FMT_BGR24,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    ASSERT_NE(sws, nullptr);
    std::vector<uint8_t> bgr(1280 * 720 * 3);
    const uint8_t* src[1] = {yuyv.data()};
    const int src_stride[1] = {1920 * 2};
    uint8_t* dst[1] = {bgr.data()};
    const int dst_stride[1] = {1280 * 3};
    EXPECT_EQ(sws_scale(sws, src, src_stride, 0, 1080, dst, dst_stride), 720);
    EXPECT_NEAR(bgr[bgr.size() / 2], 128, 2);
    sws_freeContext(sws);
}

TEST(SDL2, OpensAudioAndFiresTimers) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "directsound");
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO | SDL_INIT_TIMER), 0) << SDL_GetError();
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    // Zero bytes are silence in signed 16-bit samples. The lambda captures nothing, which is what
    // lets it convert to SDL's C callback pointer.
    want.callback = [](void*, Uint8* stream, int len) { memset(stream, 0, len); };
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    EXPECT_GT(dev, 0u) << SDL_GetError();
    if (dev) {
        // Devices open paused; this starts the callback. A buffer of 1024 frames lasts about 23
        // ms, so the 100 ms delay spans about four of them.
        SDL_PauseAudioDevice(dev, 0);
        SDL_Delay(100);
        SDL_CloseAudioDevice(dev);
    }

    // Static, so that the captureless timer lambda can reach it. The increment is interlocked
    // because SDL runs timer callbacks on its own thread.
    static volatile LONG fired = 0;
    const SDL_TimerID timer = SDL_AddTimer(10, [](Uint32, void*) -> Uint32 {
        InterlockedIncrement(&fired);
        // Returning 0 cancels the timer, which keeps the count at exactly 1.
        return 0;
    }, nullptr);
    ASSERT_NE(timer, 0);
    for (int i = 0; i < 100 && !fired; ++i) SDL_Delay(10);
    EXPECT_EQ(fired, 1);
    SDL_Quit();
}

TEST(PortAudio, OpensAndPlaysTheDefaultOutput) {
    ASSERT_EQ(Pa_Initialize(), paNoError);
    EXPECT_NE(Pa_GetDefaultOutputDevice(), paNoDevice);
    PaStream* stream = nullptr;
    // With no callback the stream is in blocking mode, which Pa_WriteStream requires. The 0 and 2
    // are the input and output channels.
    const PaError opened = Pa_OpenDefaultStream(&stream, 0, 2, paInt16, 44100, 512, nullptr, nullptr);
    EXPECT_EQ(opened, paNoError) << Pa_GetErrorText(opened);
    if (opened == paNoError) {
        EXPECT_EQ(Pa_StartStream(stream), paNoError);
        std::vector<int16_t> silence(512 * 2);
        EXPECT_EQ(Pa_WriteStream(stream, silence.data(), 512), paNoError);
        Pa_StopStream(stream);
        Pa_CloseStream(stream);
    }
    Pa_Terminate();
}

TEST(Curl, MakesAnEasyHandleWithHttpsSupport) {
    ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    // Only stores the URL; no transfer is started, so nothing has to listen there.
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_URL, "https://127.0.0.1:1/"), CURLE_OK);
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    EXPECT_TRUE(info->features & CURL_VERSION_SSL);
    EXPECT_TRUE(info->features & CURL_VERSION_LIBZ);
    curl_easy_cleanup(curl);
    curl_global_cleanup();
}

TEST(LibPng, RoundTripsAnRgbaPicture) {
    const int w = 7, h = 5;
    std::vector<png_byte> pixels(w * h * 4);
    // The cast wraps modulo 256: i = 7 gives 259, stored as 3. As 37 is odd, all 140 bytes differ,
    // so swapped channels or shifted rows would show.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = png_byte(i * 37);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer the call only reports the size needed; the second call writes into a vector
    // of that size. A row stride of 0 means tightly packed rows, here 28 bytes.
    ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::vector<png_byte> file(size);
    ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, nullptr));

    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&read, file.data(), size));
    // Must be set between begin and finish: it chooses the output layout, and PNG_IMAGE_SIZE
    // computes 7 * 5 * 4 = 140 bytes from it.
    read.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> back(PNG_IMAGE_SIZE(read));
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, back.data(), 0, nullptr));
    EXPECT_EQ(back, pixels);

    png_image broken{};
    broken.version = PNG_IMAGE_VERSION;
    file.resize(file.size() / 2);
    // Half a file may still have a valid header, so the begin call can succeed; the test requires
    // only that the two steps don't both succeed.
    EXPECT_FALSE(png_image_begin_read_from_memory(&broken, file.data(), file.size()) &&
                 png_image_finish_read(&broken, nullptr, back.data(), 0, nullptr));
    png_image_free(&broken);
}

TEST(Minizip, WritesAndReadsAZipEntry) {
    const std::string path = TempPath("pack.zip");
    const std::string text = "material package entry";
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zf, "bk/readme.txt", &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_BEST_COMPRESSION), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, text.data(), unsigned(text.size())), ZIP_OK);
    zipCloseFileInZip(zf);
    // Closing writes the archive's central directory, which unzOpen looks for, so the reading half
    // can't start earlier.
    zipClose(zf, nullptr);

    unzFile uf = unzOpen(path.c_str());
    ASSERT_NE(uf, nullptr);
    ASSERT_EQ(unzLocateFile(uf, "bk/readme.txt", 0), UNZ_OK);
    ASSERT_EQ(unzOpenCurrentFile(uf), UNZ_OK);
    char buf[64] = {};
    EXPECT_EQ(unzReadCurrentFile(uf, buf, sizeof buf), int(text.size()));
    EXPECT_EQ(std::string(buf), text);
    unzCloseCurrentFile(uf);
    unzClose(uf);
    DeleteFileA(path.c_str());
}

TEST(LibMad, DecodesMp3FramesToATone) {
    const std::string path = TempPath("tone.mp3");
    testmedia::ClipRecipe form;
    form.video_codec.clear();
    form.audio_codec = "libmp3lame";
    form.audio_seconds = 1.0;
    std::string error;
    ASSERT_TRUE(testmedia::WriteClip(path, form, &error)) << error;
    std::vector<unsigned char> data = ReadFile(path);
    ASSERT_GT(data.size(), 1000u);
    // libmad needs guard bytes after the last frame to decode it. The padding comes before
    // mad_stream_buffer because the stream keeps a pointer into data, which a later resize could
    // move.
    data.resize(data.size() + MAD_BUFFER_GUARD, 0);

    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    mad_stream_buffer(&stream, data.data(), data.size());
    int frames = 0;
    double peak = 0;
    unsigned rate = 0, channels = 0;
    for (;;) {
        if (mad_frame_decode(&frame, &stream) != 0) {
            // Recoverable errors such as lost sync skip ahead to the next frame. Running out of
            // data isn't recoverable, so it is what normally ends the loop.
            if (MAD_RECOVERABLE(stream.error)) continue;
            break;
        }
        mad_synth_frame(&synth, &frame);
        rate = synth.pcm.samplerate;
        channels = synth.pcm.channels;
        for (unsigned s = 0; s < synth.pcm.length; ++s)
            peak = std::max(peak, std::fabs(mad_f_todouble(synth.pcm.samples[0][s])));
        ++frames;
    }
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
    EXPECT_GE(frames, 38);  // 1 s at 1152 samples a frame, plus encoder padding
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(channels, 2u);
    EXPECT_NEAR(peak, 0.5, 0.1);
    DeleteFileA(path.c_str());
}

TEST(SoundTouch, ChangesTempo) {
    soundtouch::SoundTouch st;
    st.setSampleRate(44100);
    st.setChannels(2);
    st.setTempo(1.5);
    std::vector<soundtouch::SAMPLETYPE> in(44100 * 2);
    for (size_t i = 0; i < in.size(); ++i) in[i] = soundtouch::SAMPLETYPE(0.3 * std::sin(i * 0.01));
    // SoundTouch counts frames, not values: 44100 stereo frames are 88200 values, or 1 s. The
    // flush then pushes out the tail still held for processing, without which the total would fall
    // short.
    st.putSamples(in.data(), 44100);
    st.flush();
    std::vector<soundtouch::SAMPLETYPE> out(8192 * 2);
    unsigned total = 0, got = 0;
    while ((got = st.receiveSamples(out.data(), 8192)) > 0) total += got;
    // At 1.5 times the tempo, 44100 / 1.5 = 29400 frames are expected, give or take 2205.
    EXPECT_NEAR(double(total), 44100 / 1.5, 44100 * 0.05);
}

TEST(TinyXml, ParsesAThemeList) {
    TiXmlDocument doc;
    doc.Parse("<TrivoxThemeXml><ThemeInfo name=\"a\" id=\"7\"/></TrivoxThemeXml>");
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
    const TiXmlElement* theme = doc.RootElement()->FirstChildElement("ThemeInfo");
    ASSERT_NE(theme, nullptr);
    int id = 0;
    EXPECT_EQ(theme->QueryIntAttribute("id", &id), TIXML_SUCCESS);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(std::string(theme->Attribute("name")), "a");
}

TEST(Zlib, ComputesCrc32) {
    const char text[] = "123456789";
    // The nine digits are the usual check input for CRC-32. Length 9 leaves out the terminating
    // zero.
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(text), 9), 0xCBF43926u);
}
