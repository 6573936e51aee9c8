// libframedeck_x64: the media source player. One DEruzir object opens one
// source at a time (a media file, a still picture, "NDI:" + a network source
// name, or "encrypt:" + the path of an encrypted media file), decodes it with
// FFmpeg, converts every video frame to the caller's size and pixel format and
// hands frames and sound to the caller's callbacks; playing sources are paced
// in real time and their sound goes to the default audio device.
//
// Paths are 8-bit strings in the process code page. Results are plain ints:
// 0 success, -1 failure, -4 busy, 1 nothing done, -2 end of input. Nothing
// throws across this interface.
#pragma once

#include <windows.h>

#ifdef FRAMEDECK_BUILD
#define FRAMEDECK_API __declspec(dllexport)
#else
#define FRAMEDECK_API __declspec(dllimport)
#endif

// Kind of a delivered frame; as a request, FRAME_TYPE_ANY means either kind.
enum FRAME_TYPE {
    FRAME_TYPE_VIDEO = 0,
    FRAME_TYPE_AUDIO = 1,
    FRAME_TYPE_ANY = 2,  // as a result: nothing was delivered
    FRAME_TYPE_END = 3,  // result only: decoding ended or failed
};

// Output pixel format, numbered as FFmpeg 4 numbered its pixel formats.
// Formats 1, 2, 3, 17, 27, 28 and 30 are delivered as one packed plane; the
// planar formats plane after plane without gaps.
enum VIDEO_FMT {
    VIDEO_FMT_YUV420P = 0,
    VIDEO_FMT_YUYV422 = 1,
    VIDEO_FMT_RGB24 = 2,
    VIDEO_FMT_BGR24 = 3,
    VIDEO_FMT_YUV422P = 4,
    VIDEO_FMT_YUV444P = 5,
    VIDEO_FMT_GRAY8 = 8,
    VIDEO_FMT_UYVY422 = 15,
    VIDEO_FMT_BGR8 = 17,
    VIDEO_FMT_NV12 = 23,
    VIDEO_FMT_ARGB = 25,
    VIDEO_FMT_RGBA = 26,
    VIDEO_FMT_ABGR = 27,
    VIDEO_FMT_BGRA = 28,
    VIDEO_FMT_GRAY16LE = 30,
};

namespace vezevaruri {

// Size of the buffer get_ndi_sources fills (terminating zero included).
constexpr int NDI_SOURCES_BUFFER_SIZE = 5120;

struct FILE_INFO {
    int duration_ms;         // container duration
    int total_video_frames;  // stated frame count, else duration x frame_rate
    int reserved;            // always 0
    float frame_rate;        // average frame rate, two decimals
    int width;               // decoded size of the video stream
    int height;
};

// Asked on the playlist thread when the current source has ended. Returns the
// next source: null or "" ends playback, "pause" asks again about every 40 ms,
// "loop" restarts the current source, any other text is the next path.
typedef char* (*NEXT_MEDIA_CALLBACK)(int id, long& startFrame, long& endFrame, FRAME_TYPE& type,
                                     void* user);
// One converted video frame or one block of 16-bit stereo PCM at 44,100 Hz.
// The data belong to the player and are valid only during the call.
typedef int (*FRAME_DATA_CALLBACK)(int id, FRAME_TYPE type, BYTE* data, long length, void* user);
// Asked for every video packet before decoding; above 0 drops the packet.
typedef int (*DROP_FRAME_CALLBACK)(int id, long framePosition, void* user);

class PlayerCore;

class FRAMEDECK_API DEruzir {
public:
    // Once per process before any other call: 0, 1 when already prepared, -1 on failure.
    static int prepare_all();
    // Stops every player still open and releases what prepare_all started.
    static int clear_all();
    static int init_get_ndi_sources();
    // "name," per network source in sight into a NDI_SOURCES_BUFFER_SIZE buffer; their count.
    static int get_ndi_sources(char* buffer);
    static int get_file_info(const char* path, FILE_INFO* info);
    static long get_file_duration(const char* path);
    static long get_file_total_video_frames(const char* path);
    static float get_file_frame_rate(const char* path);
    static int get_default_audio_output_device();
    static int get_audio_device_count();
    static int get_default_audio_input_device();
    static const char* get_audio_device_info(int index);
    // Cuts [startMs, endMs] of source into target with "ffmpeg.exe" of the working directory.
    static int clip_media_file(const char* source, const char* target, long startMs, long endMs);
    // Mixes two 16-bit PCM buffers and appends the result at out + outLength.
    static int mix_audio_buffer(BYTE* a, long aLength, BYTE* b, long bLength, BYTE* out,
                                long& outLength, float gainA, float gainB, float gainOut);

    DEruzir();
    ~DEruzir();
    // Both objects then drive the same player; it lives until the last of them goes.
    DEruzir& operator=(const DEruzir& other);
    DEruzir(const DEruzir&) = delete;

    int register_callback(NEXT_MEDIA_CALLBACK next, FRAME_DATA_CALLBACK ignoredCallback,
                          FRAME_DATA_CALLBACK frame, void* user);
    int register_drop_frame_callback(DROP_FRAME_CALLBACK drop, void* user);

    int start_editor(int id, const char* path, bool play, HWND target, RECT* rect, int audioDevice,
                     long startFrame, long endFrame, FRAME_TYPE ignoredType, int outWidth,
                     int outHeight, VIDEO_FMT format, bool force);
    int pause_editor();
    int resume_editor();
    int stop_editor();
    int seek_frame(long frame, FRAME_TYPE ignoredType);
    int seek_time(long ms, FRAME_TYPE mode);
    int start_seek(bool seeking);

    void set_volume(int volume);
    int get_volume();
    void set_playback_speed(float speed);
    float get_playback_speed();
    long get_frame_position(FRAME_TYPE ignoredType);

    int get_frame_data(FRAME_TYPE type, BYTE* buffer, long& length);
    FRAME_TYPE get_frame_data(BYTE* buffer, long& length);

    int get_editor_id();
    int get_editor_need_play();
    HWND get_editor_wnd_target();
    RECT* get_editor_target_rect();
    int get_editor_out_width();
    int get_editor_out_height();
    int get_current_audio_output_device();

private:
    PlayerCore* core_;
};

}  // namespace vezevaruri
