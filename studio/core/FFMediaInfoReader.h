// The basic facts of a media file read with FFmpeg: the first video and audio
// streams' sizes, rates, frame count, durations, channels and decoder names.
// The clip import reads the video size and the audio channel count of it.
#pragma once

#include <string>

struct AVFormatContext;

class FFMediaInfoReader {
public:
    FFMediaInfoReader();
    virtual ~FFMediaInfoReader();
    FFMediaInfoReader(const FFMediaInfoReader&) = delete;
    FFMediaInfoReader& operator=(const FFMediaInfoReader&) = delete;

    // Path in the thread's ANSI code page. Resets the facts, then probes: 1 on
    // success, 0 otherwise.
    int Open(const char* path);
    // The same for a wide path: names outside the ANSI code page are found too.
    int Open(const wchar_t* path);
    // 0 at once while an input is open (a second probe changes nothing).
    int Probe();
    void Close();
    // Short name of the open container format; empty when nothing is open.
    std::string GetFormatName() const;

    const std::string& GetPath() const { return m_path; }
    int GetVideoStream() const { return m_videoStream; }
    int GetAudioStream() const { return m_audioStream; }
    const std::string& GetVideoCodecName() const { return m_videoCodecName; }
    const std::string& GetAudioCodecName() const { return m_audioCodecName; }
    const char* GetErrorText() const { return m_errorText; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetFrames() const { return m_frames; }
    int GetFrameRate() const { return m_frameRate; }
    int GetVideoDuration() const { return m_videoDuration; }
    int GetAudioDuration() const { return m_audioDuration; }
    int GetSampleRate() const { return m_sampleRate; }
    int GetChannels() const { return m_channels; }

private:
    int Reset(std::string openPath);
    void ReadStreams();
    int CountVideoPacketsUntilAudioFrame();

    std::string m_path;
    std::string m_openPath;  // what FFmpeg's file protocol takes: UTF-8
    AVFormatContext* m_format = nullptr;
    int m_videoStream = -1;
    int m_audioStream = -1;
    std::string m_videoCodecName;
    std::string m_audioCodecName;
    char m_errorText[64] = {};
    int m_width = 0;
    int m_height = 0;
    int m_frames = 0;
    int m_frameRate = 25;
    int m_videoDuration = 0;
    int m_audioDuration = 0;
    int m_sampleRate = 0;
    int m_channels = 0;
};

// Decodes the first audio stream of `input` (ANSI code page) into raw stereo
// signed 16-bit 44,100 Hz samples in `output`. 0 on success, -1 on failure;
// progress and failures are printed to standard output.
int DecodeAudioToPcm(const char* input, const char* output);
