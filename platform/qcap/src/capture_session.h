// What a slot holds: one opened device, and the sink its pictures and samples go to.
#pragma once

#include "libqcap.h"
#include "media_views.h"
#include "pcm_assembler.h"

namespace qcap {

// What LIBQCAP_CREATE asked for, checked.
struct OpenRequest {
    int kind = LIBQCAP_KIND_VIDEO;
    LIBQCAP_VIDEO_FORMAT video = {};  // for video devices
    PcmFormat audio;                  // for audio devices
};

// Receives a device's pictures or samples in whatever format the device gives.
class SessionSink {
public:
    virtual void DeliverPicture(const PictureView& picture) = 0;
    virtual void DeliverSamples(const SampleView& samples) = 0;

protected:
    ~SessionSink() = default;
};

// One opened device. Destroying it closes the device and joins its threads.
class CaptureSession {
public:
    virtual ~CaptureSession() = default;

    // Starts delivering to the sink; false when the device no longer works.
    virtual bool Start() = 0;

    // Ends delivering; when it returns, no delivery is under way.
    virtual void Stop() = 0;

    // Shows the device's own settings window; false when it has none.
    virtual bool ShowPropertyPage() { return false; }
};

}  // namespace qcap
