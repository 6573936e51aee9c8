// A bitmap as an OLE data object that builds a static OLE object a rich edit can
// hold. It is reference counted: the creator holds the first reference and lets go
// with Release, never delete.
#pragma once

#include <ole2.h>
#include <richole.h>

#include "afxwin.h"

class AFX_EXT_CLASS CImageDataObject : public IDataObject {
public:
    CImageDataObject();

    STDMETHOD(QueryInterface)(REFIID iid, void** ppvObject) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(GetData)(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    STDMETHOD(GetDataHere)(FORMATETC* pformatetc, STGMEDIUM* pmedium) override;
    STDMETHOD(QueryGetData)(FORMATETC* pformatetc) override;
    STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) override;
    STDMETHOD(SetData)(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) override;
    STDMETHOD(EnumFormatEtc)(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
    STDMETHOD(DAdvise)(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) override;
    STDMETHOD(DUnadvise)(DWORD dwConnection) override;
    STDMETHOD(EnumDAdvise)(IEnumSTATDATA** ppenumAdvise) override;
    virtual ~CImageDataObject();

    // Takes the bitmap over and builds the static OLE object; once per object.
    bool SetImage(HBITMAP bitmap);
    bool LoadImageW(LPCWSTR path);
    bool LoadImageW(HINSTANCE module, LPCWSTR resourceName);
    // The REOBJECT that inserts the static object at the selection.
    bool IntercalateReObject(REOBJECT& out, IOleClientSite* site, WORD user);
    HBITMAP GetBitmap() const { return m_medium.hBitmap; }

private:
    void ReleaseObject();

    ULONG m_nRefCount;
    STGMEDIUM m_medium;
    FORMATETC m_format;
    IStorage* m_pStorage;
    IOleObject* m_pOleObject;
};
