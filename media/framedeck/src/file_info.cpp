// The static information functions: each opens the source afresh.
#include "framedeck/DEruzir.h"
#include "media_input.h"

namespace vezevaruri {

// Once both pointers prove non-null, the result is zeroed before the source is opened, so a failed
// call leaves zeros and not stale values.
int DEruzir::get_file_info(const char* path, FILE_INFO* info) {
    if (!path || !info) return -1;
    const SourceName source = ClassifySource(path, false);
    *info = FILE_INFO{};
    AVFormatContext* input = nullptr;
    // OpenInput has already released the context when it fails, so nothing is closed here.
    if (OpenInput(source, &input) < 0) return -1;
    const int video = LastStreamOf(input, AVMEDIA_TYPE_VIDEO);
    const int audio = LastStreamOf(input, AVMEDIA_TYPE_AUDIO);
    if (video < 0 && audio < 0) {
        avformat_close_input(&input);
        return -1;
    }
    info->duration_ms = DurationMs(input);
    // A source with sound only still succeeds; its frame rate, frame count, width and height stay
    // 0.
    if (video >= 0) {
        const AVStream* stream = input->streams[video];
        info->frame_rate = RoundedFrameRate(stream);
        info->total_video_frames = TotalVideoFrames(input, stream, info->frame_rate);
        info->width = stream->codecpar->width;
        info->height = stream->codecpar->height;
    }
    avformat_close_input(&input);
    return 0;
}

// A failure gives -1, while 0 means the source opened but its duration is unknown or under a
// millisecond.
long DEruzir::get_file_duration(const char* path) {
    FILE_INFO info = {};
    return get_file_info(path, &info) == 0 ? info.duration_ms : -1;
}

long DEruzir::get_file_total_video_frames(const char* path) {
    FILE_INFO info = {};
    return get_file_info(path, &info) == 0 ? info.total_video_frames : -1;
}

// Gives -1.0 on failure and 0 for a source without video.
float DEruzir::get_file_frame_rate(const char* path) {
    FILE_INFO info = {};
    return get_file_info(path, &info) == 0 ? info.frame_rate : -1.0f;
}

}  // namespace vezevaruri
