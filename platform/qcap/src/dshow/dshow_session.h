// A system capture device opened through a DirectShow graph: capture filter,
// sample grabber, null renderer.
#pragma once

#include "../capture_session.h"

#include <memory>
#include <string>

namespace qcap {

// Null when the device is missing or its graph cannot be built.
std::unique_ptr<CaptureSession> OpenDShowSession(const std::wstring& path, const OpenRequest& request,
                                                 SessionSink& sink);

}  // namespace qcap
