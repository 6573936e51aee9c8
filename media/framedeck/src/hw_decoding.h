// Hardware-accelerated decoding of one video stream through FFmpeg's
// hardware device contexts, with the software decoder as fallback.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vezevaruri {

enum class HwAccelMode { kNone = 0, kAuto = 1, kNamed = 2 };

class HwDecoding {
public:
    HwDecoding(AVStream* stream, AVCodecContext* context, const AVCodec* decoder);
    ~HwDecoding();
    HwDecoding(const HwDecoding&) = delete;
    HwDecoding& operator=(const HwDecoding&) = delete;

    // Installs the callbacks, picks a device and opens the decoder: 0, -22 when
    // the codec has no decoder (message in `error`), or FFmpeg's error for an
    // experimental codec. Other open failures show as a decoder giving no frames.
    int SetUpDecoder(std::string* error);

    // Replaces a hardware frame by a copy in memory: 0 or FFmpeg's error.
    int Retrieve(AVFrame* frame);
    // A frame that lives on the device and must be copied to memory first.
    static bool IsHardwareFrame(const AVFrame* frame);

    HwAccelMode mode() const { return mode_; }
    AVHWDeviceType device_type() const { return device_type_; }
    int frames_decoded() const { return frames_decoded_; }

    void set_named_device(HwAccelMode mode, AVHWDeviceType type, const std::string& deviceName) {
        mode_ = mode;
        device_type_ = type;
        device_name_ = deviceName;
    }

private:
    static AVPixelFormat ChooseFormat(AVCodecContext* context, const AVPixelFormat* formats);
    static int GetBuffer(AVCodecContext* context, AVFrame* frame, int flags);
    int SetUpDevice();

    AVStream* stream_;
    AVCodecContext* context_;
    const AVCodec* decoder_;
    HwAccelMode mode_ = HwAccelMode::kAuto;
    AVHWDeviceType device_type_ = AV_HWDEVICE_TYPE_NONE;
    std::string device_name_;
    AVPixelFormat hw_format_ = AV_PIX_FMT_NONE;
    AVPixelFormat retrieved_format_ = AV_PIX_FMT_NONE;
    bool can_retrieve_ = false;
    int frames_decoded_ = 0;
};

}  // namespace vezevaruri
