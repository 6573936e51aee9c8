/*
 * Supplies the pins and media types that CPositionEnum walks by position. Each enumerator
 * references its source, and a pin's reference goes to its filter, so the source outlives the
 * enumerator. Clones start at the current position.
 */
#include "enumerators.h"

#include "dshowbase/base_filter.h"
#include "dshowbase/base_pin.h"

CEnumPins::CEnumPins(CBaseFilter* filter, int position) : CPositionEnum(position), m_pFilter(filter) {
    m_pFilter->AddRef();
}

CEnumPins::~CEnumPins() {
    m_pFilter->Release();
}

bool CEnumPins::Fetch(int position, IPin** item) {
    CBasePin* pin = m_pFilter->GetPin(position);
    if (pin == nullptr) return false;
    // This reference passes to the caller of Next; Skip gives it back through Discard.
    pin->AddRef();
    *item = pin;
    return true;
}

void CEnumPins::Discard(IPin* item) {
    item->Release();
}

IEnumPins* CEnumPins::Copy() {
    return new (std::nothrow) CEnumPins(m_pFilter, m_position);
}

CEnumMediaTypes::CEnumMediaTypes(CBasePin* pin, int position) : CPositionEnum(position), m_pPin(pin) {
    m_pPin->AddRef();
}

CEnumMediaTypes::~CEnumMediaTypes() {
    m_pPin->Release();
}

bool CEnumMediaTypes::Fetch(int position, AM_MEDIA_TYPE** item) {
    CMediaType mt;
    // VFW_S_NO_MORE_ITEMS is a success code, so only a comparison with S_OK ends the list. A
    // failed allocation below ends it the same way.
    if (m_pPin->GetMediaType(position, &mt) != S_OK) return false;
    *item = CreateMediaType(&mt);
    return *item != nullptr;
}

void CEnumMediaTypes::Discard(AM_MEDIA_TYPE* item) {
    DeleteMediaType(item);
}

IEnumMediaTypes* CEnumMediaTypes::Copy() {
    return new (std::nothrow) CEnumMediaTypes(m_pPin, m_position);
}
