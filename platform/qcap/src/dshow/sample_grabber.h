// The sample grabber filter that hands a capture pin's buffers to the layer,
// and the null renderer that ends the graph behind it.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <qedit.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace qcap {

extern const CLSID kSampleGrabberClsid;
extern const CLSID kNullRendererClsid;

// Receives the grabber's samples on the streaming thread.
class GrabberCallback final : public ISampleGrabberCB {
public:
    using Handler = std::function<void(const uint8_t* data, size_t bytes)>;

    explicit GrabberCallback(Handler handler) : handler_(std::move(handler)) {}

    // After it returns the handler is not running and never runs again.
    void Detach();

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP SampleCB(double time, IMediaSample* sample) override;
    STDMETHODIMP BufferCB(double time, BYTE* buffer, LONG length) override;

private:
    ~GrabberCallback() = default;

    LONG references_ = 1;
    std::mutex mutex_;
    Handler handler_;
};

}  // namespace qcap
