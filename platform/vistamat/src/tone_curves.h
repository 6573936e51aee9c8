// The four 256-entry tone curves of the first video: red, green and blue act on
// their channel, brightness then on all three.
#pragma once

#include <array>
#include <cstdint>

namespace vistamat {

class ToneCurves {
public:
    enum Curve { kRed, kGreen, kBlue, kBrightness };

    ToneCurves();
    void Set(Curve curve, int index, uint8_t value);
    bool Identity() const { return identity_; }
    // The combined tables in kernel order: B, then G, then R (256 entries each).
    const uint8_t* Combined() const { return combined_.data(); }

private:
    void Rebuild();

    std::array<std::array<uint8_t, 256>, 4> curves_;
    std::array<uint8_t, 768> combined_;
    bool identity_ = true;
};

}  // namespace vistamat
