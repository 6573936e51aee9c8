/*
 * Registers an in-process COM class whose objects load a picture file and expose it as an OLE
 * object. A creation request reaches the static factory, which makes a control; LoadPicture then
 * logs the path and fills the picture object that later answers for IOleObject. The path log is
 * shared by the controls and cleared when a new registration object is built.
 */
#include "image_control_stand_in.h"

#include "skin/CImageDataObject.h"

namespace {

const CLSID kImageControlClass = {0x06ADA938, 0x0FB0, 0x4BC0, {0xB1, 0x9B, 0x0A, 0x38, 0xAB, 0x17, 0xF1, 0x82}};
const IID kImageControlLoader = {0x0C1CF2DF, 0x05A3, 0x4FEF, {0x8C, 0xD4, 0xF5, 0xCF, 0xC4, 0x35, 0x5A, 0x16}};

std::wstring g_loadedPaths;

// The control's loading interface: IDispatch, then the load method.
struct IImageLoader : public IDispatch {
    // Callers reach this through the vtable, so it must stay directly after the IDispatch methods
    // with this signature.
    virtual HRESULT STDMETHODCALLTYPE LoadPicture(BSTR path) = 0;
};

class ImageControl final : public IImageLoader {
public:
    ~ImageControl() {
        if (m_picture) m_picture->Release();
    }
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // One pointer serves all three interfaces because IImageLoader derives from IDispatch.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kImageControlLoader) {
            *out = static_cast<IImageLoader*>(this);
            AddRef();
            return S_OK;
        }
        // The picture's static object stands for the control inside the document.
        REOBJECT reobject = {};
        // IOleObject is available only once LoadPicture has created the picture object; before
        // that the query ends in E_NOINTERFACE.
        if (iid == IID_IOleObject && m_picture && m_picture->IntercalateReObject(reobject, nullptr, 0))
            return reobject.poleobj->QueryInterface(iid, out);
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override {
        // The count is copied first because the member is gone after delete this.
        const ULONG refs = --m_refs;
        if (refs == 0) delete this;
        return refs;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP LoadPicture(BSTR path) override {
        // Logged before the attempt, so refused and failed loads appear too; a null path adds just
        // the separator.
        g_loadedPaths += std::wstring(path ? path : L"") + L"|";
        // A control takes one load only, even if the first one failed.
        if (m_picture) return E_UNEXPECTED;
        m_picture = new CImageDataObject;
        return m_picture->LoadImageW(path) ? S_OK : E_FAIL;
    }

private:
    // Starts with the creator's reference, which CreateInstance gives up.
    ULONG m_refs = 1;
    CImageDataObject* m_picture = nullptr;
};

class ImageControlFactory : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // One static factory for the whole process: no counting.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        auto* control = new ImageControl;
        const HRESULT hr = control->QueryInterface(iid, out);
        // Drops the creation reference: after a successful query the caller's remains, after a
        // failed one the control is deleted.
        control->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

// Static storage keeps the factory alive for as long as a registration can point to it.
ImageControlFactory g_factory;

}  // namespace

ImageControlStandIn::ImageControlStandIn() {
    g_loadedPaths.clear();
    // COM must already be initialised on this thread, otherwise registration fails and
    // Registered() returns false.
    if (FAILED(::CoRegisterClassObject(kImageControlClass, &g_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                       &m_cookie)))
        m_cookie = 0;
}

ImageControlStandIn::~ImageControlStandIn() {
    // A zero cookie means there is nothing to revoke.
    if (m_cookie != 0) ::CoRevokeClassObject(m_cookie);
}

std::wstring ImageControlStandIn::LoadedPaths() { return g_loadedPaths; }
