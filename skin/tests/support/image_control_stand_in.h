// A stand-in for the outside picture control the rich edit creates by class id:
// registered in this process only, its load method reads a picture file, and its
// IOleObject is a static OLE object of that picture.
#pragma once

#include <ole2.h>

#include <string>

class ImageControlStandIn {
public:
    // Registers the class object; the registration ends with this object.
    ImageControlStandIn();
    ~ImageControlStandIn();
    ImageControlStandIn(const ImageControlStandIn&) = delete;
    ImageControlStandIn& operator=(const ImageControlStandIn&) = delete;

    bool Registered() const { return m_cookie != 0; }
    // The paths the controls created so far were asked to load.
    static std::wstring LoadedPaths();

private:
    DWORD m_cookie = 0;
};
