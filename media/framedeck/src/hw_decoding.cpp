/*
 * Connects one decoder context to a hardware device and brings its decoded frames back to main
 * memory. SetUpDecoder installs the callbacks, lets SetUpDevice attach a device reference and then
 * opens the decoder. From then on the decoder calls ChooseFormat to pick its output format, and
 * Retrieve is run on each decoded frame. The mode and device type settled during set-up steer
 * ChooseFormat, so a named device must be set before SetUpDecoder.
 */
#include "hw_decoding.h"

#include <cstdio>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include "hw_device_list.h"

namespace vezevaruri {

namespace {

// The decoder's hardware configuration at `index` that works through a
// device context; null past the last configuration.
const AVCodecHWConfig* DeviceConfig(const AVCodec* decoder, int index, bool* usable) {
    const AVCodecHWConfig* config = avcodec_get_hw_config(decoder, index);
    *usable = config && (config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX);
    // An unusable configuration is still returned, so that callers can skip it and go on; only
    // null ends their loops.
    return config;
}

}  // namespace

HwDecoding::HwDecoding(AVStream* stream, AVCodecContext* context, const AVCodec* decoder)
    : stream_(stream), context_(context), decoder_(decoder) {}

HwDecoding::~HwDecoding() = default;

int HwDecoding::SetUpDecoder(std::string* error) {
    if (!decoder_) {
        char text[256];
        std::snprintf(text, sizeof text, "Decoder (codec %s) not found for input stream #%d:%d",
                      avcodec_get_name(stream_->codecpar->codec_id), 0, stream_->index);
        if (error) *error = text;
        return AVERROR(EINVAL);
    }
    // The static callbacks find this object through opaque, so it must outlive the context's
    // decoding. All of these fields must be set before avcodec_open2.
    context_->opaque = this;
    context_->get_format = &HwDecoding::ChooseFormat;
    context_->get_buffer2 = &HwDecoding::GetBuffer;
    context_->pkt_timebase = stream_->time_base;

    // The device has to be attached before the decoder opens.
    int rc = SetUpDevice();
    if (rc < 0) return rc;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "threads", "auto", 0);
    rc = avcodec_open2(context_, decoder_, &options);
    // avcodec_open2 leaves the options it did not use in the dictionary, which still has to be
    // freed.
    av_dict_free(&options);
    return rc == AVERROR_EXPERIMENTAL ? rc : 0;
}

// In named mode a missing device is an error; in automatic mode it only turns acceleration off and
// returns 0.
int HwDecoding::SetUpDevice() {
    if (mode_ == HwAccelMode::kNone) return 0;
    HwDeviceList& devices = HwDeviceList::Shared();
    AVBufferRef* device = nullptr;
    bool usable = false;

    if (mode_ == HwAccelMode::kNamed) {
        if (!device_name_.empty()) {
            AVHWDeviceType namedType = AV_HWDEVICE_TYPE_NONE;
            device = devices.RefByName(device_name_, &namedType);
            if (device && namedType != device_type_) {
                av_log(nullptr, AV_LOG_ERROR,
                       "Invalid hwaccel device specified for decoder: device %s of type %s is not "
                       "usable with hwaccel %s.\n",
                       device_name_.c_str(), av_hwdevice_get_type_name(namedType),
                       av_hwdevice_get_type_name(device_type_));
                // The context does not own this reference yet, so it is dropped here.
                av_buffer_unref(&device);
                return AVERROR(EINVAL);
            }
        }
        // Reached with no name or an unknown one. RefByType answers only when exactly one device
        // of the type exists; with none or several, a new default device is created.
        if (!device) device = devices.RefByType(device_type_);
        if (!device) device = devices.CreateDefault(device_type_, nullptr, nullptr);
        if (!device) {
            av_log(nullptr, AV_LOG_ERROR, "No device available for decoder: device type %s needed for codec %s.\n",
                   av_hwdevice_get_type_name(device_type_), decoder_->name);
            return AVERROR(ENOSYS);
        }
    } else {
        if (!avcodec_get_hw_config(decoder_, 0)) return 0;  // software only
        // First pass: reuse a device that is already in the list, in the decoder's order of
        // configurations. Only if none fits does the second pass create one, which later players
        // can then share.
        for (int i = 0; !device && DeviceConfig(decoder_, i, &usable); ++i) {
            if (!usable) continue;
            const AVHWDeviceType type = avcodec_get_hw_config(decoder_, i)->device_type;
            std::string name;
            device = devices.RefByType(type, &name);
            if (device) {
                device_type_ = type;
                av_log(nullptr, AV_LOG_INFO, "Using auto hwaccel type %s with existing device %s.\n",
                       av_hwdevice_get_type_name(type), name.c_str());
            }
        }
        for (int i = 0; !device && DeviceConfig(decoder_, i, &usable); ++i) {
            if (!usable) continue;
            const AVHWDeviceType type = avcodec_get_hw_config(decoder_, i)->device_type;
            int rc = 0;
            device = devices.CreateDefault(type, nullptr, &rc);
            if (!device) {
                av_log(nullptr, AV_LOG_ERROR, "Device creation failed: %d.\n", rc);
                // A type that cannot be created on this machine is no failure; the next
                // configuration gets its turn.
                continue;
            }
            device_type_ = type;
            av_log(nullptr, AV_LOG_INFO, "Using auto hwaccel type %s with new default device.\n",
                   av_hwdevice_get_type_name(type));
        }
        if (!device) {
            av_log(nullptr, AV_LOG_INFO, "Auto hwaccel disabled: no device found.\n");
            // Makes ChooseFormat pass over hardware formats, since no device is attached.
            mode_ = HwAccelMode::kNone;
            return 0;
        }
    }
    context_->hw_device_ctx = device;  // the context owns this reference
    return 0;
}

// Walks the offered formats in order and takes the first that fits. With a D3D11VA device and the
// list CUDA, D3D11, YUV420P, CUDA is skipped because its configuration belongs to another device
// type, and D3D11 is taken. With mode kNone both are skipped and YUV420P is taken. If nothing
// fits, the closing AV_PIX_FMT_NONE is returned and the decoder gets no format.
AVPixelFormat HwDecoding::ChooseFormat(AVCodecContext* context, const AVPixelFormat* formats) {
    HwDecoding* self = static_cast<HwDecoding*>(context->opaque);
    const AVPixelFormat* p = formats;
    for (; *p != AV_PIX_FMT_NONE; ++p) {
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(*p);
        if (!(desc->flags & AV_PIX_FMT_FLAG_HWACCEL)) break;  // software: take it
        if (self->mode_ == HwAccelMode::kNone) continue;
        const AVCodecHWConfig* claimed = nullptr;
        for (int i = 0;; ++i) {
            const AVCodecHWConfig* config = avcodec_get_hw_config(self->decoder_, i);
            if (!config) break;
            if ((config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) && config->pix_fmt == *p) {
                claimed = config;
                break;
            }
        }
        if (claimed) {
            if (claimed->device_type != self->device_type_) continue;  // another device's format
            self->can_retrieve_ = true;
        }
        break;  // served by our device, or claimed by no configuration
    }
    self->hw_format_ = *p;
    return *p;
}

int HwDecoding::GetBuffer(AVCodecContext* context, AVFrame* frame, int flags) {
    return avcodec_default_get_buffer2(context, frame, flags);
}

bool HwDecoding::IsHardwareFrame(const AVFrame* frame) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    return desc && (desc->flags & AV_PIX_FMT_FLAG_HWACCEL);
}

// Software frames pass through unchanged. The counter includes frames whose transfer then fails,
// and a failed transfer leaves the caller's frame as it was.
int HwDecoding::Retrieve(AVFrame* frame) {
    ++frames_decoded_;
    if (!IsHardwareFrame(frame)) {
        retrieved_format_ = AVPixelFormat(frame->format);
        return 0;
    }
    AVFrame* copy = av_frame_alloc();
    if (!copy) return AVERROR(ENOMEM);
    int rc = av_hwframe_transfer_data(copy, frame, 0);
    // The transfer carries only picture data; without this the copy would lose its timestamps.
    if (rc >= 0) rc = av_frame_copy_props(copy, frame);
    if (rc < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Failed to transfer data to output frame: %d.\n", rc);
        av_frame_free(&copy);
        return rc;
    }
    // av_frame_move_ref overwrites its target without releasing it, so the device surface is given
    // back first. The caller keeps the same AVFrame pointer, and the emptied shell is freed
    // afterwards.
    av_frame_unref(frame);
    av_frame_move_ref(frame, copy);
    av_frame_free(&copy);
    retrieved_format_ = AVPixelFormat(frame->format);
    return 0;
}

}  // namespace vezevaruri
