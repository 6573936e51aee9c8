// Small helpers around filter graphs: finding pins and registered filters, and
// publishing a graph in the running object table for graph inspection tools.
#pragma once

#include <strmif.h>

// The first pin of the filter with that direction (referenced), or E_FAIL.
HRESULT FindPinByDirection(IBaseFilter* filter, PIN_DIRECTION dir, IPin** ppPin);

// Binds the first filter of the device category whose "FriendlyName" equals the
// name; S_OK with a referenced filter, or a failure when none matches.
HRESULT FindFilterByFriendlyName(REFCLSID category, const wchar_t* friendlyName, IBaseFilter** ppFilter);

// Registers the graph in the running object table under
// "FilterGraph <graph address> pid <process id>" (hexadecimal).
HRESULT AddGraphToRot(IUnknown* graph, DWORD* pdwRegister);
void RemoveGraphFromRot(DWORD dwRegister);
