// IEnumPins over a filter's pins and IEnumMediaTypes over a pin's preferred
// types. Both walk positions of their source; each holds a reference on the
// filter it walks.
#pragma once

#include <strmif.h>

#include <new>

class CBaseFilter;
class CBasePin;

// What the enumerators share: the reference count, the position, Next, Skip,
// Reset and Clone over items the derived class fetches by position.
template <typename Interface, typename Item, const IID& kIid>
class CPositionEnum : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, kIid)) {
            *ppv = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_cRef); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG n = InterlockedDecrement(&m_cRef);
        if (n == 0) delete this;
        return n;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* items, ULONG* fetched) override {
        if (items == nullptr) return E_POINTER;
        if (fetched == nullptr && count != 1) return E_INVALIDARG;
        ULONG n = 0;
        while (n < count && Fetch(m_position, &items[n])) {
            ++m_position;
            ++n;
        }
        if (fetched != nullptr) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        for (; count > 0; --count) {
            Item item;
            if (!Fetch(m_position, &item)) return S_FALSE;
            Discard(item);
            ++m_position;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_position = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(Interface** ppEnum) override {
        if (ppEnum == nullptr) return E_POINTER;
        *ppEnum = Copy();
        return *ppEnum != nullptr ? S_OK : E_OUTOFMEMORY;
    }

protected:
    explicit CPositionEnum(int position) : m_position(position) {}
    virtual ~CPositionEnum() = default;
    // The item at a position (with the reference or allocation the caller
    // takes over), or false past the last one.
    virtual bool Fetch(int position, Item* item) = 0;
    virtual void Discard(Item item) = 0;
    virtual Interface* Copy() = 0;

    int m_position;

private:
    LONG m_cRef = 1;
};

class CEnumPins : public CPositionEnum<IEnumPins, IPin*, IID_IEnumPins> {
public:
    explicit CEnumPins(CBaseFilter* filter, int position = 0);
    ~CEnumPins() override;

protected:
    bool Fetch(int position, IPin** item) override;
    void Discard(IPin* item) override;
    IEnumPins* Copy() override;

private:
    CBaseFilter* m_pFilter;
};

class CEnumMediaTypes : public CPositionEnum<IEnumMediaTypes, AM_MEDIA_TYPE*, IID_IEnumMediaTypes> {
public:
    explicit CEnumMediaTypes(CBasePin* pin, int position = 0);
    ~CEnumMediaTypes() override;

protected:
    bool Fetch(int position, AM_MEDIA_TYPE** item) override;
    void Discard(AM_MEDIA_TYPE* item) override;
    IEnumMediaTypes* Copy() override;

private:
    CBasePin* m_pPin;
};
