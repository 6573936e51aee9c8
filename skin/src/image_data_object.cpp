/*
 * Wraps one bitmap as an OLE static object that can be inserted into a rich edit control. SetImage
 * stores the bitmap in m_medium and then has OLE build the static object, with this object serving
 * as the data source. IntercalateReObject describes the result for insertion, so it succeeds only
 * after SetImage has filled m_pOleObject and m_pStorage. Lifetime follows the reference count, and
 * the last Release deletes the object.
 */
#include "skin/CImageDataObject.h"

#include "skin/ZDST_Image.h"

namespace {
FORMATETC CfBitmapFormat() { return {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI}; }
}  // namespace

// The creator's reference: a count of 0 would let the first AddRef/Release pair of
// the OLE calls below delete the object under its creator.
CImageDataObject::CImageDataObject()
    : m_nRefCount(1), m_medium(), m_format(CfBitmapFormat()), m_pStorage(nullptr), m_pOleObject(nullptr) {
    m_medium.tymed = TYMED_GDI;
}

CImageDataObject::~CImageDataObject() {
    ReleaseObject();
    if (m_medium.hBitmap != nullptr) ::ReleaseStgMedium(&m_medium);
}

// Clears the pointers after releasing them, so a repeated call does nothing and SetImage may try
// again after a failure.
void CImageDataObject::ReleaseObject() {
    if (m_pOleObject) m_pOleObject->Release();
    if (m_pStorage) m_pStorage->Release();
    m_pOleObject = nullptr;
    m_pStorage = nullptr;
}

STDMETHODIMP CImageDataObject::QueryInterface(REFIID iid, void** ppvObject) {
    if (ppvObject == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
        *ppvObject = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CImageDataObject::AddRef() { return ++m_nRefCount; }

STDMETHODIMP_(ULONG) CImageDataObject::Release() {
    // Kept in a local because the member is gone once delete this has run.
    const ULONG count = --m_nRefCount;
    if (count == 0) delete this;
    return count;
}

STDMETHODIMP CImageDataObject::GetData(FORMATETC*, STGMEDIUM* pmedium) {
    if (m_medium.hBitmap == nullptr || pmedium == nullptr) return E_HANDLE;
    HANDLE copy = ::OleDuplicateData(m_medium.hBitmap, CF_BITMAP, 0);
    if (copy == nullptr) return E_HANDLE;
    pmedium->tymed = TYMED_GDI;
    pmedium->hBitmap = (HBITMAP)copy;
    // With no release object, ReleaseStgMedium deletes the bitmap itself, so the receiver owns the
    // copy and m_medium stays untouched.
    pmedium->pUnkForRelease = nullptr;
    return S_OK;
}

// Stores the handle without duplicating it, so the bitmap belongs to this object from here on and
// the destructor frees it. Setting the handle already held skips the release, which would
// otherwise destroy the bitmap being stored.
STDMETHODIMP CImageDataObject::SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL) {
    if (pformatetc == nullptr || pmedium == nullptr) return E_INVALIDARG;
    // The medium held so far would leak when replaced.
    if (m_medium.hBitmap != nullptr && m_medium.hBitmap != pmedium->hBitmap) ::ReleaseStgMedium(&m_medium);
    m_format = *pformatetc;
    m_medium = *pmedium;
    return S_OK;
}

STDMETHODIMP CImageDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
STDMETHODIMP CImageDataObject::QueryGetData(FORMATETC*) { return E_NOTIMPL; }
STDMETHODIMP CImageDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
STDMETHODIMP CImageDataObject::EnumFormatEtc(DWORD, IEnumFORMATETC**) { return E_NOTIMPL; }
STDMETHODIMP CImageDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return E_NOTIMPL; }
STDMETHODIMP CImageDataObject::DUnadvise(DWORD) { return E_NOTIMPL; }
STDMETHODIMP CImageDataObject::EnumDAdvise(IEnumSTATDATA**) { return E_NOTIMPL; }

// Refuses a second picture once the OLE parts exist, before it takes the new bitmap.
bool CImageDataObject::SetImage(HBITMAP bitmap) {
    if (m_pOleObject != nullptr || m_pStorage != nullptr) return false;
    STGMEDIUM medium = {};
    medium.tymed = TYMED_GDI;
    medium.hBitmap = bitmap;
    FORMATETC format = CfBitmapFormat();
    SetData(&format, &medium, TRUE);

    ILockBytes* lockBytes = nullptr;
    // TRUE ties the global memory to the lock bytes: it is freed with their last reference.
    HRESULT hr = ::CreateILockBytesOnHGlobal(nullptr, TRUE, &lockBytes);
    if (SUCCEEDED(hr))
        hr = ::StgCreateDocfileOnILockBytes(lockBytes, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                            &m_pStorage);
    if (lockBytes) lockBytes->Release();  // the storage keeps its own reference
    // OLE calls back into GetData during this call, so the bitmap must already be in m_medium.
    if (SUCCEEDED(hr))
        hr = ::OleCreateStaticFromData(this, IID_IOleObject, OLERENDER_FORMAT, &m_format, nullptr, m_pStorage,
                                       (void**)&m_pOleObject);
    if (SUCCEEDED(hr)) hr = ::OleSetContainedObject(m_pOleObject, TRUE);
    if (FAILED(hr)) {
        ReleaseObject();
        return false;
    }
    return true;
}

bool CImageDataObject::LoadImageW(LPCWSTR path) {
    HBITMAP bitmap = ZDST_Image::LoadBitmapFromFile(path, nullptr, BMPFMT_AUTO);
    if (bitmap == nullptr) return false;
    SetImage(bitmap);
    return true;
}

bool CImageDataObject::LoadImageW(HINSTANCE module, LPCWSTR resourceName) {
    HBITMAP bitmap = ZDST_Image::LoadBitmapFromResource(module, resourceName, nullptr, BMPFMT_AUTO);
    if (bitmap == nullptr) return false;
    SetImage(bitmap);
    return true;
}

// The pointers go into out without an AddRef, so they are borrowed and stay valid only while this
// object keeps its own references.
bool CImageDataObject::IntercalateReObject(REOBJECT& out, IOleClientSite* site, WORD user) {
    if (m_medium.hBitmap == nullptr || m_pOleObject == nullptr || m_pStorage == nullptr) return false;
    out = {};
    out.cbStruct = sizeof(REOBJECT);
    out.cp = REO_CP_SELECTION;
    m_pOleObject->GetUserClassID(&out.clsid);
    out.poleobj = m_pOleObject;
    out.pstg = m_pStorage;
    out.polesite = site;
    out.dvaspect = DVASPECT_CONTENT;
    out.dwUser = user;
    return true;
}
