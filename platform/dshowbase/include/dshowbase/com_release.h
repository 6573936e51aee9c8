// Releases a COM interface pointer, if there is one, and clears it.
#pragma once

template <typename T>
void ReleaseAndClear(T*& p) {
    if (p != nullptr) {
        p->Release();
        p = nullptr;
    }
}
