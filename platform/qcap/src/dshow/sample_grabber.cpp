/*
 * Passes media samples from a DirectShow sample grabber to a handler function, through a
 * reference-counted COM callback object. SampleCB and Detach take the same mutex, so a handler
 * call and the detaching never overlap. The last Release deletes the object.
 */
#include "sample_grabber.h"

namespace qcap {

const CLSID kSampleGrabberClsid = {0xC1F400A0, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
const CLSID kNullRendererClsid = {0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};

// Waits for a running handler, since SampleCB holds the mutex during the call; calling this from
// the handler would deadlock.
void GrabberCallback::Detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = nullptr;
}

STDMETHODIMP GrabberCallback::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ISampleGrabberCB) {
        *object = static_cast<ISampleGrabberCB*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) GrabberCallback::AddRef() { return InterlockedIncrement(&references_); }

STDMETHODIMP_(ULONG) GrabberCallback::Release() {
    // The count is kept in a local because the member is gone after the delete.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
}

STDMETHODIMP GrabberCallback::SampleCB(double, IMediaSample* sample) {
    BYTE* data = nullptr;
    if (!sample || FAILED(sample->GetPointer(&data)) || !data) return S_OK;
    const long length = sample->GetActualDataLength();
    if (length <= 0) return S_OK;
    std::lock_guard<std::mutex> lock(mutex_);
    if (handler_) {
        try {
            handler_(data, static_cast<size_t>(length));
        } catch (...) {
            // A sample that cannot be handled is dropped.
        }
    }
    return S_OK;
}

STDMETHODIMP GrabberCallback::BufferCB(double, BYTE*, LONG) { return E_NOTIMPL; }

}  // namespace qcap
