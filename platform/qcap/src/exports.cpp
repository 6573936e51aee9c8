// The nine exported functions. No exception leaves the library: a failure
// inside becomes -1.
#include "capture_layer.h"
#include "libqcap.h"

namespace {

// Runs the call and returns its result unchanged, or -1 when it throws, because an exception must
// not cross the C interface. The exception's details are lost here.
template <typename Call>
int Guarded(Call&& call) {
    try {
        return call();
    } catch (...) {
        return -1;
    }
}

// Called inside the guarded lambdas, so an exception from Instance() is caught as well.
qcap::CaptureLayer& Layer() { return qcap::CaptureLayer::Instance(); }

}  // namespace

extern "C" {

LIBQCAP_API int LIBQCAP_INIT_ALL(void) {
    return Guarded([] { return Layer().Init(); });
}

LIBQCAP_API int LIBQCAP_ENUM_DEVICE(int kind, LIBQCAP_DEVICE_CALLBACK callback) {
    // Capturing by reference works because Guarded runs the lambda before returning, while the
    // arguments are still alive.
    return Guarded([&] { return Layer().EnumerateDevices(kind, callback); });
}

// The four reserved arguments keep their place in the signature but are not passed on, so their
// values have no effect.
LIBQCAP_API int LIBQCAP_CREATE(int slot, int kind, const wchar_t* device, int /*reserved*/,
                               const LIBQCAP_VIDEO_FORMAT* video, const LIBQCAP_AUDIO_FORMAT* audio,
                               LIBQCAP_FRAME_CALLBACK callback, int /*reserved1*/, int /*reserved2*/,
                               int /*reserved3*/) {
    return Guarded([&] { return Layer().Create(slot, kind, device, video, audio, callback); });
}

LIBQCAP_API int LIBQCAP_SEL_COLSPACE(int slot, int colour_space, int width, int height) {
    return Guarded([&] { return Layer().SelectColourSpace(slot, colour_space, width, height); });
}

LIBQCAP_API int LIBQCAP_START(int slot) {
    return Guarded([&] { return Layer().Start(slot); });
}

LIBQCAP_API int LIBQCAP_STOP(int slot) {
    return Guarded([&] { return Layer().Stop(slot); });
}

LIBQCAP_API int LIBQCAP_DESTROY(int slot) {
    return Guarded([&] { return Layer().Destroy(slot); });
}

LIBQCAP_API int LIBQCAP_DISPLAY_PROPPAGE(int slot) {
    return Guarded([&] { return Layer().ShowPropertyPage(slot); });
}

LIBQCAP_API int LIBQCAP_UNINIT_ALL(void) {
    return Guarded([] { return Layer().Uninit(); });
}

}  // extern "C"
